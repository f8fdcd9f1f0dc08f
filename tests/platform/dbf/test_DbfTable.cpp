#include "platform/dbf/DbfTable.h"

#include "tests/support/Tamper.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <openssl/evp.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace vellix::dbf;
using vellix::test::forEachChangedByte;
using vellix::test::TempHome;

namespace {

const QByteArray Key = QByteArrayLiteral("0123456789abcdef");
const QByteArray OtherKey = QByteArrayLiteral("fedcba9876543210");
const QString FileName = QStringLiteral("T.DBF");

QList<Field> sampleFields()
{
    return {Field::character(QStringLiteral("NAME"), 10), Field::numeric(QStringLiteral("QTY"), 6),
        Field::numeric(QStringLiteral("AMT"), 8, 2), Field::logical(QStringLiteral("FLAG")),
        Field::date(QStringLiteral("WHEN"))};
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A plain dBase III file made byte by byte, the way any dBase program writes one.
QByteArray plainDbase(const QList<Field> &fields, const QList<QByteArray> &records)
{
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    int recordLength = 1;
    for (const Field &f : fields)
        recordLength += f.width;
    QByteArray h(headerLength, '\0');
    h[0] = 0x03;
    h[1] = char(124);
    h[2] = 1;
    h[3] = 2;
    qToLittleEndian<quint32>(quint32(records.size()), h.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), h.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), h.data() + 10);
    for (int i = 0; i < fields.size(); ++i) {
        char *d = h.data() + 32 + 32 * i;
        const QByteArray name = fields[i].name.toLatin1();
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = "CNLD"[int(fields[i].type)];
        d[16] = char(fields[i].width);
        d[17] = char(fields[i].decimals);
    }
    h[headerLength - 1] = 0x0D;
    for (const QByteArray &r : records)
        h += ' ' + r.leftJustified(recordLength - 1, ' ', true);
    return h + '\x1A';
}

// The layout the tables had before they were authenticated: AES-128-CTR under the key itself with
// an 8-byte nonce, a 4-byte key check, no tag.
QByteArray firstLayout(
    const QList<Field> &fields, const QList<QByteArray> &records, const QByteArray &key)
{
    QByteArray f = plainDbase(fields, records);
    f[15] = 1;
    const QByteArray nonce = QByteArrayLiteral("\x11\x22\x33\x44\x55\x66\x77\x88");
    f.replace(16, 8, nonce);
    const int headerLength = qFromLittleEndian<quint16>(f.constData() + 8);
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto cipher = [&](const EVP_CIPHER *c, const QByteArray &iv, const QByteArray &in) {
        QByteArray out(in.size() + 16, '\0');
        int len = 0;
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, c, nullptr, k,
            reinterpret_cast<const unsigned char *>(iv.isEmpty() ? nullptr : iv.constData()));
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &len,
            reinterpret_cast<const unsigned char *>(in.constData()), int(in.size()));
        EVP_CIPHER_CTX_free(ctx);
        return out.left(len);
    };
    f.replace(24, 4, cipher(EVP_aes_128_ecb(), {}, nonce + "VXKCHECK").left(4));
    const QByteArray area = f.mid(headerLength, f.size() - headerLength - 1);
    f.replace(
        headerLength, area.size(), cipher(EVP_aes_128_ctr(), nonce + QByteArray(8, '\0'), area));
    return f;
}

constexpr int HeaderLength = 32 + 32 * 5 + 1;
constexpr int RecordLength = 1 + 10 + 6 + 8 + 1 + 8;
constexpr int TagSize = 16;

int modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class DbfTableTest : public ::testing::Test
{
protected:
    TempHome home;

    QString path() const { return home.file(FileName); }

    void setUp(DbfTable &t, const QByteArray &key = Key)
    {
        ASSERT_TRUE(t.setFolder(home.path()).ok());
        ASSERT_TRUE(t.setFileName(FileName).ok());
        ASSERT_TRUE(t.setKey(key).ok());
        ASSERT_TRUE(t.setFields(sampleFields()).ok());
    }

    void makeTable(const QList<QString> &names = {})
    {
        DbfTable t;
        setUp(t);
        ASSERT_TRUE(t.create().ok());
        ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
        for (const QString &n : names) {
            ASSERT_TRUE(t.append().ok());
            ASSERT_TRUE(t.setString(u"NAME", n).ok());
            ASSERT_TRUE(t.post().ok());
        }
        t.close();
    }
};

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
    const QList<Row> rows = {
        {QStringLiteral("Zoë Å ÿ"), 42, 12, true, QDate(2024, 2, 29)},
        {QStringLiteral("  lead"), -99999, -9999, false, QDate()},
        {QStringLiteral("exactly10!"), 999999, 99999, std::nullopt, QDate(1, 1, 1)},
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
        ASSERT_TRUE(t.goTo(i + 1).ok());
        Outcome o;
        EXPECT_EQ(t.asString(u"NAME", &o), rows[i].name);
        EXPECT_TRUE(o.ok());
        EXPECT_EQ(t.asInteger(u"QTY"), rows[i].qty.value_or(0));
        EXPECT_EQ(t.isBlank(u"QTY"), !rows[i].qty.has_value());
        EXPECT_EQ(t.asInteger(u"AMT"), rows[i].amt);
        EXPECT_EQ(t.asBool(u"FLAG"), rows[i].flag.value_or(false));
        EXPECT_EQ(t.isBlank(u"FLAG"), !rows[i].flag.has_value());
        EXPECT_EQ(t.asDate(u"WHEN"), rows[i].when);
        EXPECT_FALSE(t.isDeleted());
    }
    ASSERT_TRUE(t.goTo(1).ok());
    EXPECT_EQ(t.asString(u"AMT"), QStringLiteral("12.00")) << "decimals are written";
}

TEST_F(DbfTableTest, FileIsDbaseThreeWithAnEncipheredRecordArea)
{
    makeTable({QStringLiteral("PLAINVALUE"), QStringLiteral("second")});
    const QByteArray b = fileBytes(path());
    ASSERT_EQ(b.size(), HeaderLength + 2 * RecordLength + TagSize + 1);
    EXPECT_EQ(b[0], 0x03);
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + 4), 2u);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 8), HeaderLength);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 10), RecordLength);
    EXPECT_EQ(b[12], 2) << "the layout of the file";
    EXPECT_EQ(b[15], 1) << "the dBase encrypted flag";
    const char *types = "CNNLD";
    const int widths[] = {10, 6, 8, 1, 8};
    for (int i = 0; i < 5; ++i) {
        const char *d = b.constData() + 32 + 32 * i;
        EXPECT_EQ(QLatin1String(d), sampleFields()[i].name);
        EXPECT_EQ(d[11], types[i]);
        EXPECT_EQ(d[16], widths[i]);
    }
    EXPECT_EQ(b[32 + 32 * 4 + 17], 0) << "WHEN";
    EXPECT_EQ(b[32 + 32 * 2 + 17], 2) << "AMT decimals";
    EXPECT_EQ(b[HeaderLength - 1], 0x0D);
    EXPECT_EQ(b.back(), 0x1A);
    EXPECT_FALSE(b.contains("PLAINVALUE"));
    EXPECT_FALSE(b.contains("second"));

    // Every write draws a fresh nonce, so the same records never encipher the same way twice.
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    ASSERT_TRUE(t.edit().ok());
    ASSERT_TRUE(t.post().ok());
    t.close();
    const QByteArray again = fileBytes(path());
    EXPECT_NE(again.mid(16, 12), b.mid(16, 12));
    EXPECT_NE(again.mid(HeaderLength), b.mid(HeaderLength));
}

