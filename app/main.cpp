#include "app/LocalEdition.h"
#include "app/Logo.h"
#include "app/MainMenu1.h"
#include "app/ProgramFolder.h"
#include "app/TaskModule.h"
#include "data/LoginSecrets.h"
#include "data/LoginState.h"
#include "data/TaskWindows.h"
#include "data/dm1.h"
#include "data/dm10a.h"
#include "data/dm2a.h"
#include "platform/ui/CrashReporter.h"
#include "platform/ui/PromptStyle.h"
#include "platform/ui/ReportingApplication.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace vellix;

namespace {

// The settings table could not be used: the start ends before the main window shows.
constexpr int ExitStartFailed = 2;
constexpr int ExitScreenshotFailed = 3;

void printMessage(const QString &caption, const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(
        stderr, "vellix: %s: %s\n", caption.toUtf8().constData(), line.toUtf8().constData());
}

// For scripted runs, where nobody answers a box: each message goes to stderr and every question
// gets the answer of its Esc key.
class ConsolePrompter : public Prompter
{
protected:
    PromptAnswer showMessage(PromptKind kind, const QString &caption, const QString &text) override
    {
        printMessage(caption, text);
        return promptAnswer(promptStyle(kind).escapeButton);
    }
    std::optional<QString> showInput(
        const QString &caption, const QString &prompt, const QString &initial) override
    {
        Q_UNUSED(initial);
        printMessage(caption, prompt);
        return std::nullopt;
    }
};

// Saves the first window a user sees as PNG, then ends the run.
void takeScreenshot(TMainMenu &mainMenu, const QString &target)
{
    // A dialog that the first showing holds open (the local login, the first-run setup) is
    // what a user sees first: picture it instead of the frame behind it.
    auto *modalPoll = new QTimer(&mainMenu);
    auto modalSeen = std::make_shared<int>(0);
    QObject::connect(modalPoll, &QTimer::timeout, &mainMenu, [modalPoll, modalSeen, target] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            *modalSeen = 0;
            return;
        }
        if (++*modalSeen < 5)
            return; // let it lay itself out and take the focus
        modalPoll->stop();
        const bool saved = modal->grab().save(target, "PNG");
        QCoreApplication::exit(saved ? 0 : ExitScreenshotFailed);
    });
    modalPoll->start(100);
    QObject::connect(&mainMenu, &TMainMenu::firstShowDone, &mainMenu, [&mainMenu, target] {
        // The picture once the window holds the focus, so the login box and its hint show;
        // a display that never activates it gets its picture after a second. Each tick lets
        // the event loop lay out and paint first.
        auto *poll = new QTimer(&mainMenu);
        auto waited = std::make_shared<int>(0);
        auto takePicture = [&mainMenu, target, poll, waited] {
            if (!mainMenu.isActiveWindow() && ++*waited < 100)
                return;
            poll->stop();
            const bool saved = mainMenu.grab().save(target, "PNG");
            QCoreApplication::exit(saved ? 0 : ExitScreenshotFailed);
        };
        QObject::connect(poll, &QTimer::timeout, &mainMenu, takePicture);
        poll->start(10);
    });
}

} // namespace

