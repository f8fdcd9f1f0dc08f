// What a table refuses to open, and how its file is laid out and kept.

#include "tests/platform/dbf/DbfTableFixture.h"
#include "tests/support/Tamper.h"

#include <openssl/evp.h>

#include <functional>

using namespace Qt::StringLiterals;

using namespace vellix::dbf;
using namespace vellix::dbf::test;
using vellix::test::forEachChangedByte;

namespace {

// The layout the tables had before they were authenticated: AES-128-CTR under the key itself with
// an 8-byte nonce, a 4-byte key check, no tag.
QByteArray firstLayout(
    const QList<Field> &fields, const QList<QByteArray> &records, const QByteArray &key)
{
    // Starts from the plain file and sets byte 15 to 1, as the layout test below expects of an
    // enciphered table. Byte 12 stays 0, whereas current tables store 2 there.
    QByteArray f = plainDbase(fields, records);
    f[15] = 1;
    const QByteArray nonce = QByteArrayLiteral("\x11\x22\x33\x44\x55\x66\x77\x88");
    // The fixed nonce goes into bytes 16 to 23.
    f.replace(16, 8, nonce);
    // Read back from the header, so the record area below starts where plainDbase put it: 193
    // bytes in for the sample fields.
    const int headerLength = qFromLittleEndian<quint16>(f.constData() + 8);
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    // Padding is off, so a 16-byte input gives 16 bytes out; the output buffer has one spare block
    // of room.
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
    // The key check is the 8-byte nonce followed by the 8 ASCII bytes VXKCHECK, enciphered as one
    // ECB block; its first 4 bytes are stored in bytes 24 to 27.
    f.replace(24, 4, cipher(EVP_aes_128_ecb(), {}, nonce + "VXKCHECK").left(4));
    // The record area runs from the end of the header up to, but not including, the closing 0x1A
    // byte.
    const QByteArray area = f.mid(headerLength, f.size() - headerLength - 1);
    f.replace(
        headerLength, area.size(), cipher(EVP_aes_128_ctr(), nonce + QByteArray(8, '\0'), area));
    return f;
}

TEST_F(DbfTableTest, FileIsDbaseThreeWithAnEncipheredRecordArea)
{
    makeTable({u"PLAINVALUE"_s, u"second"_s});
    const QByteArray b = fileBytes(path());
    // 193 header bytes, two 34-byte records, a 16-byte tag and the closing 0x1A make 278 bytes.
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
    // Decimals sit at offset 17 of each 32-byte descriptor: 0 for the date field WHEN and 2 for
    // AMT.
    EXPECT_EQ(b[32 + 32 * 4 + 17], 0) << "WHEN";
    EXPECT_EQ(b[32 + 32 * 2 + 17], 2) << "AMT decimals";
    EXPECT_EQ(b[HeaderLength - 1], 0x0D);
    EXPECT_EQ(b.back(), 0x1A);
    // The record texts must not appear in the clear anywhere in the file.
    EXPECT_FALSE(b.contains("PLAINVALUE"));
    EXPECT_FALSE(b.contains("second"));

    // Every write draws a fresh nonce, so the same records never encipher the same way twice.
    DbfTable t;
    setUp(t);
    ASSERT_TRUE(t.open(OpenMode::Exclusive).ok());
    ASSERT_TRUE(t.edit().ok());
    // An edit posted with no change still rewrites the file, which lets the test compare two
    // writes of the same records.
    ASSERT_TRUE(t.post().ok());
    t.close();
    const QByteArray again = fileBytes(path());
    // Bytes 16 to 27 and everything after the header are both compared, so the header slots and
    // the record area must each differ between the two writes.
    EXPECT_NE(again.mid(16, 12), b.mid(16, 12));
    EXPECT_NE(again.mid(HeaderLength), b.mid(HeaderLength));
}

TEST_F(DbfTableTest, RefusesFilesThatAreNotOurs)
{
    makeTable({u"one"_s, u"two"_s});
    const QByteArray good = fileBytes(path());

    struct Case
    {
        const char *what;
        std::function<void()> spoil;
        OpenResult expected;
        QByteArray key = Key;
        QList<Field> fields = sampleFields();
    };
    // Each case starts from the same good copy and applies its spoil step, then opens with the
    // case's key and fields. The members after expected default to the fixture's key and fields.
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
        {"other fields", [] {}, OpenResult::WrongLayout, Key, {Field::character(u"NAME"_s, 12)}},
    };
    // Cut lengths decide the result. 100 bytes hold the 32-byte file header but end inside the
    // field descriptors, and are expected as Truncated. 10 bytes, shorter than that header, are
    // expected as Damaged.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The good bytes are restored before every case, because the missing case removes the file
        // and the other cases overwrite it.
        writeBytes(path(), good);
        c.spoil();
        DbfTable t;
        ASSERT_TRUE(t.setFolder(home.path()).ok());
        ASSERT_TRUE(t.setFileName(FileName).ok());
        ASSERT_TRUE(t.setKey(c.key).ok());
        ASSERT_TRUE(t.setFields(c.fields).ok());
        const OpenOutcome o = t.open(OpenMode::Shared);
        EXPECT_EQ(o.result, c.expected) << o.message.toStdString();
        // Every refusal, whatever its result, must give a message that starts with Cannot open and
        // names the file.
        EXPECT_TRUE(o.message.startsWith(u"Cannot open "_s) && o.message.contains(FileName))
            << o.message.toStdString();
        EXPECT_FALSE(t.isOpen());
    }
    DbfTable noKey;
    ASSERT_TRUE(noKey.setFolder(home.path()).ok());
    ASSERT_TRUE(noKey.setFileName(FileName).ok());
    // A table given no key opens with NoKey, and a 5-byte key is refused when it is set.
    EXPECT_EQ(noKey.open(OpenMode::Shared).result, OpenResult::NoKey);
    EXPECT_EQ(noKey.setKey("short").status, Status::InvalidArgument);
}

