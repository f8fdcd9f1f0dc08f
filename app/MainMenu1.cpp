// The main window's frame: its parts, the creation steps, the first showing and the close rules.

#include "app/MainMenu1.h"

#include "app/HelpPages.h"
#include "app/HostLoginTexts.h"
#include "app/LoginPanel.h"
#include "app/Logo.h"
#include "app/MainClientArea.h"
#include "app/MainMenuPanels.h"
#include "app/MainMenuStart.h"
#include "app/MainWindowLogin.h"
#include "app/ShowLicense1.h"
#include "app/TaskMenu.h"
#include "app/WebAddresses.h"
#include "data/LoginSecrets.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Prompter.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vellix {

using namespace mainmenu;
using namespace ui;

namespace {

// Design size and font of the window at 100 percent; scaleAndCentre scales all three by
// m_scalePercent.
constexpr int DesignWidth = 1000;
constexpr int DesignHeight = 700;
constexpr int FontPoints = 8;
// Exit code when the settings table is lost between the start and the first showing.
constexpr int ExitStartFailed = 2;

} // namespace

// The order matters: TaskMenu takes the client area, and MainWindowLogin takes the client area,
// the task menu and the status bar, so all three are built first.
TMainMenu::TMainMenu(Deps deps, QWidget *parent)
    : QMainWindow(parent)
    , m_state(deps.state)
    , m_secrets(deps.secrets)
    , m_windows(deps.windows)
    , m_dm10(deps.dm10)
    , m_dm(deps.dm)
    , m_dm2(deps.dm2)
    , m_prompter(deps.prompter)
{
    setObjectName(u"MainMenu"_s);
    setWindowIcon(logoIcon());
    help::setContext(this, help::Context::MainWindow);
    connect(new help::HelpKey(this), &help::HelpKey::helpRequested, this, &TMainMenu::openHelp);
    setFont(windowFont(FontPoints));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, windowColour());
    setPalette(palette);

    buildClientArea();
    buildMenus();
    m_statusBar = new MainStatusBar(this);
    setStatusBar(m_statusBar);
    m_login = new MainWindowLogin({m_state, m_secrets, m_dm10, m_dm, m_prompter, *this,
                                      *m_clientArea, *m_taskMenu, *m_statusBar},
        this);
    // A new account is used by a fresh start: the run ends here, whatever else is open.
    connect(m_login, &MainWindowLogin::signedUp, this, [this] { terminateRun(0); });

    // Default agreement dialog and URL opener; setAgreementDialog and setUrlOpener replace them.
    m_agreementDialog
        = [this] { return TShowLicense::run(this, m_prompter) == TShowLicense::Result::Accepted; };
    m_urlOpener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    registerBuiltTasks();
    // Design size only until FormCreate scales the window and centres it.
    resize(DesignWidth, DesignHeight);
}

TMainMenu::~TMainMenu()
{
    // Task windows outlive this part of the window: they must not give their entries back to a
    // menu that is going.
    delete m_taskMenu;
    // Cleared so nothing later in the teardown of this object can reach the deleted menu through
    // it.
    m_taskMenu = nullptr;
}

void TMainMenu::buildClientArea()
{
    m_clientArea = new MainClientArea(this);
    m_clientArea->setBackground(windowColour());
    setCentralWidget(m_clientArea);
    connect(m_clientArea, &MainClientArea::logoDoubleClicked, this,
        [this] { openUrl(web::siteAddress(m_state.ProgramFolder)); });
    m_loginPanel = m_clientArea->loginPanel();
}

