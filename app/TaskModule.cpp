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

void installTaskModule(TMainMenu &mainMenu, ui::TaskKind kind, const QString &path)
{
    // Never unloaded: the module's windows and their types live as long as the program.
    auto library = std::make_shared<QLibrary>(path);
    // Every symbol at load, so that a module that does not fit the program fails here, with a
    // message, rather than at some call later.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    mainMenu.setTaskFactory(kind, [library](TMainMenu &m) -> QWidget * {
        using OpenWindow = QWidget *(*)(TMainMenu &);
        const auto open = reinterpret_cast<OpenWindow>(library->resolve("vellix_task_window"));
        if (!open) {
            m.prompter().warning(
                mainmenu::taskModuleFailedText(library->fileName(), library->errorString()));
            return nullptr;
        }
        return open(m);
    });
}

} // namespace vellix
