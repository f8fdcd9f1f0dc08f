// The main window's menu and login-panel handlers, its task windows and what the host login
// does to it.

#include "app/MainMenu1.h"

#include "app/About1.h"
#include "app/ExtraUsers1.h"
#include "app/HelpPages.h"
#include "app/MainMenuPanels.h"
#include "app/ProgramUpdate1.h"
#include "app/SignUp1.h"
#include "app/WebAddresses.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/TaskWindows.h"
#include "data/dm1.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Prompter.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QUrl>

namespace vellix {

using namespace mainmenu;
using namespace ui;

namespace {

MenuEntry toMenuEntry(LoginMenuEntry entry)
{
    switch (entry) {
    case LoginMenuEntry::mScanAndUpload1:
        return MenuEntry::ScanAndPost;
    case LoginMenuEntry::ShippingManifests1:
        return MenuEntry::ShippingManifests;
    case LoginMenuEntry::OnLineQuery1:
        return MenuEntry::OnlineViewer;
    case LoginMenuEntry::OffLineQuery1:
        return MenuEntry::LocalViewer;
    case LoginMenuEntry::LocalUsers1:
        return MenuEntry::LocalUsers;
    case LoginMenuEntry::UserNames1:
        return MenuEntry::AdditionalUsers;
    case LoginMenuEntry::UpdateCustomerInfo:
        return MenuEntry::UpdateCustomerInfo;
    case LoginMenuEntry::Login:
        return MenuEntry::Login;
    case LoginMenuEntry::Logoff:
        return MenuEntry::Logoff;
    }
    return MenuEntry::Login;
}

} // namespace

// ---- Menu -------------------------------------------------------------------------------------

void TMainMenu::Exit1Click()
{
    close();
}

void TMainMenu::Login1Click()
{
    showLoginPanel(30);
}

void TMainMenu::Logoff1Click()
{
    m_scanMenuState = isEntryEnabled(MenuEntry::ScanAndPost);
    setMenuEntryEnabled(MenuEntry::ScanAndPost, false);
    if (!Panel1->cbSaveUserName->isChecked())
        Panel1->ebUserName->clear();
    Panel1->mePassword->clear();
    if (m_prompter.askOkCancel(logoffQuestion()))
        close();
}

void TMainMenu::Help1Click()
{
    const QString page = help::pagePath(help::MainWindowContext, m_state.ProgramFolder);
    if (page.isEmpty()) {
        setHintText(help::missingPageText(help::MainWindowContext));
        return;
    }
    if (!m_urlOpener || !m_urlOpener(QUrl::fromLocalFile(page)))
        setHintText(QStringLiteral("Unable to open %1").arg(page));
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
    m_factories[std::size_t(kind)] = std::move(factory);
}

QWidget *TMainMenu::taskWindow(TaskKind kind) const
{
    const QMdiSubWindow *sub = m_tasks[std::size_t(kind)];
    return sub ? sub->widget() : nullptr;
}

QMdiSubWindow *TMainMenu::openTaskWindow(TaskKind kind, QWidget *window)
{
    const QString caption = taskCaption(kind);
    if (!caption.isEmpty())
        window->setWindowTitle(caption);
    paintWindowColour(window);
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    const MenuEntry entry = menuEntryOf(kind);
    setMenuEntryEnabled(entry, false);
    // The window frees itself when it closes and gives its entry back.
    connect(sub, &QObject::destroyed, this, [this, entry] { setMenuEntryEnabled(entry, true); });
    m_tasks[std::size_t(kind)] = sub;
    if (kind == TaskKind::ScanAndPost)
        m_windows.ScanWindow = window;
    sub->showMaximized();
    return sub;
}

void TMainMenu::openTask(TaskKind kind)
{
    if (m_tasks[std::size_t(kind)])
        return; // one window of a kind; its entry is disabled while it is open
    const TaskFactory &factory = m_factories[std::size_t(kind)];
    if (!factory) {
        setHintText(taskNotAvailableText(kind));
        return;
    }
    if (QWidget *window = factory(*this))
        openTaskWindow(kind, window);
}

QStringList TMainMenu::windowMenuEntries() const
{
    QStringList entries;
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = 0; i < subs.size(); ++i)
        entries << windowMenuEntry(int(i + 1), subs.at(i)->windowTitle());
    return entries;
}

