#include "app/TaskModule.h"

#include "app/MainMenu1.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <memory>

using namespace Qt::StringLiterals;

namespace vellix {

QString taskModulePath(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name + u".so"_s);
}

namespace {

// Never unloaded: the module's windows and their types live as long as the program.
std::shared_ptr<QLibrary> moduleLibrary(const QString &path)
{
    auto library = std::make_shared<QLibrary>(path);
    // Every symbol at load, so that a module that does not fit the program fails here, with a
    // message, rather than at some call later.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    return library;
}

// One of the module's entry points, loading the module when needed; null after the failure
// was shown.
template<typename Function>
Function entryPoint(QLibrary &library, const char *name, TMainMenu &m)
{
    const auto function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        m.prompter().warning(
            mainmenu::taskModuleFailedText(library.fileName(), library.errorString()));
    return function;
}

} // namespace

void installTaskModule(
    TMainMenu &mainMenu, ui::TaskKind kind, const QString &path, const char *entry)
{
    mainMenu.setTaskFactory(
        kind, [library = moduleLibrary(path), entry](TMainMenu &m) -> QWidget * {
            using OpenWindow = QWidget *(*)(TMainMenu &);
            const auto open = entryPoint<OpenWindow>(*library, entry, m);
            return open ? open(m) : nullptr;
        });
}

void installOcrNoticeModule(TMainMenu &mainMenu, const QString &path)
{
    mainMenu.setOcrNotice([&mainMenu, library = moduleLibrary(path)] {
        using ShowNotice = void (*)(TMainMenu &);
        if (const auto show = entryPoint<ShowNotice>(*library, "vellix_ocr_notice", mainMenu))
            show(mainMenu);
    });
}

} // namespace vellix
