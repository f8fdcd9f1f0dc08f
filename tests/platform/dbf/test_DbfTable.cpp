/*
 * Drives DbfTable through its public calls and checks what it stores, reads and refuses. Each test
 * builds the file with the fixture's makeTable and opens DbfTable objects on it through setUp.
 * Values are set between append or edit and post, then read back, often through a fresh object, so
 * the checks cover what reached the file. Later tests hold one file through two objects to check
 * open modes, locking and how shared posts merge, and use a file size limit or a lock held by the
 * test to make a post fail.
 */
#include "platform/dbf/DbfTable.h"

#include "tests/platform/dbf/DbfTableFixture.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace vellix::dbf;
using namespace vellix::dbf::test;

namespace {

// Holds one record's values for the round trip. A nullopt qty leaves QTY blank, and amt is a whole
// number written to AMT, which has 2 decimals.
struct Row
{
    QString name;
    std::optional<qint64> qty;
    qint64 amt;
    std::optional<bool> flag; // nullopt: left blank
    QDate when;
};

TEST_F(DbfTableTest, RoundTripsEveryType)
{
    // The rows cover Latin-1 letters beyond ASCII, a February 29, leading blanks and a null date.
    // They also cover values that fill each width: 10 characters in NAME, -99999 and 999999 in
    // QTY's 6, -9999.00 and 99999.00 in AMT's 8, and years 1 and 9999.
    const QList<Row> rows = {
        {u"Zoë Å ÿ"_s, 42, 12, true, QDate(2024, 2, 29)},
        {u"  lead"_s, -99999, -9999, false, QDate()},
        {u"exactly10!"_s, 999999, 99999, std::nullopt, QDate(1, 1, 1)},
        {QString(), std::nullopt, 0, true, QDate(9999, 12, 31)},
    };
    makeTable();
    {
        DbfTable t;
        setUp(t);
        ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
        for (const Row &r : rows) {
            ASSERT_TRUE(t.append().ok());
            ASSERT_TRUE(t.setString(u"NAME", r.name).ok());
            // Fields not set on an appended record stay blank, which isBlank checks below.
            if (r.qty) {
                ASSERT_TRUE(t.setInteger(u"QTY", *r.qty).ok());
            }
            ASSERT_TRUE(t.setInteger(u"amt", r.amt).ok()) << "field names ignore case";
            if (r.flag) {
                ASSERT_TRUE(t.setBool(u"FLAG", *r.flag).ok());
            }
            ASSERT_TRUE(t.setDate(u"WHEN", r.when).ok());
            ASSERT_TRUE(t.post().ok());
        }
    }
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Shared).ok());
    ASSERT_EQ(t.recordCount(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Record numbers count from 1.
        ASSERT_TRUE(t.goTo(i + 1).ok());
        Outcome o;
        EXPECT_EQ(t.asString(u"NAME", &o), rows[i].name);
        EXPECT_TRUE(o.ok());
        // A blank number reads as 0 and a blank logical as false, so isBlank is the only way to
        // tell them from written values.
        EXPECT_EQ(t.asInteger(u"QTY"), rows[i].qty.value_or(0));
        EXPECT_EQ(t.isBlank(u"QTY"), !rows[i].qty.has_value());
        EXPECT_EQ(t.asInteger(u"AMT"), rows[i].amt);
        EXPECT_EQ(t.asBool(u"FLAG"), rows[i].flag.value_or(false));
        EXPECT_EQ(t.isBlank(u"FLAG"), !rows[i].flag.has_value());
        EXPECT_EQ(t.asDate(u"WHEN"), rows[i].when);
        EXPECT_FALSE(t.isDeleted());
    }
    ASSERT_TRUE(t.goTo(1).ok());
    // asString of a numeric field returns the stored text, so AMT's 2 decimals show: 12 reads as
    // 12.00.
    EXPECT_EQ(t.asString(u"AMT"), u"12.00"_s) << "decimals are written";
}

