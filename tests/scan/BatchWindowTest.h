#pragma once

// A batch window on a fresh program folder, with scripted answers and a status bar that
// records what the window shows in it.

#include "data/LoginState.h"
#include "data/TaskWindows.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
#include "scan/BatchStore.h"
#include "scan/ScanAndUpload1.h"
#include "tests/support/NoScanners.h"
#include "tests/support/RecordingStatusBar.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QSemaphore>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vellix::test {

using namespace Qt::StringLiterals;

// Holds the scanning thread once the run has written its nth page, until release() or the
// end of the test, so a test can look at the window while it scans.
class PageHold
{
public:
    PageHold(scan::ScanRunController &scanner, int page)
    {
        scanner.setPageObserver([page, reached = m_reached, go = m_go](int written) {
            if (written == page) {
                reached->release();
                go->acquire();
            }
        });
    }
    ~PageHold() { release(); }
    PageHold(const PageHold &) = delete;
    PageHold &operator=(const PageHold &) = delete;

    [[nodiscard]] bool waitReached(int timeoutMs)
    {
        return QTest::qWaitFor([this] { return m_reached->tryAcquire(); }, timeoutMs);
    }
    void release() { m_go->release(100); }

private:
    std::shared_ptr<QSemaphore> m_reached = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_go = std::make_shared<QSemaphore>();
};

// A control of a batch window by its design name; a name the window does not have fails the
// test.
template<class T = QWidget>
T *controlOf(const scan::TScanAndUpload &window, scan::BatchControl which)
{
    T *control = window.template control<T>(which);
    if (!control)
        ADD_FAILURE() << "no control " << int(which) << " of that kind";
    return control;
}

class BatchWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.ProgramFolder = home.path();
        state.ProgramFolderWritable = true;
    }

    void TearDown() override
    {
        if (window) {
            window->close();
            window.reset();
        }
        prompter.verifyDone();
    }

    // The scanner and paper chosen before, so the opening has no reminders to show.
    void saveScannerChoice(const QString &scanner, const QString &paper)
    {
        IniFile ini(QDir(home.path()).filePath(u"Vellix.ini"_s));
        ASSERT_TRUE(ini.writeString(u"Scanner"_s, u"Scanner"_s, scanner));
        ASSERT_TRUE(ini.writeString(u"Scanner"_s, u"PaperSize"_s, paper));
    }

    // Batches made the way an earlier run of the window would have left them.
    void seed(const std::function<void(scan::BatchStore &)> &fill)
    {
        scan::BatchStore store(home.path());
        ASSERT_TRUE(store.open().ok());
        fill(store);
        store.close();
    }

    static int addBatch(scan::BatchStore &store, const QString &name, const QString &folder = {})
    {
        int id = 0;
        EXPECT_TRUE(store.createBatch(name, QDateTime::currentDateTime(), id).ok());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(store.setBatchFolder(id, folder).ok());
        }
        return id;
    }

    // A folder under the program folder holding G4 pages with those names.
    QString pageFolder(const QString &name, const QStringList &pages)
    {
        const QString folder = QDir(home.path()).filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString &page : pages) {
            QImage image(170, 220, QImage::Format_Grayscale8);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.fillRect(20, 20, 130, 30, Qt::black);
            painter.end();
            const scankit::ImageResult written = scankit::writeG4Tiff(
                scankit::Bitmap::fromImage(image), QDir(folder).filePath(page));
            EXPECT_TRUE(written.ok()) << written.text.toStdString();
        }
        return folder;
    }

    bool open()
    {
        window = std::make_unique<scan::TScanAndUpload>(scan::TScanAndUpload::Deps {state, windows,
            dm10, prompter, &statusBar, archivePassword, postingJob, postingLookup});
        return window->FormCreate();
    }

    template<class T = QWidget>
    T *at(scan::BatchControl which) const
    {
        return controlOf<T>(*window, which);
    }
    QPushButton *button(scan::BatchControl which) const { return at<QPushButton>(which); }
    QComboBox *box(scan::BatchControl which) const { return at<QComboBox>(which); }
    QTableView *grid(scan::BatchControl which) const { return at<QTableView>(which); }
    QTabWidget &tabs() const { return *at<QTabWidget>(scan::BatchControl::PageControl1); }
    // The scanner drop-down closed on its current text, as the user leaves it.
    void closeUpScanner() const
    {
        QComboBox *scanner = box(scan::BatchControl::cbScanner);
        emit scanner->activated(scanner->currentIndex());
        waitForScanner();
    }

    // Shows the window and lets its first showing run.
    void show()
    {
        window->resize(1280, 900);
        window->show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        waitForScanner();
    }

    // The scanner list and capabilities are read off the window's thread.
    void waitForScanner() const
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->scannerBusy(); }, 120000));
    }

    TempHome home;
    LoginState state;
    TaskWindows windows;
    Tdm10 dm10;
    ScriptedPrompter prompter;
    RecordingStatusBar statusBar;
    std::function<QString()> archivePassword;
    scan::PostingJob postingJob; // none: the window's own
    scan::PostingKeyLookup postingLookup; // none: the window's own
    std::unique_ptr<scan::TScanAndUpload> window;
};

} // namespace vellix::test
