#pragma once

#include "common/AtomicFile.h"
#include "platform/scankit/ScanSession.h"
#include "platform/scankit/TiffWriter.h"
#include "scan/ScanRunController.h"

#include <QSet>

#include <memory>

namespace vellix::scan {

// The pages of one run. Each page is checked, encoded and written under no name yet on one
// of the session's page threads, beside the scanner; then, in page order on its page-writer
// thread, it takes the next free name, and once the pages finished together are on disk
// with their names (one folder sync for all of them) they are logged and told. Set up before
// the run starts and read after it finished; in between the page threads read only what
// was set up, and everything else belongs to the page-writer thread.
struct ScanRunController::RunState : std::enable_shared_from_this<RunState>
{
    // Set up before the run.
    QString folder; // absolute, without trailing "/"
    int blackLevel = 2;
    bool logFile = false;
    bool feeder = false;
    scankit::ScanLog *log = nullptr;
    PageObserver observer;
    ScanRunController *owner = nullptr;
    FolderSync folderSync; // the folder as the run found it

    // The page-writer thread's.
    QSet<QString> existingFolded;
    int nextNumber = 1;
    int blankPages = 0;
    int pagesWritten = 0;
    bool failed = false; // a page could not be written, or no number was left

    scankit::PageStages stages();

private:
    using PendingPage = Result<PendingFile, scankit::ImageStatus>;
    // A page finished since the last settling: a name for a written page, none for a blank.
    struct Finished
    {
        int pageIndex = 0;
        long double darkness = 0;
        QString name;
    };

    scankit::PageStages::Finish prepare(const scankit::Bitmap &page, int pageIndex);
    scankit::PageVerdict blank(int pageIndex, long double darkness);
    scankit::PageVerdict name(PendingPage &page, int pageIndex, long double darkness);
    scankit::PageVerdict settle();
    void logFinished(const Finished &page);
    void logPageState();

    QList<Finished> m_unsettled;
};

} // namespace vellix::scan
