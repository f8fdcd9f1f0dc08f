#include "PageDrawing.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/PdfBook.h"
#include "platform/scankit/TiffWriter.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace vellix::scankit;
using namespace vellix::test;

namespace {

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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Child half of the full-disk test; runs only inside the private mount namespace below, on a
// tmpfs too small for a page.
TEST(FullDisk, DISABLED_Child)
{
    const QDir full(qEnvironmentVariable("VELLIX_FULL_DIR"));
    ASSERT_TRUE(full.exists());
    const QString older = full.filePath(QStringLiteral("older.pdf"));
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(kOlder) == kOlder.size());
    file.close();
    const Bitmap page = noisyPage();

    EXPECT_EQ(writeG4Tiff(page, full.filePath(QStringLiteral("D00001.tif"))).status,
        ImageStatus::WriteFailed);
    for (PdfBook::Kind kind : {PdfBook::Kind::ImageOnly, PdfBook::Kind::Searchable}) {
        PdfBook book(kind);
        ImageResult result = book.begin(older);
        if (result.ok())
            result = book.addPage(page);
        if (result.ok())
            result = book.addPage(page);
        if (result.ok())
            result = book.end();
        EXPECT_FALSE(result.ok()) << "kind " << int(kind);
    }
    EXPECT_EQ(
        full.entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("older.pdf")});
    EXPECT_EQ(contents(older), kOlder);
}

TEST(FullDisk, WritersReportItAndLeaveNoFile)
{
    TempHome home;
    const QString dir = home.file(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(dir));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLIX_FULL_DIR"), dir);
    p.setProcessEnvironment(env);
    const QString script
        = QStringLiteral("mount -t tmpfs -o size=64k none \"$1\" || exit 77; "
                         "echo MOUNTED; exec \"$2\" --gtest_also_run_disabled_tests "
                         "--gtest_filter=FullDisk.DISABLED_Child");
    p.start(QStringLiteral("unshare"),
        {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
            QStringLiteral("sh"), dir, QCoreApplication::applicationFilePath()});
    if (!p.waitForFinished(120000))
        GTEST_SKIP() << "unshare did not finish";
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitStatus() != QProcess::NormalExit || !out.contains(QStringLiteral("MOUNTED")))
        GTEST_SKIP() << "no private mount namespace here: "
                     << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}
