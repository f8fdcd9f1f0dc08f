#include "app/MainMenu1.h"

#include "app/HostLoginTexts.h"
#include "app/MainMenuPanels.h"
#include "app/MainMenuStart.h"
#include "app/ShowLicense1.h"
#include "app/WebAddresses.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Prompter.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>

namespace vellix {

using namespace mainmenu;
using namespace ui;

namespace {

constexpr int DesignWidth = 1000;
constexpr int DesignHeight = 700;
constexpr int LogoTop = 16;
constexpr int FontPoints = 8;
constexpr int SloganPoints = 13;
// Exit code when the settings table is lost between the start and the first showing.
constexpr int ExitStartFailed = 2;

QFont partialFont(int pointSize, bool bold, bool italic = false)
{
    // Only the attributes set here override the parent's font.
    QFont f;
    if (pointSize > 0)
        f.setPointSize(pointSize);
    if (bold)
        f.setBold(true);
    if (italic)
        f.setItalic(true);
    return f;
}

} // namespace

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
    setObjectName(QStringLiteral("MainMenu"));
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(FontPoints);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, windowColour());
    setPalette(palette);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiClient"));
    m_mdiArea->setBackground(windowColour());
    setCentralWidget(m_mdiArea);
    buildClientArea();
    buildMenus();
    fcStatusBar1 = new MainStatusBar(this);
    setStatusBar(fcStatusBar1);
    applyMenuStates(designMenuStates());

    m_agreementDialog
        = [this] { return TShowLicense::run(this, m_prompter) == TShowLicense::Result::Accepted; };
    m_urlOpener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    registerBuiltTasks();
    resize(DesignWidth, DesignHeight);
}

TMainMenu::~TMainMenu()
{
    // Task windows outlive this part of the window (also closed ones awaiting deletion): they must
    // not give their entries back to it any more.
    for (QMdiSubWindow *sub : m_mdiArea->findChildren<QMdiSubWindow *>())
        disconnect(sub, nullptr, this, nullptr);
    while (m_waitCursors > 0)
        setWaitCursor(false);
}

void TMainMenu::buildClientArea()
{
    QWidget *client = m_mdiArea->viewport();

    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("Double click to visit our web site"));
    Image1->setStatusTip(Image1->toolTip());
    Image1->installEventFilter(this);

    fcLabel1
        = new QLabel(QStringLiteral("Your paper, scanned, hosted and found in seconds."), client);
    fcLabel1->setObjectName(QStringLiteral("fcLabel1"));
    QPalette sloganPalette = fcLabel1->palette();
    sloganPalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    fcLabel1->setPalette(sloganPalette);

    Panel1 = new LoginPanel(client);
    Panel1->hide();
    Panel1->ebUserName->installEventFilter(this);
    Panel1->mePassword->installEventFilter(this);
    connect(Panel1->bLogin, &QPushButton::clicked, this, &TMainMenu::bLoginClick);
    connect(Panel1->bCancel, &QPushButton::clicked, this, &TMainMenu::bCancelClick);
    // A user's click only: ticking the box in code must not write the settings file.
    connect(Panel1->cbSaveUserName, &QCheckBox::clicked, this, &TMainMenu::cbSaveUserNameClick);
    // Login is the panel's default button.
    connect(Panel1->ebUserName, &QLineEdit::returnPressed, Panel1->bLogin, &QPushButton::click);
    connect(Panel1->mePassword, &QLineEdit::returnPressed, Panel1->bLogin, &QPushButton::click);
    // Last: the filter reads the controls made above.
    client->installEventFilter(this);
}