void TMainMenu::rebuildWindowMenu()
{
    m_windowMenu->clear();
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    m_windowMenu->addSeparator();
    const QStringList entries = windowMenuEntries();
    for (qsizetype i = 0; i < subs.size(); ++i) {
        QAction *action = m_windowMenu->addAction(entries.at(i));
        action->setCheckable(true);
        action->setChecked(subs.at(i) == m_mdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> sub = subs.at(i);
        connect(action, &QAction::triggered, this, [this, sub] {
            if (sub)
                m_mdiArea->setActiveSubWindow(sub);
        });
    }
}

void TMainMenu::mScanAndUpload1Click()
{
    if (!m_state.OcrAvailable && !m_state.HideOcrNotice && m_ocrNotice)
        m_ocrNotice();
    setStatusText(2, ocrStatus(m_state.OcrAvailable));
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
        showLoginPanel(30);
        return;
    }
    setWaitCursor(true);
    openTask(TaskKind::OnlineViewer);
    setWaitCursor(false);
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

// ---- Login panel ------------------------------------------------------------------------------

void TMainMenu::bLoginClick()
{
    if (m_loginRunning)
        return; // a second click while the host answers
    m_loginRunning = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done {m_loginRunning};
    HostLogin login(m_state, m_secrets, m_dm10, m_dm, m_prompter, *this,
        readHostLoginSettings(m_state.ProgramFolder));
    (void)login.bLoginClick(Panel1->ebUserName->text(), Panel1->mePassword->text());
}

void TMainMenu::bCancelClick()
{
    m_state.LoggedIn = false;
    MenuStates states = menuStates();
    applyLoginCancel(states);
    applyMenuStates(states);
    Panel1->hide();
}

void TMainMenu::cbSaveUserNameClick()
{
    IniFile ini(settings::settingsFilePath(m_state.ProgramFolder));
    ini.setWriteFailureHandler([this](const QString &message) { setHintText(message); });
    const QString name
        = Panel1->cbSaveUserName->isChecked() ? Panel1->ebUserName->text() : QString();
    (void)settings::writeText(ini, settings::Defaults::UserName, name);
}

// ---- What the host login does to the window ---------------------------------------------------

void TMainMenu::setEntryEnabled(LoginMenuEntry entry, bool enabled)
{
    setMenuEntryEnabled(toMenuEntry(entry), enabled);
}

void TMainMenu::setEntryVisible(LoginMenuEntry entry, bool visible)
{
    setMenuEntryVisible(toMenuEntry(entry), visible);
}

void TMainMenu::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TMainMenu::setStatusText(int panel, const QString &text)
{
    if (panel == 3)
        setHintText(text);
    else
        fcStatusBar1->setPanelText(panel, text);
}

void TMainMenu::setLoginPanelTitle(const QString &text)
{
    Panel1->setTitle(text);
    // The title tells of slow host work (provisioning); let it show before the work starts.
    Panel1->repaint();
}

void TMainMenu::setLoginPanelVisible(bool visible)
{
    Panel1->setVisible(visible);
    if (visible)
        Panel1->raise();
}

void TMainMenu::clearLoginBoxes()
{
    Panel1->ebUserName->clear();
    Panel1->mePassword->clear();
}

void TMainMenu::focusLoginBox(LoginPanelBox box)
{
    QLineEdit *target = box == LoginPanelBox::UserName ? Panel1->ebUserName : Panel1->mePassword;
    target->setFocus(Qt::OtherFocusReason);
}

void TMainMenu::closeMainWindow()
{
    close();
}

SignUpEnd TMainMenu::runSignUp(const QString &userName, const QString &password)
{
    auto *signUp = new TSignUp(m_dm.AdoBkvConnect(), m_state, m_prompter);
    signUp->setLogin(userName, password);
    paintWindowColour(signUp);
    paintWindowColour(signUp->Panel1);
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(signUp);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    Panel1->hide();

    SignUpEnd end = SignUpEnd::Cancelled;
    QEventLoop loop;
    connect(signUp, &TSignUp::signedUp, &loop, [&end, &loop] {
        end = SignUpEnd::SignedUp;
        loop.quit();
    });
    connect(signUp, &TSignUp::closed, &loop, &QEventLoop::quit);
    connect(signUp, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    // A new account is used by a fresh start: the run ends here, whatever else is open.
    if (end == SignUpEnd::SignedUp)
        terminateRun(0);
    return end;
}

void TMainMenu::showUpdateNotice()
{
    TProgramUpdate::run(this, m_state.ProgramFolder);
}

void TMainMenu::setWaitCursor(bool waiting)
{
    if (waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_waitCursors;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else if (m_waitCursors > 0) {
        QApplication::restoreOverrideCursor();
        --m_waitCursors;
    }
}

} // namespace vellix
