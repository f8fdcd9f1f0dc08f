#pragma once

// A batch window on a fresh program folder, with scripted answers and a status bar that
// records what the window shows in it.

#include "app/LoginState.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
#include "platform/ui/ScriptedPrompter.h"
#include "scan/BatchStore.h"
#include "scan/BatchWindowFrame.h"
#include "scan/ScanAndUpload1.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vellix::test {

class RecordingFrame : public scan::BatchWindowFrame
{
public:
    void setStatusText(int panel, const QString &text) override
    {
        panels[panel] = text;
        history[panel] << text;
    }
    QString statusText(int panel) const override { return panels.value(panel); }
    void clearStatus() override
    {
        panels.clear();
        ++cleared;
    }
    void paintStatusPanel(int panel) override { painted << panel; }

    QMap<int, QString> panels;
    QList<int> painted;
    QMap<int, QStringList> history;
    int cleared = 0;
};

class BatchWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.ProgramFolder = home.path();
        state.ProgramFolderWritable = true;
        frame = std::make_shared<RecordingFrame>();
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
        IniFile ini(QDir(home.path()).filePath(QStringLiteral("Vellix.ini")));
        ASSERT_TRUE(ini.writeString(QStringLiteral("Scanner"), QStringLiteral("Scanner"), scanner));
        ASSERT_TRUE(ini.writeString(QStringLiteral("Scanner"), QStringLiteral("PaperSize"), paper));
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
        window = std::make_unique<scan::TScanAndUpload>(
            scan::TScanAndUpload::Deps {state, dm10, prompter, frame});
        return window->FormCreate();
    }

    // Shows the window and lets its first showing run, to the scanner's answers.
    void show()
    {
        window->resize(1280, 900);
        window->show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        waitForScanner();
    }

    // The scanner list and capabilities are read off the window's thread.
    void waitForScanner()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->scannerBusy(); }, 120000));
    }

    TempHome home;
    LoginState state;
    Tdm10 dm10;
    ScriptedPrompter prompter;
    std::shared_ptr<RecordingFrame> frame;
    std::unique_ptr<scan::TScanAndUpload> window;
};

} // namespace vellix::test