void TMainMenu::buildMenus()
{
    m_taskMenu = new TaskMenu(menuBar(), m_clientArea, m_windows, this);
    // Each entry's action is connected to its handler; the loop below makes the connections.
    const std::pair<MenuEntry, void (TMainMenu::*)()> handlers[] = {
        {MenuEntry::ScanAndPost, &TMainMenu::mScanAndUpload1Click},
        {MenuEntry::ShippingManifests, &TMainMenu::ShippingManifests1Click},
        {MenuEntry::OnlineViewer, &TMainMenu::OnLineQuery1Click},
        {MenuEntry::LocalViewer, &TMainMenu::OffLineQuery1Click},
        {MenuEntry::LocalUsers, &TMainMenu::LocalUsers1Click},
        {MenuEntry::AdditionalUsers, &TMainMenu::UserNames1Click},
        {MenuEntry::UpdateCustomerInfo, &TMainMenu::UpdateCustomerInfo1Click},
        {MenuEntry::Login, &TMainMenu::Login1Click},
        {MenuEntry::Logoff, &TMainMenu::Logoff1Click},
    };
    for (const auto &[entry, handler] : handlers)
        connect(m_taskMenu->action(entry), &QAction::triggered, this, handler);

    QMenu *help = menuBar()->addMenu(u"&Help"_s);
    help->setObjectName(u"Help1"_s);
    // F1 is no shortcut of the entry: it asks for the page of the window in use (HelpKey), the
    // entry for the main window's.
    QAction *helpEntry = help->addAction(u"&Help"_s + QLatin1Char('\t')
        + QKeySequence(Qt::Key_F1).toString(QKeySequence::NativeText));
    connect(helpEntry, &QAction::triggered, this, &TMainMenu::Help1Click);
    help->addSeparator();
    connect(help->addAction(u"&View License Agreement"_s), &QAction::triggered, this,
        &TMainMenu::ViewLicenseAgreement1Click);
    connect(help->addAction(u"&About"_s), &QAction::triggered, this, &TMainMenu::About1Click);

    QAction *exit = menuBar()->addAction(u"E&xit"_s);
    exit->setObjectName(u"Exit1"_s);
    connect(exit, &QAction::triggered, this, &TMainMenu::Exit1Click);
}

// Returns an empty string on success and the settings table's failure text otherwise; the login
// panel is already placed and shown, and m_firstShow is set, before the table is read.
QString TMainMenu::FormCreate()
{
    // A start that is refused leaves the folder as it found it: no settings file of its own.
    const QString settingsFile = settings::settingsFilePath(m_state.ProgramFolder);
    // Checked before anything can write the file, so a refused start knows whether the file is its
    // own to remove.
    const bool settingsFileExisted = QFileInfo::exists(settingsFile);
    const StartSettings settings
        = readStartSettings(m_state, [this](const QString &) { m_settingsUnsaved = true; });
    m_statusBar->resetHintPanel(windowColour());
    m_state.OcrAvailable = ocrEngineAvailable();
    m_loginPanel->setUserName(settings.UserName);
    m_formMaximized = settings.FormMaximized;
    m_hideMenuItems = settings.HideMenuItems;

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the design width is used.
    m_scalePercent = scalePercentForScreenWidth(screen ? screen->geometry().width() : DesignWidth);
    m_state.ScalePercent = m_scalePercent;
    scaleAndCentre();

    m_state.LoggedIn = false;
    // Exactly centred; later viewport resizes place it 20 pixels higher.
    m_clientArea->placeLoginPanel(0);
    m_loginPanel->show();
    m_firstShow = true;

    const ConfigRead read = readSettingsTable(m_dm10.settingsTables, m_state.ProgramFolder);
    if (!read.ok()) {
        // Only a file that this run created is removed; one that existed is kept.
        if (!settingsFileExisted)
            QFile::remove(settingsFile);
        return read.failure;
    }
    const ConfigValues &values = *read.values;
    const auto server = applySettingsTable(values, m_state, m_secrets, m_dm10, m_dm, m_dm2);
    // A server problem is only a notice, queued for the first showing, and only in the central
    // edition.
    if (!server.ok() && !values.local)
        m_pendingNotices << server.error.message();
    m_setUp = values.setUp;

    applyMenuStates(creationMenuStates(values.local, m_hideMenuItems, values.switches));
    if (!values.local)
        m_statusBar->setPanelText(2, texts::notLoggedInStatus());
    setWindowTitle(m_state.AppTitle);
    setHintText(m_state.AppTitle);
    return {};
}

