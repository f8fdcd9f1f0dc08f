#include "app/ScanAndPostTask.h"

#include "app/MainMenu1.h"
#include "scan/ScanAndUpload1.h"

namespace vellix {

QWidget *openScanAndPost(TMainMenu &m)
{
    auto *window = new scan::TScanAndUpload({m.state(), m.windows(), m.dm10(), m.prompter(),
        &m.taskStatusBar(), [&m] { return m.archivePassword(); }});
    if (!window->FormCreate()) {
        delete window; // the reason was shown; the entry stays enabled
        return nullptr;
    }
    return window;
}

void installScanAndPost(TMainMenu &mainMenu)
{
    mainMenu.setTaskFactory(ui::TaskKind::ScanAndPost, &openScanAndPost);
}

} // namespace vellix

QWidget *vellix_task_window(vellix::TMainMenu &mainMenu)
{
    return vellix::openScanAndPost(mainMenu);
}
