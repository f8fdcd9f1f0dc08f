#include "platform/scankit/ScanLog.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vellix::scankit;
using namespace vellix::test;

namespace {

QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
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
    EXPECT_EQ(log.folder(), QDir(home.path()).filePath(QStringLiteral("ScanLog2")));

    EXPECT_TRUE(log.write(QStringLiteral("not written")).ok());
    EXPECT_FALSE(QDir(log.folder()).exists()) << "a log that is off touches nothing";

    log.setEnabled(true);
    ASSERT_TRUE(log.write(QStringLiteral("Scanner state: 6")).ok());
    ASSERT_TRUE(log.write(QStringLiteral("two\r\nlines")).ok());
    const QStringList lines = logLines(log.filePath());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String(" Scanner state: 6")));
    EXPECT_TRUE(lines[0].contains(QRegularExpression(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} "))));
    EXPECT_TRUE(lines[1].endsWith(QLatin1String(" two  lines")));
}

TEST(ScanLog, KeepsOneOlderFileWhenFull)
{
    TempHome home;
    ScanLog log(home.path());
    log.setEnabled(true);
    ASSERT_TRUE(log.write(QStringLiteral("first")).ok());
    QFile file(log.filePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.resize(ScanLog::kMaxFileBytes));
    file.close();

    ASSERT_TRUE(log.write(QStringLiteral("after the turn")).ok());
    const QStringList lines = logLines(log.filePath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("after the turn")));
    EXPECT_EQ(QFileInfo(QDir(log.folder()).filePath(QStringLiteral("ScanLog.old.txt"))).size(),
        ScanLog::kMaxFileBytes);
}

TEST(ScanLog, ReportsAFolderItCannotCreate)
{
    TempHome home;
    QFile blocker(home.file(QStringLiteral("file-not-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScanLog log(blocker.fileName());
    log.setEnabled(true);
    EXPECT_EQ(log.write(QStringLiteral("line")).status, ImageStatus::WriteFailed);
}
