#include "app/ScanAndPostTask.h"

#include "app/MainMenu1.h"
#include "scan/ScanAndUpload1.h"

namespace vellix {

void installScanAndPost(TMainMenu &mainMenu)
{
    mainMenu.setTaskFactory(ui::TaskKind::ScanAndPost, [](TMainMenu &m) -> QWidget * {
        auto *window = new scan::TScanAndUpload(
            {m.state(), m.windows(), m.dm10(), m.prompter(), &m.taskStatusBar()});
        if (!window->FormCreate()) {
            delete window; // the reason was shown; the entry stays enabled
            return nullptr;
        }
        return window;
    });
}

} // namespace vellix
