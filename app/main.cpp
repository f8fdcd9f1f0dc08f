#include "app/MainMenu1.h"
#include "app/ProgramFolder.h"
#include "platform/ui/CrashReporter.h"
#include "platform/ui/ReportingApplication.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

using namespace vellix;

int main(int argc, char **argv)
{
    ReportingApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vellix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vellix!"));
    QApplication::setApplicationVersion(QStringLiteral(VELLIX_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vellix! document client"));
    parser.addHelpOption();
    const QCommandLineOption homeOption(QStringLiteral("home"),
        QStringLiteral("Program folder (settings, tables, caches)."), QStringLiteral("DIR"));
    // Lets scripts check a start headless: save the shown main window as PNG, then quit.
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the main window once shown, then exit."),
        QStringLiteral("PNG"));
    parser.addOption(homeOption);
    parser.addOption(screenshotOption);
    parser.process(app);

    const QString programFolder = resolveProgramFolder(parser.value(homeOption),
        qEnvironmentVariable("VELLIX_HOME"), QApplication::applicationDirPath());
    CrashReporter::install(QDir(programFolder).filePath(QStringLiteral("ExceptionReport.txt")));

    TMainMenu mainMenu(programFolder);
    mainMenu.show();

    if (parser.isSet(screenshotOption)) {
        const QString target = parser.value(screenshotOption);
        QTimer::singleShot(500, &mainMenu, [&mainMenu, target] {
            const bool saved = mainMenu.grab().save(target, "PNG");
            QApplication::exit(saved ? 0 : 3);
        });
    }
    return app.exec();
}
