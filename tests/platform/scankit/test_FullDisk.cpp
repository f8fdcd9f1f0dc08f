/*
 * Checks that the Group 4 TIFF writer and both kinds of PDF book report failure on a full disk and
 * leave nothing behind. The public test starts the disabled child test through runChildOnFullDisk,
 * giving it a folder under a temporary home and "64k" as the room, and skips when the child cannot
 * be run at all. The child first writes a small older file, then tries the TIFF writer and each
 * book kind with a large page. It passes only when every attempt fails and the folder still holds
 * just the older file, byte for byte.
 */
#include "PageDrawing.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/PdfBook.h"
#include "platform/scankit/TiffWriter.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix::scankit;
using namespace vellix::test;

namespace {

// Written to older.pdf before any attempt, so the child can tell whether a failed book replaced or
// cut short the file it was aimed at.
const QByteArray kOlder("older file");

// Random specks compress badly, so the page is larger than the full disk's room.
Bitmap noisyPage()
{
    QImage page = whiteMonoPage(1700, 2200, 200);
    auto *random = QRandomGenerator::global();
    for (int i = 0; i < 100000; ++i)
        setBlack(page, random->bounded(1700), random->bounded(2200));
    return Bitmap::fromImage(page);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // An unopenable file yields an empty array, which never equals kOlder, so a removed older file
    // also fails the check.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Child half of the full-disk test; runs only inside the private mount namespace below, on a
// tmpfs too small for a page.
TEST(FullDisk, DISABLED_Child)
{
    const QDir full(fullDiskFolder());
    ASSERT_TRUE(full.exists());
    const QString older = full.filePath(u"older.pdf"_s);
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(kOlder) == kOlder.size());
    file.close();
    const Bitmap page = noisyPage();

    EXPECT_EQ(writeG4Tiff(page, full.filePath(u"D00001.tif"_s)).status, ImageStatus::WriteFailed);
    for (PdfBook::Kind kind : {PdfBook::Kind::ImageOnly, PdfBook::Kind::Searchable}) {
        PdfBook book(kind);
        // Each step runs only if the one before succeeded, so the failure may show at begin, at
        // either addPage or at end; the test only asks that some step failed.
        ImageResult result = book.begin(older);
        if (result.ok())
            result = book.addPage(page);
        if (result.ok())
            result = book.addPage(page);
        if (result.ok())
            result = book.end();
        EXPECT_FALSE(result.ok()) << "kind " << int(kind);
    }
    // Hidden is included so that a leftover dot-named temporary file would also break the match.
    EXPECT_EQ(full.entryList(QDir::Files | QDir::Hidden), QStringList {u"older.pdf"_s});
    EXPECT_EQ(contents(older), kOlder);
}

TEST(FullDisk, WritersReportItAndLeaveNoFile)
{
    TempHome home;
    const ChildTest child
        = runChildOnFullDisk(u"FullDisk.DISABLED_Child"_s, home.file(u"full"_s), u"64k"_s);
    // A non-empty notRun means the full disk could not be set up; the test is skipped rather than
    // failed.
    if (!child.notRun.isEmpty())
        GTEST_SKIP() << child.notRun.toStdString();
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}
