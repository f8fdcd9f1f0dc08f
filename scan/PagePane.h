#pragma once

#include <QWidget>

class QAction;
class QFrame;
class QListWidget;
class QMenu;
class QSpinBox;

namespace vellix::ui {
class ProportionalSplitter;
}

namespace vellix::scan {

class ScanRunController;

/// The page view of the "&Scans" tab with its zoom, and under it the message pane of the
/// scanner run (`ListBox1`), which the run's lines go to. Bound to the ScanRunController.
class PagePane : public QWidget
{
    Q_OBJECT
public:
    PagePane(ScanRunController &scanner, int scalePercent, QWidget *parent);

    ui::ProportionalSplitter *splitter() const { return m_splitter; }
    int imageSize() const;
    void setImageSize(int percent);
    void showMessagePane();
    /// While a run goes the page waits; the message pane shows the run's progress.
    void setRunning(bool running);

private:
    void buildPage(QWidget *page);

    QFrame *m_view = nullptr; // `ImageEnView2`
    QSpinBox *m_zoom = nullptr; // `seImageSize`
    QWidget *m_page = nullptr;
    QListWidget *m_messages = nullptr; // `ListBox1`
    QMenu *m_popup = nullptr; // `AdvPopupMenu1`
    QAction *m_showMessages = nullptr; // `ShowMessagePane2`
    ui::ProportionalSplitter *m_splitter = nullptr; // `PTSplitter5`
};

} // namespace vellix::scan