TEST_F(DbfTableTest, RefusedValuesChangeNothing)
{
    makeTable({u"keep"_s});
    const QByteArray before = fileBytes(path());
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    ASSERT_TRUE(t.edit().ok());

    // NAME is 10 wide. Eleven characters are refused, and the message names both the field and its
    // width.
    Outcome o = t.setString(u"NAME", u"elevenchars"_s);
    EXPECT_EQ(o.status, Status::TooLong);
    EXPECT_TRUE(o.message.contains(u"NAME"_s) && o.message.contains(u"10"_s))
        << o.message.toStdString();
    // The euro sign has no Latin-1 code, so the text is refused even though it is short enough.
    EXPECT_EQ(t.setString(u"NAME", u"naïve €"_s).status, Status::NotLatin1);
    // Widths are counted in characters, sign included: 1000000 and -100000 are 7 characters, one
    // more than QTY's 6.
    EXPECT_EQ(t.setInteger(u"QTY", 1000000).status, Status::OutOfRange);
    EXPECT_EQ(t.setInteger(u"QTY", -100000).status, Status::OutOfRange);
    EXPECT_EQ(t.setInteger(u"AMT", 100000).status, Status::OutOfRange) << "100000.00 is 9 wide";
    // The round trip above accepts 9999-12-31, while year 10000 is refused.
    EXPECT_EQ(t.setDate(u"WHEN", QDate(10000, 1, 1)).status, Status::OutOfRange);
    EXPECT_EQ(t.setString(u"QTY", u"1"_s).status, Status::TypeMismatch);
    EXPECT_EQ(t.setBool(u"NAME", true).status, Status::TypeMismatch);
    // setValue parses texts for fields that are not character fields, so a word for a number and
    // an impossible date both give TypeMismatch.
    EXPECT_EQ(t.setValue(u"QTY", u"two"_s).status, Status::TypeMismatch);
    EXPECT_EQ(t.setValue(u"WHEN", u"2024-02-30"_s).status, Status::TypeMismatch);
    EXPECT_EQ(t.setValue(u"NAME", u"elevenchars"_s).status, Status::TooLong);
    EXPECT_EQ(t.asString(u"NAME"), u"keep"_s) << "the pending record is untouched";
    t.cancel();
    t.close();
    // After cancel and close the file must match its old bytes exactly, so none of the refused
    // sets reached it.
    EXPECT_EQ(fileBytes(path()), before);
}

TEST_F(DbfTableTest, UnknownFieldsAndWrongStatesAreResults)
{
    makeTable({u"a"_s});
    DbfTable t;
    setUp(t);
    Outcome o;
    t.asString(u"NAME", &o);
    EXPECT_EQ(o.status, Status::NotOpen);
    EXPECT_EQ(t.post().status, Status::NotOpen);

    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    // An unknown field reads as an empty string, and the message names the field.
    EXPECT_EQ(t.asString(u"NOPE", &o), QString());
    EXPECT_EQ(o.status, Status::UnknownField);
    EXPECT_TRUE(o.message.contains(u"NOPE"_s));
    t.asDate(u"NAME", &o);
    EXPECT_EQ(o.status, Status::TypeMismatch);
    // Setters and post need append or edit first; in browse they report NotEditing.
    EXPECT_EQ(t.setString(u"NAME", u"x"_s).status, Status::NotEditing);
    EXPECT_EQ(t.post().status, Status::NotEditing);
    EXPECT_EQ(t.locate({{u"NOPE"_s, 1}}).status, Status::UnknownField);
    ASSERT_TRUE(t.edit().ok());
    EXPECT_EQ(t.setString(u"NOPE", u"x"_s).status, Status::UnknownField);
    // While an edit is pending, moving and a second edit report Editing. The folder cannot change
    // while the table is open.
    EXPECT_EQ(t.next().status, Status::Editing);
    EXPECT_EQ(t.edit().status, Status::Editing);
    EXPECT_EQ(t.setFolder(u"/elsewhere"_s).status, Status::IsOpen);
}

