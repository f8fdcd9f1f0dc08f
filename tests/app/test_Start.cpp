#include "data/SettingsTables.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::test;

namespace {

constexpr int ExitStartFailed = 2;

QString configPath(const TempHome &home)
{
    return QDir(home.path()).filePath(u"Config3.DBF"_s);
}

// A plain dBase III table with one character field and one record, as any other program writes.
QByteArray plainDbase()
{
    QByteArray header(32, '\0');
    header[0] = 0x03;
    header[1] = 124;
    header[2] = 1;
    header[3] = 1;
    qToLittleEndian<quint32>(1, header.data() + 4);
    qToLittleEndian<quint16>(32 + 32 + 1, header.data() + 8);
    qToLittleEndian<quint16>(1 + 10, header.data() + 10);
    QByteArray field(32, '\0');
    field.replace(0, 7, "CONFIG1");
    field[11] = 'C';
    field[16] = 10;
    return header + field + '\r' + QByteArray(" localhost ") + char(0x1A);
}

// A table of the settings layout written by this program's table code under a key.
void writeTable(const QString &folder, const QByteArray &key, bool withRow)
{
    dbf::DbfTable t;
    ASSERT_TRUE(t.setFolder(folder).ok());
    ASSERT_TRUE(t.setFileName(QString(ConfigTable::FileName)).ok());
    ASSERT_TRUE(t.setKey(key).ok());
    ASSERT_TRUE(t.setFields(ConfigTable::schema()).ok());
    ASSERT_TRUE(t.create().ok());
    if (withRow) {
        ASSERT_TRUE(t.open(dbf::OpenMode::Exclusive).ok());
        ASSERT_TRUE(t.append().ok());
        ASSERT_TRUE(t.post().ok());
        t.close();
    }
}

} // namespace

// The client starts headless in a given program folder, shows its main window and can
// picture it: what scripts/demo --check relies on.
TEST(Start, ShowsMainWindowAndSavesScreenshot)
{
    TempHome home;
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    const QString shot = home.file(u"shot.png"_s);
    QString err;
    const int rc = runProgram(
        vellixExe(), {u"--home"_s, home.path(), u"--screenshot"_s, shot}, nullptr, &err);
    ASSERT_EQ(rc, 0) << err.toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 200);
    EXPECT_GT(image.height(), 200);
    // The first start wrote the settings file's defaults into the writable folder.
    EXPECT_TRUE(QFile::exists(home.file(u"Vellix.ini"_s)));
}

// The scanning kit's libraries, libpq, Qt Network, libcurl and Hunspell load when they are
// used, not with every start (they come with the task modules, the database driver and the
// spell module).
TEST(Start, ProgramLoadsNoneOfTheTaskLibraries)
{
    QString out;
    QString err;
    ASSERT_EQ(runProgram(u"ldd"_s, {vellixExe()}, &out, &err), 0) << err.toStdString();
    ASSERT_TRUE(out.contains(u"libQt6Widgets"_s)) << out.toStdString();
    for (const char *library : {"libtesseract", "liblept", "libsane", "libtiff", "libpq",
             "libQt6Network", "libcurl", "libhunspell"})
        EXPECT_FALSE(out.contains(QLatin1String(library))) << library;
}

// The OCR engine's OpenMP threads are limited to one unless the user set a limit. The OpenMP
// runtime shows the limit it took when it is loaded (OMP_DISPLAY_ENV), which in the program is
// before main: the last showing is the one of the program that goes on.
TEST(Start, OcrThreadsAreLimitedUnlessTheUserSetALimit)
{
    struct Case
    {
        QString set; // empty: not set
        bool spareEntry; // the environment has an entry the start may lend to the limit
        QString taken;
        int starts; // how often the OpenMP runtime came up: 2 when the program started again
    };
    for (const Case &c :
        {Case {{}, true, u"1"_s, 1}, Case {{}, false, u"1"_s, 2}, Case {u"3"_s, true, u"3"_s, 1}}) {
        SCOPED_TRACE(c.taken.toStdString() + (c.spareEntry ? " spare" : " no spare"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"OMP_THREAD_LIMIT"_s);
        for (const QString &name : {u"_"_s, u"SHLVL"_s, u"OLDPWD"_s})
            env.remove(name);
        if (c.spareEntry)
            env.insert(u"SHLVL"_s, u"1"_s);
        if (!c.set.isEmpty())
            env.insert(u"OMP_THREAD_LIMIT"_s, c.set);
        env.insert(u"OMP_DISPLAY_ENV"_s, u"true"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(vellixExe(), {u"--help"_s});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0);
        const QString shown = QString::fromLocal8Bit(program.readAllStandardError());
        const QString setting = u"OMP_THREAD_LIMIT = '"_s;
        EXPECT_EQ(shown.count(setting), c.starts) << shown.toStdString();
        const qsizetype last = shown.lastIndexOf(setting);
        ASSERT_GE(last, 0) << shown.toStdString();
        EXPECT_EQ(shown.mid(last + setting.size()).section(u'\'', 0, 0).toStdString(),
            c.taken.toStdString())
            << shown.toStdString();
    }
}

// A settings table the program cannot use ends the start with a message saying why, not with a
// crash report.
TEST(Start, UnusableSettingsTableEndsTheStartWithAMessage)
{
    struct Case
    {
        const char *what;
        std::function<void(const TempHome &)> prepare;
        const char *expected;
    };
    const Case cases[] = {
        {"missing", [](const TempHome &) {}, "is missing"},
        {"plain dBase",
            [](const TempHome &home) {
                QFile f(configPath(home));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(plainDbase());
            },
            "was not written for this program"},
        {"another key",
            [](const TempHome &home) {
                writeTable(home.path(), QByteArrayLiteral("0123456789abcdef"), true);
            },
            "was not written for this program"},
        {"no row", [](const TempHome &home) { writeTable(home.path(), tableKey(), false); },
            "holds no settings"},
    };
    for (const Case &c : cases) {
        TempHome home;
        c.prepare(home);
        const QString shot = home.file(u"shot.png"_s);
        QString err;
        const int rc = runProgram(
            vellixExe(), {u"--home"_s, home.path(), u"--screenshot"_s, shot}, nullptr, &err);
        EXPECT_EQ(rc, ExitStartFailed) << c.what << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.expected))) << c.what << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(u"The program cannot start."_s)) << c.what;
        EXPECT_FALSE(QFile::exists(shot)) << c.what;
        EXPECT_FALSE(QFile::exists(home.file(u"ExceptionReport.txt"_s))) << c.what;
        // A refused start leaves the folder as it was: only what the case laid down.
        QStringList left
            = QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The table's lock file lives beside the table for good, as every table's does.
        left.removeAll(QString(ConfigTable::FileName));
        left.removeAll(QString(ConfigTable::FileName) + u".lck"_s);
        EXPECT_TRUE(left.isEmpty()) << c.what << ": " << left.join(u' ').toStdString();
    }
}

// A second start while the first one holds the settings table.
TEST(Start, SecondInstanceEndsWithAMessage)
{
    TempHome home;
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    ConfigTable first;
    first.pointAt(home.path());
    ASSERT_TRUE(first.open().ok());
    QString err;
    const int rc = runProgram(vellixExe(),
        {u"--home"_s, home.path(), u"--screenshot"_s, home.file(u"shot.png"_s)}, nullptr, &err);
    EXPECT_EQ(rc, ExitStartFailed) << err.toStdString();
    EXPECT_TRUE(err.contains(u"may already be running"_s)) << err.toStdString();
}