TEST_F(DbfTableTest, RefusesFilesThatAreNotOurs)
{
    makeTable({QStringLiteral("one"), QStringLiteral("two")});
    const QByteArray good = fileBytes(path());

    struct Case
    {
        const char *what;
        std::function<void()> spoil;
        OpenResult expected;
        QByteArray key = Key;
        QList<Field> fields = sampleFields();
    };
    const QList<Case> cases = {
        {"missing", [&] { QFile::remove(path()); }, OpenResult::Missing},
        {"plain dBase",
            [&] {
                writeBytes(path(), plainDbase(sampleFields(), {"one", "two"}));
            },
            OpenResult::NotEnciphered},
        {"first layout, unauthenticated",
            [&] {
                writeBytes(path(), firstLayout(sampleFields(), {"one", "two"}, Key));
            },
            OpenResult::NotEnciphered},
        {"another key", [] {}, OpenResult::WrongKey, OtherKey},
        {"records cut", [&] { writeBytes(path(), good.left(good.size() - 20)); },
            OpenResult::Truncated},
        {"header cut", [&] { writeBytes(path(), good.left(100)); }, OpenResult::Truncated},
        {"too short", [&] { writeBytes(path(), good.left(10)); }, OpenResult::Damaged},
        {"bytes after the end", [&] { writeBytes(path(), good + ' '); }, OpenResult::Damaged},
        {"other fields", [] {}, OpenResult::WrongLayout, Key,
            {Field::character(QStringLiteral("NAME"), 12)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path(), good);
        c.spoil();
        DbfTable t;
        ASSERT_TRUE(t.setFolder(home.path()).ok());
        ASSERT_TRUE(t.setFileName(FileName).ok());
        ASSERT_TRUE(t.setKey(c.key).ok());
        ASSERT_TRUE(t.setFields(c.fields).ok());
        const OpenOutcome o = t.open(OpenMode::Shared);
        EXPECT_EQ(o.result, c.expected) << o.message.toStdString();
        EXPECT_TRUE(
            o.message.startsWith(QStringLiteral("Cannot open ")) && o.message.contains(FileName))
            << o.message.toStdString();
        EXPECT_FALSE(t.isOpen());
    }
    DbfTable noKey;
    ASSERT_TRUE(noKey.setFolder(home.path()).ok());
    ASSERT_TRUE(noKey.setFileName(FileName).ok());
    EXPECT_EQ(noKey.open(OpenMode::Shared).result, OpenResult::NoKey);
    EXPECT_EQ(noKey.setKey("short").status, Status::InvalidArgument);
}

// Each byte of the file is changed in every bit, in all bits, and to the values a record holds;
// none of the changed files may open.
TEST_F(DbfTableTest, EveryChangedByteIsRefused)
{
    makeTable({QStringLiteral("one"), QStringLiteral("two")});
    const QByteArray good = fileBytes(path());
    DbfTable t;
    setUp(t);
    const int tried = forEachChangedByte(path(), [&](qsizetype at, char changed) {
        const OpenOutcome o = t.open(OpenMode::Shared);
        EXPECT_FALSE(o.ok()) << "byte " << at << " set to " << int(changed);
        EXPECT_TRUE(o.message.startsWith(QStringLiteral("Cannot open "))) << at;
        return !o.ok();
    });
    EXPECT_GT(tried, 9 * good.size());
    EXPECT_EQ(fileBytes(path()), good);
    EXPECT_TRUE(t.open(OpenMode::Shared).ok()) << "the table itself still opens";
}

// Whole records moved between tables of the same layout and key, added, dropped or swapped, with
// the record count in the header made to fit: the tag still refuses them.
TEST_F(DbfTableTest, RecordsCannotBeMovedAddedOrDropped)
{
    makeTable({QStringLiteral("one"), QStringLiteral("two")});
    const QByteArray a = fileBytes(path());
    QFile::remove(path());
    makeTable({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
    const QByteArray b = fileBytes(path());

    const auto record = [](const QByteArray &file, int n) {
        return file.mid(HeaderLength + n * RecordLength, RecordLength);
    };
    const auto withCount = [](QByteArray file, quint32 count) {
        qToLittleEndian<quint32>(count, file.data() + 4);
        return file;
    };
    const auto tail = [](const QByteArray &file) { return file.right(TagSize + 1); };
    const QByteArray header = a.left(HeaderLength);
    const QList<std::pair<const char *, QByteArray>> forged = {
        {"record of another table", header + record(b, 0) + record(a, 1) + tail(a)},
        {"records swapped", header + record(a, 1) + record(a, 0) + tail(a)},
        {"record added",
            withCount(header, 3) + record(a, 0) + record(a, 1) + record(b, 2) + tail(a)},
        {"last record dropped", withCount(header, 1) + record(a, 0) + tail(a)},
        {"tag of another table", header + record(a, 0) + record(a, 1) + tail(b)},
    };
    DbfTable t;
    setUp(t);
    for (const auto &[what, bytes] : forged) {
        SCOPED_TRACE(what);
        writeBytes(path(), bytes);
        const OpenOutcome o = t.open(OpenMode::Shared);
        EXPECT_EQ(o.result, OpenResult::WrongKey) << o.message.toStdString();
        EXPECT_FALSE(t.isOpen());
    }
}

TEST_F(DbfTableTest, FilesAreReadableByTheirOwnerOnly)
{
    makeTable();
    EXPECT_EQ(modeOf(path()), 0600);
    // A file that was opened up by hand is narrowed again at the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Shared).ok());
    ASSERT_TRUE(t.append().ok());
    ASSERT_TRUE(t.post().ok());
    EXPECT_EQ(modeOf(path()), 0600);
}

TEST_F(DbfTableTest, RefusedValuesChangeNothing)
{
    makeTable({QStringLiteral("keep")});
    const QByteArray before = fileBytes(path());
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    ASSERT_TRUE(t.edit().ok());

    Outcome o = t.setString(u"NAME", QStringLiteral("elevenchars"));
    EXPECT_EQ(o.status, Status::TooLong);
    EXPECT_TRUE(
        o.message.contains(QStringLiteral("NAME")) && o.message.contains(QStringLiteral("10")))
        << o.message.toStdString();
    EXPECT_EQ(t.setString(u"NAME", QStringLiteral("naïve €")).status, Status::NotLatin1);
    EXPECT_EQ(t.setInteger(u"QTY", 1000000).status, Status::OutOfRange);
    EXPECT_EQ(t.setInteger(u"QTY", -100000).status, Status::OutOfRange);
    EXPECT_EQ(t.setInteger(u"AMT", 100000).status, Status::OutOfRange) << "100000.00 is 9 wide";
    EXPECT_EQ(t.setDate(u"WHEN", QDate(10000, 1, 1)).status, Status::OutOfRange);
    EXPECT_EQ(t.setString(u"QTY", QStringLiteral("1")).status, Status::TypeMismatch);
    EXPECT_EQ(t.setBool(u"NAME", true).status, Status::TypeMismatch);
    EXPECT_EQ(t.setValue(u"QTY", QStringLiteral("two")).status, Status::TypeMismatch);
    EXPECT_EQ(t.setValue(u"WHEN", QStringLiteral("2024-02-30")).status, Status::TypeMismatch);
    EXPECT_EQ(t.setValue(u"NAME", QStringLiteral("elevenchars")).status, Status::TooLong);
    EXPECT_EQ(t.asString(u"NAME"), QStringLiteral("keep")) << "the pending record is untouched";
    t.cancel();
    t.close();
    EXPECT_EQ(fileBytes(path()), before);
}

TEST_F(DbfTableTest, UnknownFieldsAndWrongStatesAreResults)
{
    makeTable({QStringLiteral("a")});
    DbfTable t;
    setUp(t);
    Outcome o;
    t.asString(u"NAME", &o);
    EXPECT_EQ(o.status, Status::NotOpen);
    EXPECT_EQ(t.post().status, Status::NotOpen);

    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    EXPECT_EQ(t.asString(u"NOPE", &o), QString());
    EXPECT_EQ(o.status, Status::UnknownField);
    EXPECT_TRUE(o.message.contains(QStringLiteral("NOPE")));
    t.asDate(u"NAME", &o);
    EXPECT_EQ(o.status, Status::TypeMismatch);
    EXPECT_EQ(t.setString(u"NAME", QStringLiteral("x")).status, Status::NotEditing);
    EXPECT_EQ(t.post().status, Status::NotEditing);
    EXPECT_EQ(t.locate({{QStringLiteral("NOPE"), 1}}).status, Status::UnknownField);
    ASSERT_TRUE(t.edit().ok());
    EXPECT_EQ(t.setString(u"NOPE", QStringLiteral("x")).status, Status::UnknownField);
    EXPECT_EQ(t.next().status, Status::Editing);
    EXPECT_EQ(t.edit().status, Status::Editing);
    EXPECT_EQ(t.setFolder(QStringLiteral("/elsewhere")).status, Status::IsOpen);
}

TEST_F(DbfTableTest, MovesAndLocatesLikeADataset)
{
    makeTable();
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    EXPECT_TRUE(t.bof() && t.eof());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(t.edit().status, Status::NoRecord);

    const QList<std::tuple<QString, qint64, QDate>> rows = {
        {QStringLiteral("Alpha"), 1, QDate(2020, 1, 2)},
        {QStringLiteral("beta"), 2, QDate()},
        {QStringLiteral("Beta"), 2, QDate(2021, 3, 4)},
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
    while (!t.eof()) {
        seen << t.asString(u"NAME");
        ASSERT_TRUE(t.next().ok());
    }
    EXPECT_EQ(seen,
        (QStringList {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Beta")}));
    EXPECT_EQ(t.recNo(), 3) << "next past the end stays on the last record";
    ASSERT_TRUE(t.prior().ok());
    ASSERT_TRUE(t.prior().ok());
    ASSERT_TRUE(t.prior().ok());
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_TRUE(t.bof());
    ASSERT_TRUE(t.last().ok());
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(t.goTo(0).status, Status::NoRecord);
    EXPECT_EQ(t.goTo(4).status, Status::NoRecord);

    ASSERT_TRUE(t.goTo(1).ok());
    EXPECT_EQ(
        t.locate({{QStringLiteral("NAME"), QStringLiteral("BETA")}}).status, Status::NotFound);
    EXPECT_EQ(t.recNo(), 1) << "a failed locate does not move";
    ASSERT_TRUE(t.locate({{QStringLiteral("NAME"), QStringLiteral("Beta")}}).ok());
    EXPECT_EQ(t.recNo(), 3);
    ASSERT_TRUE(
        t.locate({{QStringLiteral("name"), QStringLiteral("BETA")}}, Qt::CaseInsensitive).ok());
    EXPECT_EQ(t.recNo(), 2);
    ASSERT_TRUE(
        t.locate({{QStringLiteral("QTY"), 2}, {QStringLiteral("WHEN"), QDate(2021, 3, 4)}}).ok());
    EXPECT_EQ(t.recNo(), 3);
    ASSERT_TRUE(t.locate({{QStringLiteral("QTY"), 2}, {QStringLiteral("WHEN"), QDate()}}).ok());
    EXPECT_EQ(t.recNo(), 2) << "a null date finds a blank one";
    EXPECT_EQ(
        t.locate({{QStringLiteral("QTY"), QStringLiteral("two")}}).status, Status::TypeMismatch);
}

TEST_F(DbfTableTest, ValuesReadAndSetAsTheirFieldsType)
{
    makeTable();
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    ASSERT_TRUE(t.append().ok());
    const QList<std::pair<const char16_t *, QVariant>> values = {
        {u"NAME", QStringLiteral("Ann")},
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
    EXPECT_EQ(t.value(u"WHEN"), QVariant(QDate()));
    EXPECT_EQ(t.value(u"QTY"), QVariant(qint64(0)));
}

TEST_F(DbfTableTest, DeletionMarkStaysWhereItIsAndMergesLikeAField)
{
    makeTable({QStringLiteral("keep"), QStringLiteral("drop")});
    DbfTable a, b;
    setUp(a);
    setUp(b);
    ASSERT_TRUE(a.open(OpenMode::Shared).ok());
    ASSERT_TRUE(b.open(OpenMode::Shared).ok());
    ASSERT_TRUE(b.goTo(2).ok());
    ASSERT_TRUE(b.edit().ok());
    ASSERT_TRUE(b.setInteger(u"QTY", 5).ok());

    ASSERT_TRUE(a.goTo(2).ok());
    ASSERT_TRUE(a.markDeleted().ok());
    EXPECT_TRUE(a.isDeleted());
    EXPECT_EQ(a.state(), DbfTable::State::Browse);
    ASSERT_TRUE(b.post().ok()) << "an edit of a field made before the mark keeps the mark";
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
    EXPECT_EQ(r.asString(u"NAME"), QStringLiteral("drop"));
    ASSERT_TRUE(r.goTo(1).ok());
    EXPECT_FALSE(r.isDeleted());
}

TEST_F(DbfTableTest, FailedWriteKeepsTheOldFileAndThePendingEdit)
{
    makeTable({QStringLiteral("old")});
    const QByteArray before = fileBytes(path());
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    ASSERT_TRUE(t.edit().ok());
    ASSERT_TRUE(t.setString(u"NAME", QStringLiteral("new")).ok());

    // A file size limit makes every write fail, as a full disk would.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const Outcome failed = t.post();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(failed.status, Status::IoError);
    EXPECT_FALSE(failed.message.isEmpty());
    EXPECT_EQ(fileBytes(path()), before);
    EXPECT_EQ(t.state(), DbfTable::State::Edit);
    ASSERT_TRUE(t.post().ok()) << "the pending edit can still be posted";
    t.close();
    DbfTable r;
    setUp(r);
    ASSERT_TRUE(r.open(OpenMode::Shared).ok());
    EXPECT_EQ(r.asString(u"NAME"), QStringLiteral("new"));
}

TEST_F(DbfTableTest, OpenModesExcludeEachOtherWithinOneProcess)
{
    makeTable({QStringLiteral("x")});
    DbfTable a, b, c;
    setUp(a);
    setUp(b);
    setUp(c);
    ASSERT_TRUE(a.open(OpenMode::Exclusive).ok());
    const OpenOutcome second = b.open(OpenMode::Exclusive);
    EXPECT_EQ(second.result, OpenResult::InUse);
    EXPECT_TRUE(second.message.contains(QStringLiteral("in use"))) << second.message.toStdString();
    EXPECT_EQ(b.open(OpenMode::Shared).result, OpenResult::InUse);
    a.close();

    ASSERT_TRUE(b.open(OpenMode::Shared).ok());
    ASSERT_TRUE(c.open(OpenMode::Shared).ok());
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
    makeTable({QStringLiteral("first")});
    DbfTable a, b;
    setUp(a);
    setUp(b);
    ASSERT_TRUE(a.open(OpenMode::Shared).ok());
    ASSERT_TRUE(b.open(OpenMode::Shared).ok());

    // Both append from the same stale view of one record.
    ASSERT_TRUE(a.append().ok());
    ASSERT_TRUE(a.setString(u"NAME", QStringLiteral("from a")).ok());
    ASSERT_TRUE(a.post().ok());
    ASSERT_TRUE(b.append().ok());
    ASSERT_TRUE(b.setString(u"NAME", QStringLiteral("from b")).ok());
    ASSERT_TRUE(b.post().ok());
    EXPECT_EQ(b.recNo(), 3);

    // Both edit record 1, each one field, from views taken before either post.
    ASSERT_TRUE(a.goTo(1).ok());
    ASSERT_TRUE(b.goTo(1).ok());
    ASSERT_TRUE(a.edit().ok());
    ASSERT_TRUE(b.edit().ok());
    ASSERT_TRUE(a.setInteger(u"QTY", 7).ok());
    ASSERT_TRUE(b.setBool(u"FLAG", true).ok());
    ASSERT_TRUE(a.post().ok());
    ASSERT_TRUE(b.post().ok());

    ASSERT_TRUE(a.first().ok()) << "first() re-reads a shared table";
    ASSERT_EQ(a.recordCount(), 3);
    EXPECT_EQ(a.asInteger(u"QTY"), 7);
    EXPECT_TRUE(a.asBool(u"FLAG"));
    QStringList names;
    for (; !a.eof(); (void)a.next())
        names << a.asString(u"NAME");
    EXPECT_EQ(names,
        (QStringList {
            QStringLiteral("first"), QStringLiteral("from a"), QStringLiteral("from b")}));
}

TEST_F(DbfTableTest, SharedPostReportsBusyWhileTheWriteLockIsHeld)
{
    makeTable({QStringLiteral("x")});
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Shared).ok());
    const QByteArray before = fileBytes(path());

    // Another holder in the middle of its post holds byte 1 of the lock file.
    const QByteArray lockPath = (path() + QStringLiteral(".lck")).toLocal8Bit();
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 1;
    fl.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);

    ASSERT_TRUE(t.append().ok());
    ASSERT_TRUE(t.setString(u"NAME", QStringLiteral("late")).ok());
    const Outcome busy = t.post();
    EXPECT_EQ(busy.status, Status::Busy);
    EXPECT_TRUE(busy.message.contains(QStringLiteral("busy")));
    EXPECT_EQ(fileBytes(path()), before);

    ::close(fd);
    ASSERT_TRUE(t.post().ok());
    EXPECT_EQ(t.recordCount(), 2);
}

} // namespace