// Each byte of the file is changed in every bit, in all bits, and to the values a record holds;
// none of the changed files may open.
TEST_F(DbfTableTest, EveryChangedByteIsRefused)
{
    makeTable({u"one"_s, u"two"_s});
    const QByteArray good = fileBytes(path());
    DbfTable t;
    setUp(t);
    // The same table object is opened for every changed file. Each open must fail and leave it
    // closed for the next try.
    const int tried = forEachChangedByte(path(), [&](qsizetype at, char changed) {
        const OpenOutcome o = t.open(OpenMode::Shared);
        EXPECT_FALSE(o.ok()) << "byte " << at << " set to " << int(changed);
        EXPECT_TRUE(o.message.startsWith(u"Cannot open "_s)) << at;
        return !o.ok();
    });
    // Nine changes per byte come from the eight single-bit changes and the all-bits change; the
    // record values push the count above that.
    EXPECT_GT(tried, 9 * good.size());
    // The helper must put every byte back, so the file ends as it began and still opens below.
    EXPECT_EQ(fileBytes(path()), good);
    EXPECT_TRUE(t.open(OpenMode::Shared).ok()) << "the table itself still opens";
}

// Whole records moved between tables of the same layout and key, added, dropped or swapped, with
// the record count in the header made to fit: the tag still refuses them.
TEST_F(DbfTableTest, RecordsCannotBeMovedAddedOrDropped)
{
    makeTable({u"one"_s, u"two"_s});
    // a holds two records and b three, under the same key and fields. Their records therefore have
    // the same 34-byte length and can be spliced into one file.
    const QByteArray a = fileBytes(path());
    QFile::remove(path());
    makeTable({u"uno"_s, u"dos"_s, u"tres"_s});
    const QByteArray b = fileBytes(path());

    const auto record = [](const QByteArray &file, int n) {
        // Record n, counted from 0, starts HeaderLength + n * 34 bytes in.
        return file.mid(HeaderLength + n * RecordLength, RecordLength);
    };
    const auto withCount = [](QByteArray file, quint32 count) {
        qToLittleEndian<quint32>(count, file.data() + 4);
        return file;
    };
    // The last 17 bytes are the 16-byte tag and the closing 0x1A.
    const auto tail = [](const QByteArray &file) { return file.right(TagSize + 1); };
    // Every forgery keeps a's header, so only the records, the count or the tag differ from a's
    // file.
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
        // A tag that does not match is reported as WrongKey, the same result as opening with
        // another key.
        EXPECT_EQ(o.result, OpenResult::WrongKey) << o.message.toStdString();
        EXPECT_FALSE(t.isOpen());
    }
}

TEST_F(DbfTableTest, FilesAreReadableByTheirOwnerOnly)
{
    makeTable();
    // A newly created table must carry mode 0600.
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

} // namespace