void TMainMenu::buildMenus()
{
    QMenu *tasks = menuBar()->addMenu(QStringLiteral("&Tasks"));
    tasks->setObjectName(QStringLiteral("Tasks1"));
    auto add = [this, tasks](MenuEntry entry, const QString &text, const char *name,
                   const QKeySequence &key, void (TMainMenu::*handler)()) {
        QAction *action = tasks->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        m_actions[std::size_t(entry)] = action;
    };
    add(MenuEntry::CreateNewLocalDatabase, QStringLiteral("Create New Local Database"),
        "CreateNewLocalDatabase1", {}, nullptr);
    add(MenuEntry::ScanAndPost, QStringLiteral("&Scan And Post"), "mScanAndUpload1",
        QKeySequence(Qt::Key_F2), &TMainMenu::mScanAndUpload1Click);
    add(MenuEntry::ShippingManifests, QStringLiteral("Shipping &Manifests"), "ShippingManifests1",
        QKeySequence(Qt::Key_F3), &TMainMenu::ShippingManifests1Click);
    add(MenuEntry::OnlineViewer, QStringLiteral("Document Viewer (&online)"), "OnLineQuery1",
        QKeySequence(Qt::Key_F4), &TMainMenu::OnLineQuery1Click);
    add(MenuEntry::LocalViewer, QStringLiteral("Document Viewer (lo&cal)"), "OffLineQuery1",
        QKeySequence(Qt::Key_F5), &TMainMenu::OffLineQuery1Click);
    add(MenuEntry::LocalUsers, QStringLiteral("Local &Users"), "LocalUsers1", {},
        &TMainMenu::LocalUsers1Click);
    add(MenuEntry::AdditionalUsers, QStringLiteral("&Additional Users"), "UserNames1", {},
        &TMainMenu::UserNames1Click);
    add(MenuEntry::UpdateCustomerInfo, QStringLiteral("Update Customer &Info"),
        "UpdateCustomerInfo1", {}, &TMainMenu::UpdateCustomerInfo1Click);
    tasks->addSeparator();
    add(MenuEntry::Login, QStringLiteral("&Login"), "Login1", {}, &TMainMenu::Login1Click);
    add(MenuEntry::Logoff, QStringLiteral("Log&off"), "Logoff1", {}, &TMainMenu::Logoff1Click);

    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("Window1"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TMainMenu::rebuildWindowMenu);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    QAction *helpEntry = help->addAction(QStringLiteral("&Help"));
    helpEntry->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpEntry, &QAction::triggered, this, &TMainMenu::Help1Click);
    help->addSeparator();
    connect(help->addAction(QStringLiteral("&View License Agreement")), &QAction::triggered, this,
        &TMainMenu::ViewLicenseAgreement1Click);
    connect(help->addAction(QStringLiteral("&About")), &QAction::triggered, this,
        &TMainMenu::About1Click);

    QAction *exit = menuBar()->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    connect(exit, &QAction::triggered, this, &TMainMenu::Exit1Click);
}

QString TMainMenu::FormCreate()
{
    const StartSettings settings = readStartSettings(
        m_state, [this](const QString &message) { m_pendingNotices << message; });
    fcStatusBar1->resetHintPanel(windowColour());
    m_state.OcrAvailable = ocrEngineAvailable();
    Panel1->ebUserName->setText(settings.UserName);
    m_formMaximized = settings.FormMaximized;
    m_hideMenuItems = settings.HideMenuItems;

    const QScreen *screen = QGuiApplication::primaryScreen();
    m_scalePercent = scalePercentForScreenWidth(screen ? screen->geometry().width() : DesignWidth);
    m_state.ScalePercent = m_scalePercent;
    scaleAndCentre();

    m_state.LoggedIn = false;
    placeLogo();
    Panel1->move(centredOffset(m_mdiArea->viewport()->width(), Panel1->width()),
        centredOffset(m_mdiArea->viewport()->height(), Panel1->height()));
    Panel1->show();
    m_firstShow = true;

    const ConfigRead read = readSettingsTable(m_dm10.settingsTables, m_state.ProgramFolder);
    if (!read.ok())
        return read.failure;
    const ConfigValues &values = *read.values;
    const auto server = applySettingsTable(values, m_state, m_secrets, m_dm10, m_dm, m_dm2);
    if (!server.ok() && !values.local)
        m_pendingNotices << server.error.message();
    m_setUp = values.setUp;

    applyMenuStates(creationMenuStates(values.local, m_hideMenuItems, values.switches));
    if (!values.local)
        fcStatusBar1->setPanelText(2, texts::notLoggedInStatus());
    setWindowTitle(m_state.AppTitle);
    setHintText(m_state.AppTitle);
    return {};
}

