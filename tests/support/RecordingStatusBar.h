#pragma once

#include "ui/StatusBar.h"

#include <QColor>
#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

namespace vellix::test {

// Keeps what a window shows in the main window's status bar.
class RecordingStatusBar : public ui::StatusBar
{
public:
    void setPanelText(int panel, const QString &text) override
    {
        panels[panel] = text;
        history[panel] << text;
    }
    QString panelText(int panel) const override { return panels.value(panel); }
    void paintPanel(int panel, const QColor &colour) override { painted[panel] = colour; }
    void resetHintPanel(const QColor &colour) override
    {
        hintResets << colour;
        progress.reset();
    }
    void showProgress(int percent) override
    {
        progress = percent;
        progressHistory << progress;
        if (onProgress)
            onProgress();
    }
    void hideProgress() override
    {
        progress.reset();
        progressHistory << progress;
    }

    QMap<int, QString> panels;
    QMap<int, QColor> painted;
    QMap<int, QStringList> history;
    QList<QColor> hintResets;
    std::optional<int> progress;
    QList<std::optional<int>> progressHistory; ///< each position shown; nothing when hidden
    std::function<void()> onProgress; ///< runs at each position shown
};

} // namespace vellix::test