TEST_F(DbfTableTest, MovesAndLocatesLikeADataset)
{
    makeTable();
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    // An empty table is at both bof and eof, with record number 0 and nothing to edit.
    EXPECT_TRUE(t.bof() && t.eof());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(t.edit().status, Status::NoRecord);

    // Two names differ only in case and share QTY 2. This lets the locate checks below tell
    // case-sensitive from case-insensitive matching and pick a record by a second field.
    const QList<std::tuple<QString, qint64, QDate>> rows = {
        {u"Alpha"_s, 1, QDate(2020, 1, 2)},
        {u"beta"_s, 2, QDate()},
        {u"Beta"_s, 2, QDate(2021, 3, 4)},
    };
    for (const auto &[name, qty, when] : rows) {
        ASSERT_TRUE(t.append().ok());
        ASSERT_TRUE(t.setString(u"NAME", name).ok());
        ASSERT_TRUE(t.setInteger(u"QTY", qty).ok());
        ASSERT_TRUE(t.setDate(u"WHEN", when).ok());
        ASSERT_TRUE(t.post().ok());
        EXPECT_EQ(t.recNo(), t.recordCount()) << "an appended record becomes current";
    }

    ASSERT_TRUE(t.first().ok());
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    QStringList seen;
    // Starting from first, eof turns true when next is called on the last record, so this loop
    // reads all three.
    while (!t.eof()) {
        seen << t.asString(u"NAME");
        ASSERT_TRUE(t.next().ok());
    }
    EXPECT_EQ(seen, (QStringList {u"Alpha"_s, u"beta"_s, u"Beta"_s}));
    EXPECT_EQ(t.recNo(), 3) << "next past the end stays on the last record";
    ASSERT_TRUE(t.prior().ok());
    ASSERT_TRUE(t.prior().ok());
    // Three priors from record 3 go to 2, then to 1, then try to step before the first, which
    // leaves recNo at 1 and sets bof.
    ASSERT_TRUE(t.prior().ok());
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_TRUE(t.bof());
    ASSERT_TRUE(t.last().ok());
    // last sets eof at once, so a loop on !eof started here would read nothing.
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(t.goTo(0).status, Status::NoRecord);
    EXPECT_EQ(t.goTo(4).status, Status::NoRecord);

    ASSERT_TRUE(t.goTo(1).ok());
    EXPECT_EQ(t.locate({{u"NAME"_s, u"BETA"_s}}).status, Status::NotFound);
    EXPECT_EQ(t.recNo(), 1) << "a failed locate does not move";
    ASSERT_TRUE(t.locate({{u"NAME"_s, u"Beta"_s}}).ok());
    EXPECT_EQ(t.recNo(), 3);
    // Locate searches from the first record, not from the current one: standing on 3, the
    // case-insensitive search finds beta at 2.
    ASSERT_TRUE(t.locate({{u"name"_s, u"BETA"_s}}, Qt::CaseInsensitive).ok());
    EXPECT_EQ(t.recNo(), 2);
    // Every pair in the list must match the same record.
    ASSERT_TRUE(t.locate({{u"QTY"_s, 2}, {u"WHEN"_s, QDate(2021, 3, 4)}}).ok());
    EXPECT_EQ(t.recNo(), 3);
    ASSERT_TRUE(t.locate({{u"QTY"_s, 2}, {u"WHEN"_s, QDate()}}).ok());
    EXPECT_EQ(t.recNo(), 2) << "a null date finds a blank one";
    // A value that cannot be taken as the field's type is refused with TypeMismatch rather than
    // reported as NotFound.
    EXPECT_EQ(t.locate({{u"QTY"_s, u"two"_s}}).status, Status::TypeMismatch);
}

TEST_F(DbfTableTest, ValuesReadAndSetAsTheirFieldsType)
{
    makeTable();
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    ASSERT_TRUE(t.append().ok());
    // Each value is given in the QVariant type that value returns: qint64 for both numeric fields,
    // AMT with its decimals included.
    const QList<std::pair<const char16_t *, QVariant>> values = {
        {u"NAME", u"Ann"_s},
        {u"QTY", qint64(-12)},
        {u"AMT", qint64(3)},
        {u"FLAG", true},
        {u"WHEN", QDate(2024, 2, 29)},
    };
    for (const auto &[field, value] : values)
        ASSERT_TRUE(t.setValue(field, value).ok()) << QString::fromUtf16(field).toStdString();
    ASSERT_TRUE(t.post().ok());
    for (const auto &[field, value] : values)
        EXPECT_EQ(t.value(field), value) << QString::fromUtf16(field).toStdString();

    ASSERT_TRUE(t.edit().ok());
    for (const auto &[field, value] : values)
        ASSERT_TRUE(t.setValue(field, QVariant()).ok()) << "an invalid value blanks the field";
    ASSERT_TRUE(t.post().ok());
    for (const auto &[field, value] : values)
        EXPECT_TRUE(t.isBlank(field)) << QString::fromUtf16(field).toStdString();
    // Blank fields read back as a null date and a zero qint64, not as invalid QVariants.
    EXPECT_EQ(t.value(u"WHEN"), QVariant(QDate()));
    EXPECT_EQ(t.value(u"QTY"), QVariant(qint64(0)));
}

