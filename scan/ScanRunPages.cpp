#include "scan/ScanRunPages_p.h"

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/ScanLog.h"
#include "scan/BlankPage.h"
#include "scan/PageNumbering.h"
#include "scan/ScanTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vellix::scan {

using scankit::ImageResult;
using scankit::ImageStatus;
using scankit::PageStages;
using scankit::PageVerdict;
using scankit::ScanSeverity;

namespace {

// Whether the folder holds an entry of that name in any case. Name filters compare without
// case; the exact name is the cheap first look.
bool nameTaken(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    return QFileInfo::exists(dir.filePath(name))
        || !dir.entryList({name}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty();
}

} // namespace

PageStages ScanRunController::RunState::stages()
{
    std::shared_ptr<RunState> self = shared_from_this();
    return {[self](const scankit::Bitmap &page, int pageIndex) {
                return self->prepare(page, pageIndex);
            },
        [self] { return self->settle(); }};
}

// On a page thread: only what was set up before the run is read here.
PageStages::Finish ScanRunController::RunState::prepare(const scankit::Bitmap &page, int pageIndex)
{
    const long double darkness = page.darkness();
    std::shared_ptr<RunState> self = shared_from_this();
    if (isBlankPage(darkness, blackLevel))
        return [self, pageIndex, darkness] { return self->blank(pageIndex, darkness); };
    auto written = std::make_shared<PendingPage>(scankit::writePendingG4Tiff(page, folder));
    return
        [self, written, pageIndex, darkness] { return self->name(*written, pageIndex, darkness); };
}

PageVerdict ScanRunController::RunState::blank(int pageIndex, long double darkness)
{
    ++blankPages;
    m_unsettled.append({pageIndex, darkness, {}});
    return PageVerdict::next(texts::blankPageLine(blankPages, timeOfDay()));
}

PageVerdict ScanRunController::RunState::name(
    PendingPage &page, int pageIndex, long double darkness)
{
    for (;;) {
        // Never overwrite: a name taken since the run began (without case) is skipped too.
        int number = firstFreeNumber(nextNumber, existingFolded);
        while (number <= kLastPageNumber && nameTaken(folder, pageFileName(number))) {
            existingFolded.insert(pageFileName(number).toLower());
            number = firstFreeNumber(number + 1, existingFolded);
        }
        if (number > kLastPageNumber) {
            failed = true;
            return PageVerdict::stop(ScanSeverity::Error, texts::numbersUsedUp(folder));
        }
        const QString name = pageFileName(number);
        nextNumber = number + 1;
        QString error = page.text;
        if (page.ok()) {
            const QString path = QDir(folder).filePath(name);
            const PendingFile::Published published = page.value.publish(path);
            // Taken between the look and the link: the link never replaces, the next number
            // is tried.
            if (published.status == PendingFile::Status::NameTaken) {
                existingFolded.insert(name.toLower());
                continue;
            }
            if (!published.ok())
                error = ImageResult::of(ImageStatus::WriteFailed, path + u": "_s + published.text)
                            .text;
        }
        if (!error.isEmpty()) {
            failed = true;
            (void)log->write(u"Page %1 not written to %2: %3"_s.arg(pageIndex).arg(name, error));
            return PageVerdict::stop(ScanSeverity::Error, texts::pageNotWritten(name, error));
        }
        existingFolded.insert(name.toLower());
        ++pagesWritten;
        m_unsettled.append({pageIndex, darkness, name});
        if (observer)
            observer(pagesWritten);
        return PageVerdict::next();
    }
}

// The pages finished since the last settling are told only once their names are on disk.
PageVerdict ScanRunController::RunState::settle()
{
    const QList<Finished> pages = std::exchange(m_unsettled, {});
    QStringList names;
    for (const Finished &page : pages) {
        if (!page.name.isEmpty())
            names << page.name;
    }
    if (!names.isEmpty()) {
        if (const Result<> synced = folderSync.sync(); !synced.ok()) {
            // Not known to be on disk is not saved: those pages go, the ones before stay.
            for (const QString &name : std::as_const(names))
                (void)QFile::remove(QDir(folder).filePath(name));
            pagesWritten -= int(names.size());
            failed = true;
            const QString error
                = ImageResult::of(ImageStatus::WriteFailed, folder + u": "_s + synced.text).text;
            (void)log->write(u"Pages not written to %1: %2"_s.arg(names.join(u", "_s), error));
            return PageVerdict::stop(
                ScanSeverity::Error, texts::pageNotWritten(names.first(), error));
        }
    }
    for (const Finished &page : pages)
        logFinished(page);
    return PageVerdict::next();
}

void ScanRunController::RunState::logFinished(const Finished &page)
{
    const double darkness = static_cast<double>(page.darkness);
    if (page.name.isEmpty()) {
        (void)log->write(
            u"Page %1 blank (darkness %2), rejected"_s.arg(page.pageIndex).arg(darkness));
    } else {
        (void)log->write(u"Page %1 written to %2 (darkness %3)"_s.arg(page.pageIndex)
                             .arg(page.name)
                             .arg(darkness));
        QMetaObject::invokeMethod(
            owner, [owner = owner, name = page.name] { emit owner->pageWritten(name); },
            Qt::QueuedConnection);
    }
    logPageState();
}

// [Scanner] LogFile's lines, in the words log readers know: the last error code (0: the page
// came without one) and the source's state (6: more pages may follow, 5: the run ends).
void ScanRunController::RunState::logPageState()
{
    if (!logFile)
        return;
    (void)log->write(u"EZTwain Last ErrorCode: 0"_s);
    (void)log->write(u"Twain State: %1"_s.arg(feeder ? 6 : 5));
}

} // namespace vellix::scan
