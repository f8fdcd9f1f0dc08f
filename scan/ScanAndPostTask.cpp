/*
 * Opens the scan-and-post window for the main menu and registers that opener as the menu's
 * ScanAndPost task. The window gets the menu's state, dm10 and prompter, plus a status-bar adapter
 * that forwards to the main window's status bar. A window whose FormCreate fails is deleted and no
 * window is returned.
 */
#include "scan/ScanAndPostTask.h"

#include "app/MainMenu1.h"
#include "app/MainMenuPanels.h"
#include "scan/BatchWindowFrame.h"
#include "scan/ScanAndUpload1.h"

#include <QPointer>

#include <memory>

namespace vellix::scan {

namespace {

// The main window's status bar as the batch window uses it.
class MainMenuFrame : public BatchWindowFrame
{
public:
    explicit MainMenuFrame(TMainMenu &mainMenu)
        : m_mainMenu(&mainMenu)
    { }

    // Each override checks the guarded pointer first, so once the main menu is gone, status calls
    // do nothing and statusText gives an empty string.
    void setStatusText(int panel, const QString &text) override
    {
        if (m_mainMenu)
            m_mainMenu->setStatusText(panel, text);
    }
    QString statusText(int panel) const override
    {
        return m_mainMenu ? m_mainMenu->statusPanelText(panel) : QString();
    }
    void clearStatus() override
    {
        if (!m_mainMenu)
            return;
        // Panel 2 is emptied and its hint colour reset to the window colour before panel 3 is
        // emptied.
        m_mainMenu->setStatusText(2, QString());
        m_mainMenu->fcStatusBar1->resetHintPanel(mainmenu::windowColour());
        m_mainMenu->setStatusText(3, QString());
    }
    void paintStatusPanel(int panel) override
    {
        if (m_mainMenu)
            m_mainMenu->fcStatusBar1->paintPanel(panel, mainmenu::windowColour());
    }

private:
    // QPointer turns null when the main menu is destroyed, which the overrides rely on.
    QPointer<TMainMenu> m_mainMenu;
};

} // namespace

QWidget *openScanAndPost(TMainMenu &m)
{
    auto *window = new TScanAndUpload(
        {m.state(), m.dm10(), m.prompter(), std::make_shared<MainMenuFrame>(m)});
    if (!window->FormCreate()) {
        delete window; // the reason was shown; the entry stays enabled
        return nullptr;
    }
    return window;
}

void installScanAndPost(TMainMenu &mainMenu)
{
    mainMenu.setTaskFactory(mainmenu::TaskKind::ScanAndPost, &openScanAndPost);
}

} // namespace vellix::scan

// Exported outside the namespace and gives the same result as openScanAndPost, including nullptr
// when opening fails.
QWidget *vellix_task_window(vellix::TMainMenu &mainMenu)
{
    return vellix::scan::openScanAndPost(mainMenu);
}
