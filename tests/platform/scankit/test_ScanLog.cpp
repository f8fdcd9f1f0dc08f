/*
 * Checks ScanLog. While disabled it creates nothing. Once enabled it writes timestamped lines into
 * a ScanLog2 folder. When the file reaches kMaxFileBytes it moves to ScanLog.old.txt and a fresh
 * file is started. If the folder cannot be created, write reports WriteFailed.
 */
#include "platform/scankit/ScanLog.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix::scankit;
using namespace vellix::test;

namespace {

QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The final newline leaves an empty last element, which is dropped.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(ScanLog, WritesDatedLinesIntoScanLog2OnlyWhenOn)
{
    TempHome home;
    ScanLog log(home.path());
    EXPECT_EQ(log.folder(), QDir(home.path()).filePath(u"ScanLog2"_s));

    EXPECT_TRUE(log.write(u"not written"_s).ok());
    EXPECT_FALSE(QDir(log.folder()).exists()) << "a log that is off touches nothing";

    log.setEnabled(true);
    ASSERT_TRUE(log.write(u"Scanner state: 6"_s).ok());
    ASSERT_TRUE(log.write(u"two\r\nlines"_s).ok());
    const QStringList lines = logLines(log.filePath());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String(" Scanner state: 6")));
    EXPECT_TRUE(lines[0].contains(
        QRegularExpression(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} "_s)));
    // The carriage return and the line feed each become a space, which keeps the entry on one
    // line.
    EXPECT_TRUE(lines[1].endsWith(QLatin1String(" two  lines")));
}

TEST(ScanLog, KeepsOneOlderFileWhenFull)
{
    TempHome home;
    ScanLog log(home.path());
    log.setEnabled(true);
    ASSERT_TRUE(log.write(u"first"_s).ok());
    QFile file(log.filePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Grows the file to exactly the limit, so the next write has to turn it over.
    ASSERT_TRUE(file.resize(ScanLog::kMaxFileBytes));
    file.close();

    ASSERT_TRUE(log.write(u"after the turn"_s).ok());
    const QStringList lines = logLines(log.filePath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("after the turn")));
    EXPECT_EQ(QFileInfo(QDir(log.folder()).filePath(u"ScanLog.old.txt"_s)).size(),
        ScanLog::kMaxFileBytes);
}

TEST(ScanLog, ReportsAFolderItCannotCreate)
{
    TempHome home;
    QFile blocker(home.file(u"file-not-folder"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The given folder is an ordinary file, so the ScanLog2 folder cannot be created beneath it.
    ScanLog log(blocker.fileName());
    log.setEnabled(true);
    EXPECT_EQ(log.write(u"line"_s).status, ImageStatus::WriteFailed);
}
