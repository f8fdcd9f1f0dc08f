#pragma once

#include <QWidget>

class QAction;
class QListWidget;
class QMenu;
class QSpinBox;

namespace vellix::ui {
class PageView;
class ProportionalSplitter;
} // namespace vellix::ui

namespace vellix::scan {

class PageToolsController;
class ScanRunController;

/// The page view of the "&Scans" tab with its zoom box and popup menu of page tools, and under
/// it the message pane of the scanner run (`ListBox1`), which the run's lines go to. Bound to
/// the PageToolsController and the ScanRunController.
class PagePane : public QWidget
{
    Q_OBJECT
public:
    PagePane(
        ScanRunController &scanner, PageToolsController &tools, int scalePercent, QWidget *parent);

    ui::ProportionalSplitter *splitter() const { return m_splitter; }
    ui::PageView *view() const { return m_view; }
    QMenu *popupMenu() const { return m_popup; }
    int imageSize() const;
    void setImageSize(int percent);
    void showMessagePane();
    /// While a run goes the page waits; the message pane shows the run's progress.
    void setRunning(bool running);
    /// Shows a file-list row's page (-1: none): cleared, loaded, at its top left corner. A
    /// missing or unreadable file leaves the view empty.
    void showRow(int row);

private:
    void buildPage(QWidget *page);
    void buildPopupMenu();
    void updateToolActions();
    void ScrollMode1Click(bool ticked);
    void ShowMessagePane2Click(bool ticked);
    void RemoveImageNoise1Click();

    PageToolsController &m_tools;
    ui::PageView *m_view = nullptr; // `ImageEnView2`
    QSpinBox *m_zoom = nullptr; // `seImageSize`
    QWidget *m_page = nullptr;
    QListWidget *m_messages = nullptr; // `ListBox1`
    QMenu *m_popup = nullptr; // `AdvPopupMenu1`
    QList<QAction *> m_toolActions; // the ones that change a page
    QAction *m_showMessages = nullptr; // `ShowMessagePane2`
    ui::ProportionalSplitter *m_splitter = nullptr; // `PTSplitter5`
    bool m_running = false;
};

} // namespace vellix::scan