namespace {

// Tesseract's OpenMP threads spin against each other and everything else on a busy machine,
// which made recognition several times slower; one thread per page is enough, unless the user
// set a limit. The OpenMP runtime reads the limit once, as it is loaded, and Qt's own libraries
// load it with the program, before main(). A variable set in the executable's pre-init step is
// lost again (the C library takes the environment afresh after it), so for that moment one entry
// of the environment no library reads at start is lent to the limit and given back in main().
// Without such an entry the program starts itself again with the limit.
char ompLimitEntry[] = "OMP_THREAD_LIMIT=1";
char **lentEnvironment = nullptr;
char *lentEntry = nullptr;

bool namesVariable(const char *entry, const char *name)
{
    const std::size_t n = std::strlen(name);
    return std::strncmp(entry, name, n) == 0 && entry[n] == '=';
}

extern "C" void vellixLendOcrThreadLimit(int, char **, char **envp)
{
    if (!envp)
        return;
    char **spare = nullptr;
    for (char **e = envp; *e; ++e) {
        if (namesVariable(*e, "OMP_THREAD_LIMIT"))
            return;
        if (!spare
            && (namesVariable(*e, "_") || namesVariable(*e, "SHLVL")
                || namesVariable(*e, "OLDPWD")))
            spare = e;
    }
    if (!spare)
        return;
    lentEnvironment = spare;
    lentEntry = *spare;
    *spare = ompLimitEntry;
}

__attribute__((section(".preinit_array"), used)) void (*const lendOcrThreadLimit)(
    int, char **, char **)
    = vellixLendOcrThreadLimit;

void limitOcrThreads(char **argv)
{
    if (lentEnvironment) {
        *lentEnvironment = lentEntry;
        ::setenv("OMP_THREAD_LIMIT", "1", 1); // for the programs it starts
        return;
    }
    if (qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"))
        return;
    if (::setenv("OMP_THREAD_LIMIT", "1", 1) == 0)
        ::execv("/proc/self/exe", argv);
}

} // namespace

int main(int argc, char **argv)
{
    limitOcrThreads(argv);
    ReportingApplication app(argc, argv);
    // The title of every message box. A display name would also be appended to each window's
    // caption by the window system, so the name carries it.
    QApplication::setApplicationName(u"Vellix!"_s);
    QApplication::setApplicationVersion(QStringLiteral(VELLIX_VERSION));
    // Every window and message box: the product's logo, and a sans-serif face even on a machine
    // whose fallback font is a monospace one.
    QApplication::setWindowIcon(logoIcon());
    QApplication::setFont(ui::windowFont());

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Vellix! document client"_s);
    parser.addHelpOption();
    const QCommandLineOption homeOption(
        u"home"_s, u"Program folder (settings, tables, caches)."_s, u"DIR"_s);
    // Lets scripts check a start headless: save the shown main window as PNG, then quit.
    const QCommandLineOption screenshotOption(u"screenshot"_s,
        u"Save a picture of the main window once shown, then exit. Messages go to "
        "stderr instead of boxes."_s,
        u"PNG"_s);
    parser.addOption(homeOption);
    parser.addOption(screenshotOption);
    parser.process(app);

    const QString programFolder = resolveProgramFolder(parser.value(homeOption),
        qEnvironmentVariable("VELLIX_HOME"), QApplication::applicationDirPath());
    CrashReporter::install(QDir(programFolder).filePath(u"ExceptionReport.txt"_s));

    const bool scripted = parser.isSet(screenshotOption);
    ConsolePrompter console;
    if (scripted)
        app.setPrompter(&console);
    Prompter &prompter = app.prompter();

    // The login state, its secrets and the registry of task windows, then the data modules, live
    // for the whole run; the main window last.
    LoginState state;
    state.ProgramFolder = programFolder;
    LoginSecrets secrets;
    TaskWindows windows;
    Tdm10 dm10;
    Tdm dm(state.SelectionUpdating);
    Tdm2 dm2(state.SelectionUpdating, programFolder);
    TMainMenu mainMenu({state, secrets, windows, dm10, dm, dm2, prompter});
    installLocalEdition(mainMenu);
    // The batch window comes with the scanning kit, loaded when Scan And Post first opens.
    installTaskModule(mainMenu, ui::TaskKind::ScanAndPost, taskModulePath(u"vellix-scan"_s));
    installOcrNoticeModule(mainMenu, taskModulePath(u"vellix-scan"_s));
    installTaskModule(mainMenu, ui::TaskKind::OnlineViewer, taskModulePath(u"vellix-query"_s),
        "vellix_online_query_window");
    installTaskModule(mainMenu, ui::TaskKind::LocalViewer, taskModulePath(u"vellix-query"_s),
        "vellix_local_query_window");
    installTaskModule(mainMenu, ui::TaskKind::ShippingManifests,
        taskModulePath(u"vellix-manifest"_s), "vellix_manifest_window");

    const QString failure = mainMenu.FormCreate();
    if (!failure.isEmpty()) {
        if (!scripted)
            printMessage(QApplication::applicationDisplayName(), failure);
        prompter.warning(failure);
        return ExitStartFailed;
    }

    std::optional<int> terminated;
    QObject::connect(&mainMenu, &TMainMenu::runTerminated, &app, [&terminated](int code) {
        terminated = code;
        QCoreApplication::exit(code);
    });
    mainMenu.show();

    if (scripted)
        takeScreenshot(mainMenu, parser.value(screenshotOption));
    const int rc = app.exec();
    return terminated.value_or(rc);
}
