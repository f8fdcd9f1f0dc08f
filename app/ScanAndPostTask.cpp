/*
 * Builds the Scan And Post batch window and the OCR notice from the main window's shared objects,
 * and registers both with the main window. The two extern "C" functions expose the same two calls
 * as a module's entry points.
 */
#include "app/ScanAndPostTask.h"

#include "app/MainMenu1.h"
#include "app/WebAddresses.h"
#include "data/LoginState.h"
#include "scan/ScanAndUpload1.h"
#include "scan/TOcr1.h"

namespace vellix {

QWidget *openScanAndPost(TMainMenu &m)
{
    // The password is not copied at creation: the lambda holds m by reference and asks the main
    // window each time it is called, so the main menu must outlive the window.
    auto *window = new scan::TScanAndUpload({m.state(), m.windows(), m.dm10(), m.prompter(),
        &m.taskStatusBar(), [&m] { return m.archivePassword(); }});
    if (!window->FormCreate()) {
        delete window; // the reason was shown; the entry stays enabled
        return nullptr;
    }
    return window;
}

void showOcrNotice(TMainMenu &m)
{
    LoginState &state = m.state();
    scan::TTOcr notice(
        {state.ProgramFolder, state.HideOcrNotice, web::ocrEngineAddress(state.ProgramFolder),
            [&m](const QString &address) { m.openUrl(address); }, m.prompter()},
        &m);
    notice.exec();
    // Read only after exec returns, so the box's final state is kept however the notice was
    // closed.
    state.HideOcrNotice = notice.hideOcrNotice();
}

void installScanAndPost(TMainMenu &mainMenu)
{
    mainMenu.setTaskFactory(ui::TaskKind::ScanAndPost, &openScanAndPost);
    mainMenu.setOcrNotice([&mainMenu] { showOcrNotice(mainMenu); });
}

} // namespace vellix

QWidget *vellix_task_window(vellix::TMainMenu &mainMenu)
{
    return vellix::openScanAndPost(mainMenu);
}

void vellix_ocr_notice(vellix::TMainMenu &mainMenu)
{
    vellix::showOcrNotice(mainMenu);
}