// At 125 percent the font becomes 8 × 125 / 100 = 10 points. The window is resized before it is
// centred, so the centring uses the scaled size.
void TMainMenu::scaleAndCentre()
{
    const int p = m_scalePercent;
    QFont scaled = font();
    scaled.setPointSizeF(FontPoints * p / 100.0);
    setFont(scaled);
    resize(scaleBy(DesignWidth, p), scaleBy(DesignHeight, p));
    m_clientArea->applyScale(p);
    m_statusBar->applyScale(p);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        move(desk.x() + centredOffset(desk.width(), width()),
            desk.y() + centredOffset(desk.height(), height()));
    }
}

void TMainMenu::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_firstShowQueued stops a later show event from queueing FormShow again before it runs.
    if (m_firstShow && !m_firstShowQueued) {
        m_firstShowQueued = true;
        // After the window is on screen, so the agreement and the login dialogs sit over it.
        QTimer::singleShot(0, this, &TMainMenu::FormShow);
    }
}

void TMainMenu::FormShow()
{
    // Runs only while the first showing is pending; it is cleared once the agreement passes.
    if (!m_firstShow)
        return;
    const AgreementOutcome agreement
        = runAgreementRule(m_dm10.settingsTables.tConfig, m_agreementDialog);
    // A lost settings table ends the run with ExitStartFailed after the warning; a declined
    // agreement ends it with 0.
    if (agreement.result == AgreementResult::TableUnavailable) {
        m_prompter.warning(agreement.problem);
        terminateRun(ExitStartFailed);
        return;
    }
    if (agreement.result == AgreementResult::Declined) {
        terminateRun(0);
        return;
    }
    if (!agreement.problem.isEmpty())
        m_settingsUnsaved = true; // the start count could not be written

    m_firstShow = false;
    showPendingNotices();

    m_state.LocalLoginOk = true;
    // False means the window is closing, so the rest of the showing is skipped.
    if (!runLocalEditionStart())
        return;
    // The master session reconnects on its next statement; the host login stays the server's
    // own login, never a local user's name.
    m_dm10.ADOConnection1().close();

    // The current menu states are read, adjusted for the first showing and applied back.
    MenuStates states = menuStates();
    applyFirstShowing(states, m_state.LocalEdition);
    applyMenuStates(states);
    if (m_state.LocalLoginRequired)
        m_loginPanel->hide();
    if (m_formMaximized)
        showMaximized();
    if (!m_state.LocalEdition) {
        activateWindow();
        m_login->showWithBoxes();
    }
    // Emitted only when the start got through without closing the window.
    emit firstShowDone();
}

