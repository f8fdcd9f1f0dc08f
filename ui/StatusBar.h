#pragma once

#include <QString>

class QColor;

namespace vellix::ui {

/// The main window's status bar as every window talks to it. Panels 0 and 1 are the navy title
/// panels, panel 2 shows the login and OCR state, panel 3 hints and messages, or the progress bar
/// in their place. Implemented by the main window; a test records what a window shows.
class StatusBar
{
public:
    virtual ~StatusBar() = default;

    /// Sets one panel's text (0-3; another number is ignored).
    virtual void setPanelText(int panel, const QString &text) = 0;
    virtual QString panelText(int panel) const = 0;
    /// Paints one panel's background; the text turns black.
    virtual void paintPanel(int panel, const QColor &colour) = 0;
    /// Panel 3 back to plain text in the given colour, without the progress bar.
    virtual void resetHintPanel(const QColor &colour) = 0;
    /// Puts the progress bar into panel 3 at a percentage (kept within 0-100).
    virtual void showProgress(int percent) = 0;
    /// Takes the progress bar out of panel 3 again.
    virtual void hideProgress() = 0;

    /// What a task window leaves behind when it closes: panels 2 and 3 empty, panel 3 in the
    /// window colour without the progress bar.
    void clearTaskPanels();
};

} // namespace vellix::ui