TEST_F(DbfTableTest, DeletionMarkStaysWhereItIsAndMergesLikeAField)
{
    makeTable({u"keep"_s, u"drop"_s});
    // a and b both hold the file shared, and b starts an edit of record 2 before a marks that
    // record deleted.
    DbfTable a, b;
    setUp(a);
    setUp(b);
    ASSERT_TRUE(a.open(OpenMode::Shared).ok());
    ASSERT_TRUE(b.open(OpenMode::Shared).ok());
    ASSERT_TRUE(b.goTo(2).ok());
    ASSERT_TRUE(b.edit().ok());
    ASSERT_TRUE(b.setInteger(u"QTY", 5).ok());

    ASSERT_TRUE(a.goTo(2).ok());
    // markDeleted writes at once without entering edit, leaving a in Browse.
    ASSERT_TRUE(a.markDeleted().ok());
    EXPECT_TRUE(a.isDeleted());
    EXPECT_EQ(a.state(), DbfTable::State::Browse);
    ASSERT_TRUE(b.post().ok()) << "an edit of a field made before the mark keeps the mark";
    // Marking an already marked record reports Ok, while a pending edit makes markDeleted report
    // Editing.
    EXPECT_EQ(b.markDeleted().status, Status::Ok);
    ASSERT_TRUE(b.edit().ok());
    EXPECT_EQ(b.markDeleted().status, Status::Editing);
    b.cancel();

    DbfTable r;
    setUp(r);
    ASSERT_TRUE(r.open(OpenMode::Shared).ok());
    ASSERT_EQ(r.recordCount(), 2) << "the record stays in its place";
    ASSERT_TRUE(r.goTo(2).ok());
    EXPECT_TRUE(r.isDeleted());
    EXPECT_EQ(r.asInteger(u"QTY"), 5);
    EXPECT_EQ(r.asString(u"NAME"), u"drop"_s);
    ASSERT_TRUE(r.goTo(1).ok());
    EXPECT_FALSE(r.isDeleted());
}

TEST_F(DbfTableTest, FailedWriteKeepsTheOldFileAndThePendingEdit)
{
    makeTable({u"old"_s});
    const QByteArray before = fileBytes(path());
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    ASSERT_TRUE(t.edit().ok());
    ASSERT_TRUE(t.setString(u"NAME", u"new"_s).ok());

    // A file size limit makes every write fail, as a full disk would.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const Outcome failed = t.post();
    // The limit and the handler are put back right after the post, before any check that could
    // return early, so later writes in this process are not limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(failed.status, Status::IoError);
    EXPECT_FALSE(failed.message.isEmpty());
    // The failed post leaves the file as it was and the table still in Edit, so the same post can
    // be retried.
    EXPECT_EQ(fileBytes(path()), before);
    EXPECT_EQ(t.state(), DbfTable::State::Edit);
    ASSERT_TRUE(t.post().ok()) << "the pending edit can still be posted";
    t.close();
    DbfTable r;
    setUp(r);
    ASSERT_TRUE(r.open(OpenMode::Shared).ok());
    EXPECT_EQ(r.asString(u"NAME"), u"new"_s);
}