void TMainMenu::scaleAndCentre()
{
    const int p = m_scalePercent;
    QFont scaled = font();
    scaled.setPointSizeF(FontPoints * p / 100.0);
    setFont(scaled);
    resize(scaleBy(DesignWidth, p), scaleBy(DesignHeight, p));
    Panel1->applyScale(p);
    fcStatusBar1->applyScale(p);
    Image1->setPixmap(drawLogo(p));
    Image1->adjustSize();
    QFont slogan = partialFont(0, true, true);
    slogan.setPointSizeF(SloganPoints * p / 100.0);
    fcLabel1->setFont(slogan);
    fcLabel1->adjustSize();

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        move(desk.x() + centredOffset(desk.width(), width()),
            desk.y() + centredOffset(desk.height(), height()));
    }
}

void TMainMenu::placeLogo()
{
    const int clientWidth = m_mdiArea->viewport()->width();
    Image1->move(centredOffset(clientWidth, Image1->width()), scaleBy(LogoTop, m_scalePercent));
    fcLabel1->move(
        centredOffset(clientWidth, fcLabel1->width()), Image1->y() + Image1->height() - 5);
}

void TMainMenu::placeLoginPanel(int raise)
{
    const QWidget *client = m_mdiArea->viewport();
    Panel1->move(centredOffset(client->width(), Panel1->width()),
        centredOffset(client->height(), Panel1->height()) - raise);
}

void TMainMenu::showLoginPanel(int raise)
{
    placeLoginPanel(raise);
    Panel1->show();
    Panel1->raise();
    Panel1->ebUserName->setFocus(Qt::OtherFocusReason);
}

void TMainMenu::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_firstShow && !m_firstShowQueued) {
        m_firstShowQueued = true;
        // After the window is on screen, so the agreement and the login dialogs sit over it.
        QTimer::singleShot(0, this, &TMainMenu::FormShow);
    }
}