void TMainMenu::showPendingNotices()
{
    m_statusBar->resetHintPanel(windowColour());
    if (m_settingsUnsaved)
        m_pendingNotices.prepend(settingsNotSavedText(m_state.ProgramFolder));
    // One line in the panel.
    setHintText(
        m_pendingNotices.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // Cleared so a notice is not shown twice.
    m_pendingNotices.clear();
}

bool TMainMenu::runLocalEditionStart()
{
    // Without the local edition's dialogs installed (a window under test), its start goes on
    // without them.
    if (!m_state.LocalEdition || !m_localSteps)
        return true;
    // A folder already set up goes straight to the local login, and only when it is required.
    if (m_setUp)
        return !m_state.LocalLoginRequired || runLocalLogin();
    m_localSteps->runFirstRunSetup(*this);
    // An aborted setup is told to the user before the window closes; a cancelled one closes
    // without a word.
    if (m_state.SetupAborted) {
        m_prompter.information(
            u"First Time Info not completed."_s + QLatin1Char('\n') + u"Aborting program."_s);
        close();
        return false;
    }
    if (m_state.SetupCancelled) {
        close();
        return false;
    }
    return runLocalLogin();
}

bool TMainMenu::runLocalLogin()
{
    // The central login panel is hidden while the local edition's own login runs.
    m_loginPanel->hide();
    m_localSteps->runLocalLogin(*this);
    if (m_state.LocalLoginOk)
        return true;
    close();
    return false;
}

void TMainMenu::terminateRun(int exitCode)
{
    // Set before close(), so closeEvent accepts without its refusal checks; the exit code is kept
    // and the signal carries it before the close.
    m_runEnded = true;
    m_exitCode = exitCode;
    emit runTerminated(exitCode);
    close();
}

void TMainMenu::closeEvent(QCloseEvent *event)
{
    if (m_runEnded) {
        event->accept();
        return;
    }
    // The checks run in order: a busy login, then a disabled "Scan and Post" with task windows
    // listed, then each task window's own refusal.
    if (m_login->isBusy()) {
        event->ignore(); // the login's host work ends first (at the latest at its time-out)
        return;
    }
    if (!m_taskMenu->isEnabled(MenuEntry::ScanAndPost)) {
        // The entry's enabled state is restored from m_scanMenuState before any refusal; with
        // windows still listed, the first is activated and named in the message.
        m_taskMenu->setEnabled(MenuEntry::ScanAndPost, m_scanMenuState);
        const QStringList entries = windowMenuEntries();
        if (!entries.isEmpty()) {
            m_taskMenu->activateFirst();
            m_prompter.information(closeRefusalText(entries.constFirst()));
            event->ignore();
            return;
        }
    }
    // A task window may refuse to close (work in progress); then the main window stays too.
    if (!m_taskMenu->closeAll()) {
        event->ignore();
        return;
    }
    // Written only when the state differs from the one read at start; a failed write shows a
    // warning, and the close still goes on.
    if (isMaximized() != m_formMaximized) {
        IniFile ini(settings::settingsFilePath(m_state.ProgramFolder));
        ini.setWriteFailureHandler([this](const QString &message) { m_prompter.warning(message); });
        (void)settings::writeBool(ini, settings::Form::Maximized, isMaximized());
    }
    event->accept();
}

bool TMainMenu::event(QEvent *event)
{
    // Every hint of the application goes to the hint panel, in the window's colour.
    if (event->type() == QEvent::StatusTip) {
        // A running job's progress bar keeps the panel; a hover must not hide it.
        if (m_statusBar->progressShown())
            return true;
        m_statusBar->resetHintPanel(windowColour());
        setHintText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

QAction *TMainMenu::menuAction(MenuEntry entry) const
{
    return m_taskMenu->action(entry);
}

MenuStates TMainMenu::menuStates() const
{
    return m_taskMenu->states();
}

void TMainMenu::applyMenuStates(const MenuStates &states)
{
    m_taskMenu->apply(states);
}

QWidget *TMainMenu::control(MainControl which) const
{
    switch (which) {
    case MainControl::fcStatusBar1:
    case MainControl::fcProgressBar1:
        // The status bar answers its two names; every other name goes to the client area, which
        // passes the panel's names on.
        return m_statusBar->control(which);
    default:
        return m_clientArea->control(which);
    }
}

QString TMainMenu::archivePassword() const
{
    return m_secrets.ArchivePassword;
}

QString TMainMenu::archivePasswordFor(const QString &customerNumber) const
{
    // A prefix "P" and customer number "1234" give "P1234".
    return m_secrets.ArchivePasswordPrefix + customerNumber;
}

ui::StatusBar &TMainMenu::taskStatusBar() const
{
    return *m_statusBar;
}

MainWindowLogin &TMainMenu::loginSide() const
{
    return *m_login;
}

HostLoginView &TMainMenu::loginView() const
{
    return *m_login;
}

QString TMainMenu::statusPanelText(int panel) const
{
    return m_statusBar->panelText(panel);
}

void TMainMenu::setHintText(const QString &text)
{
    // Panel 3 is the hint panel.
    m_statusBar->setPanelText(3, text);
}

void TMainMenu::setLocalEditionSteps(std::unique_ptr<LocalEditionSteps> steps)
{
    m_localSteps = std::move(steps);
}

void TMainMenu::setAgreementDialog(std::function<bool()> dialog)
{
    m_agreementDialog = std::move(dialog);
}

void TMainMenu::setOcrNotice(std::function<void()> notice)
{
    m_ocrNotice = std::move(notice);
}

void TMainMenu::setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    m_urlOpener = std::move(opener);
}

void TMainMenu::openUrl(const QString &address)
{
    const QUrl url = QUrl::fromUserInput(address);
    // fromUserInput turns a bare host name into a URL; an invalid URL, no opener, or an opener
    // that fails leaves a message in the hint panel.
    if (!url.isValid() || !m_urlOpener || !m_urlOpener(url))
        setHintText(u"Unable to open %1"_s.arg(address));
}

} // namespace vellix