TEST_F(DbfTableTest, OpenModesExcludeEachOtherWithinOneProcess)
{
    makeTable({u"x"_s});
    DbfTable a, b, c;
    setUp(a);
    setUp(b);
    setUp(c);
    ASSERT_TRUE(a.open(OpenMode::Exclusive).ok());
    const OpenOutcome second = b.open(OpenMode::Exclusive);
    // One Exclusive holder keeps out a second holder of either mode, even within one process.
    EXPECT_EQ(second.result, OpenResult::InUse);
    EXPECT_TRUE(second.message.contains(u"in use"_s)) << second.message.toStdString();
    EXPECT_EQ(b.open(OpenMode::Shared).result, OpenResult::InUse);
    a.close();

    ASSERT_TRUE(b.open(OpenMode::Shared).ok());
    ASSERT_TRUE(c.open(OpenMode::Shared).ok());
    // Shared holders in turn keep out Exclusive opens and create. Once all are closed, create
    // reports Exists because the file is still there.
    EXPECT_EQ(a.open(OpenMode::Exclusive).result, OpenResult::InUse);
    EXPECT_EQ(a.create().status, Status::InUse);
    b.close();
    c.close();
    ASSERT_TRUE(a.open(OpenMode::Exclusive).ok());
    a.close();
    EXPECT_EQ(a.create().status, Status::Exists);
}

TEST_F(DbfTableTest, SharedHoldersDoNotLoseEachOthersChanges)
{
    makeTable({u"first"_s});
    DbfTable a, b;
    setUp(a);
    setUp(b);
    ASSERT_TRUE(a.open(OpenMode::Shared).ok());
    ASSERT_TRUE(b.open(OpenMode::Shared).ok());

    // Both append from the same stale view of one record.
    ASSERT_TRUE(a.append().ok());
    ASSERT_TRUE(a.setString(u"NAME", u"from a"_s).ok());
    ASSERT_TRUE(a.post().ok());
    ASSERT_TRUE(b.append().ok());
    ASSERT_TRUE(b.setString(u"NAME", u"from b"_s).ok());
    ASSERT_TRUE(b.post().ok());
    // b's view held one record, yet its append lands at 3 after a's, so an append goes to the
    // file's current end.
    EXPECT_EQ(b.recNo(), 3);

    // Both edit record 1, each one field, from views taken before either post.
    ASSERT_TRUE(a.goTo(1).ok());
    ASSERT_TRUE(b.goTo(1).ok());
    ASSERT_TRUE(a.edit().ok());
    ASSERT_TRUE(b.edit().ok());
    ASSERT_TRUE(a.setInteger(u"QTY", 7).ok());
    ASSERT_TRUE(b.setBool(u"FLAG", true).ok());
    ASSERT_TRUE(a.post().ok());
    // Each post keeps the field the other holder changed, so a's QTY and b's FLAG both end up in
    // record 1.
    ASSERT_TRUE(b.post().ok());

    ASSERT_TRUE(a.first().ok()) << "first() re-reads a shared table";
    ASSERT_EQ(a.recordCount(), 3);
    EXPECT_EQ(a.asInteger(u"QTY"), 7);
    EXPECT_TRUE(a.asBool(u"FLAG"));
    QStringList names;
    for (; !a.eof(); (void)a.next())
        names << a.asString(u"NAME");
    EXPECT_EQ(names, (QStringList {u"first"_s, u"from a"_s, u"from b"_s}));
}

TEST_F(DbfTableTest, SharedPostReportsBusyWhileTheWriteLockIsHeld)
{
    makeTable({u"x"_s});
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Shared).ok());
    const QByteArray before = fileBytes(path());

    // Another holder in the middle of its post holds byte 1 of the lock file.
    const QByteArray lockPath = (path() + u".lck"_s).toLocal8Bit();
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 1;
    fl.l_len = 1;
    // An open-file-description lock conflicts with locks taken through other opens in the same
    // process, which a classic fcntl record lock would not. F_OFD_SETLK does not wait.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);

    ASSERT_TRUE(t.append().ok());
    ASSERT_TRUE(t.setString(u"NAME", u"late"_s).ok());
    const Outcome busy = t.post();
    // The post reports Busy while the lock is held, and leaves the file and the pending record as
    // they were.
    EXPECT_EQ(busy.status, Status::Busy);
    EXPECT_TRUE(busy.message.contains(u"busy"_s));
    EXPECT_EQ(fileBytes(path()), before);

    ::close(fd);
    // Closing the descriptor drops the lock, and the record kept from the busy post is then
    // written.
    ASSERT_TRUE(t.post().ok());
    EXPECT_EQ(t.recordCount(), 2);
}

} // namespace