void TMainMenu::FormShow()
{
    if (!m_firstShow)
        return;
    const AgreementOutcome agreement
        = runAgreementRule(m_dm10.settingsTables.tConfig, m_agreementDialog);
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
        m_pendingNotices << agreement.problem;

    m_firstShow = false;
    QCoreApplication::processEvents();
    fcStatusBar1->resetHintPanel(windowColour());
    // One line in the panel.
    setHintText(
        m_pendingNotices.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    m_pendingNotices.clear();

    m_state.LocalLoginOk = true;
    // Without the local edition's dialogs installed (a window under test), its start goes on
    // without them.
    if (m_state.LocalEdition && m_localSteps) {
        if (!m_setUp) {
            m_localSteps->runFirstRunSetup(*this);
            if (m_state.SetupAborted) {
                m_prompter.information(QStringLiteral("First Time Info not completed.")
                    + QLatin1Char('\n') + QStringLiteral("Aborting program."));
                close();
                return;
            }
            if (m_state.SetupCancelled) {
                close();
                return;
            }
            if (!runLocalLogin())
                return;
        } else if (m_state.LocalLoginRequired) {
            if (!runLocalLogin())
                return;
        }
    }
    // The master session reconnects on its next statement; the host login stays the server's
    // own login, never a local user's name.
    m_dm10.ADOConnection1().close();

    MenuStates states = menuStates();
    applyFirstShowing(states, m_state.LocalEdition);
    applyMenuStates(states);
    if (m_state.LocalLoginRequired)
        Panel1->hide();
    if (m_formMaximized)
        showMaximized();
    if (!m_state.LocalEdition) {
        activateWindow();
        Panel1->show();
        Panel1->raise();
        Panel1->ebUserName->show();
        Panel1->mePassword->show();
        if (!Panel1->ebUserName->text().isEmpty()) {
            Panel1->mePassword->setFocus(Qt::OtherFocusReason);
            Panel1->cbSaveUserName->setChecked(true);
        } else {
            Panel1->ebUserName->setFocus(Qt::OtherFocusReason);
        }
    }
    emit firstShowDone();
}

bool TMainMenu::runLocalLogin()
{
    Panel1->hide();
    m_localSteps->runLocalLogin(*this);
    if (m_state.LocalLoginOk)
        return true;
    close();
    return false;
}

void TMainMenu::terminateRun(int exitCode)
{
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
    if (!isEntryEnabled(MenuEntry::ScanAndPost)) {
        setMenuEntryEnabled(MenuEntry::ScanAndPost, m_scanMenuState);
        const QStringList entries = windowMenuEntries();
        if (!entries.isEmpty()) {
            QMdiSubWindow *first = m_mdiArea->subWindowList(QMdiArea::CreationOrder).constFirst();
            m_mdiArea->setActiveSubWindow(first);
            first->raise();
            m_prompter.information(closeRefusalText(entries.constFirst()));
            event->ignore();
            return;
        }
    }
    // A task window may refuse to close (work in progress); then the main window stays too.
    m_mdiArea->closeAllSubWindows();
    for (const QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
        if (sub->isVisible()) {
            event->ignore();
            return;
        }
    }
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
        fcStatusBar1->resetHintPanel(windowColour());
        setHintText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TMainMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::Resize) {
        placeLogo();
        placeLoginPanel(20);
    } else if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        openUrl(web::siteAddress(m_state.ProgramFolder));
        return true;
    } else if (watched == Panel1->ebUserName || watched == Panel1->mePassword) {
        const LoginBox box
            = watched == Panel1->ebUserName ? LoginBox::UserName : LoginBox::Password;
        if (event->type() == QEvent::FocusIn && m_enteredBox != box) {
            m_enteredBox = box;
            loginBoxEntered(box);
        } else if (event->type() == QEvent::FocusOut && m_enteredBox == box) {
            // Switching to another window or opening a menu is not leaving the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_enteredBox.reset();
                loginBoxLeft();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainMenu::loginBoxEntered(LoginBox box)
{
    const LoginPanelLayout layout = enterLoginBox(
        box, !Panel1->Label3->isHidden(), Panel1->fullHeight(), Panel1->hintHeight());
    Panel1->setLayoutState(layout.hintVisible, layout.height);
    Panel1->Label3->setText(loginBoxHint(box));
}

void TMainMenu::loginBoxLeft()
{
    const LoginPanelLayout layout = leaveLoginBox(Panel1->fullHeight(), Panel1->hintHeight());
    Panel1->setLayoutState(layout.hintVisible, layout.height);
}

QAction *TMainMenu::menuAction(MenuEntry entry) const
{
    return m_actions[std::size_t(entry)];
}

MenuStates TMainMenu::menuStates() const
{
    return m_menuStates;
}

void TMainMenu::applyMenuStates(const MenuStates &states)
{
    for (int i = 0; i < MenuEntryCount; ++i) {
        const MenuEntry e = MenuEntry(i);
        setMenuEntryVisible(e, states[e].visible);
        setMenuEntryEnabled(e, states[e].enabled);
    }
}

bool TMainMenu::isEntryEnabled(MenuEntry entry) const
{
    return m_menuStates[entry].enabled;
}

// An entry keeps its own enabled state while hidden (a hidden QAction always reads disabled).
void TMainMenu::setMenuEntryEnabled(MenuEntry entry, bool enabled)
{
    m_menuStates[entry].enabled = enabled;
    menuAction(entry)->setEnabled(enabled);
}

void TMainMenu::setMenuEntryVisible(MenuEntry entry, bool visible)
{
    m_menuStates[entry].visible = visible;
    QAction *action = menuAction(entry);
    action->setVisible(visible);
    action->setEnabled(m_menuStates[entry].enabled);
}

ui::StatusBar &TMainMenu::taskStatusBar() const
{
    return *fcStatusBar1;
}

QString TMainMenu::statusPanelText(int panel) const
{
    return fcStatusBar1->panelText(panel);
}

void TMainMenu::setHintText(const QString &text)
{
    fcStatusBar1->setPanelText(3, text);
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
    if (!url.isValid() || !m_urlOpener || !m_urlOpener(url))
        setHintText(QStringLiteral("Unable to open %1").arg(address));
}

} // namespace vellix
