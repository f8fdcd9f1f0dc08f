// The main window's menu handlers and its task windows.

#include "app/MainMenu1.h"

#include "app/About1.h"
#include "app/ExtraUsers1.h"
#include "app/HelpPages.h"
#include "app/MainClientArea.h"
#include "app/MainMenuPanels.h"
#include "app/MainWindowLogin.h"
#include "app/TaskMenu.h"
#include "app/WebAddresses.h"
#include "data/LoginState.h"
#include "platform/ui/Prompter.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace vellix {

using namespace mainmenu;
using namespace ui;

// ---- Menu -------------------------------------------------------------------------------------

void TMainMenu::Exit1Click()
{
    close();
}

void TMainMenu::Login1Click()
{
    m_clientArea->showLoginPanel(30);
}

void TMainMenu::Logoff1Click()
{
    if (m_login->isBusy())
        return;
    m_scanMenuState = m_taskMenu->isEnabled(MenuEntry::ScanAndPost);
    m_taskMenu->setEnabled(MenuEntry::ScanAndPost, false);
    m_login->clearForLogoff();
    if (m_prompter.askOkCancel(logoffQuestion())) {
        close();
        return;
    }
    // The run goes on: Scan And Post must not stay disabled for the rest of it.
    m_taskMenu->setEnabled(MenuEntry::ScanAndPost, m_scanMenuState);
}

void TMainMenu::Help1Click()
{
    openHelp(help::Context::MainWindow);
}

void TMainMenu::openHelp(help::Context context)
{
    const QString page = help::pagePath(context, m_state.ProgramFolder);
    if (page.isEmpty()) {
        setHintText(help::missingPageText(context));
        return;
    }
    if (!m_urlOpener || !m_urlOpener(QUrl::fromLocalFile(page)))
        setHintText(u"Unable to open %1"_s.arg(page));
}

void TMainMenu::ViewLicenseAgreement1Click()
{
    openUrl(web::agreementAddress(m_state.ProgramFolder));
}

void TMainMenu::UpdateCustomerInfo1Click()
{
    m_prompter.information(updateCustomerInfoText(m_state.SupportPhone));
}

void TMainMenu::About1Click()
{
    TAbout::run(this, m_state);
}

// ---- Task windows -----------------------------------------------------------------------------

void TMainMenu::registerBuiltTasks()
{
    setTaskFactory(TaskKind::AdditionalUsers, [](TMainMenu &m) -> QWidget * {
        return new TExtraUsers(m.dm10(), m.state(), m.windows(), m.prompter());
    });
}

void TMainMenu::setTaskFactory(TaskKind kind, TaskFactory factory)
{
    m_taskMenu->setFactory(kind, [this, factory = std::move(factory)] { return factory(*this); });
}

QWidget *TMainMenu::taskWindow(TaskKind kind) const
{
    return m_taskMenu->window(kind);
}

QWidget *TMainMenu::activeTaskWindow() const
{
    return m_taskMenu->activeWindow();
}

QMdiSubWindow *TMainMenu::openTaskWindow(TaskKind kind, QWidget *window)
{
    return m_taskMenu->open(kind, window);
}

void TMainMenu::openTask(TaskKind kind)
{
    if (!m_taskMenu->openTask(kind))
        setHintText(taskNotAvailableText(kind));
}

QStringList TMainMenu::windowMenuEntries() const
{
    return m_taskMenu->windowMenuEntries();
}

void TMainMenu::mScanAndUpload1Click()
{
    if (!m_state.OcrAvailable && !m_state.HideOcrNotice && m_ocrNotice)
        m_ocrNotice();
    m_statusBar->setPanelText(2, ocrStatus(m_state.OcrAvailable));
    openTask(TaskKind::ScanAndPost);
}

void TMainMenu::ShippingManifests1Click()
{
    openTask(TaskKind::ShippingManifests);
}

void TMainMenu::OnLineQuery1Click()
{
    if (!m_state.LoggedIn) {
        m_prompter.information(loginRequiredText());
        m_clientArea->showLoginPanel(30);
        return;
    }
    m_login->setWaitCursor(true);
    openTask(TaskKind::OnlineViewer);
    m_login->setWaitCursor(false);
}

void TMainMenu::OffLineQuery1Click()
{
    openTask(TaskKind::LocalViewer);
}

void TMainMenu::LocalUsers1Click()
{
    openTask(TaskKind::LocalUsers);
}

void TMainMenu::UserNames1Click()
{
    openTask(TaskKind::AdditionalUsers);
}

} // namespace vellix
