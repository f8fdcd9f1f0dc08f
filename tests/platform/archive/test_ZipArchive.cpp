/*
 * Checks the page, text and character-position archive functions against the standard zip and
 * unzip tools and libzip. Archives built by the code must be listed, decrypted and extracted
 * unchanged by unzip, and archives made by zip must open with extractPage. Each failure maps to
 * its own ZipStatus: a password that cannot be stored, a wrong password, a bad entry name, damaged
 * data, a declared size that is too large, a missing entry and unusable content. Test archives
 * come from runIn, which runs the tools in a TempHome folder, or from libzip directly, or from
 * patching header fields of a built archive.
 */
#include "platform/archive/PageArchive.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <zip.h>

using namespace Qt::StringLiterals;

using namespace vellix::archive;
using vellix::test::TempHome;

namespace {

// An exitCode of -1 means the tool was missing, timed out or did not exit normally. out holds
// stdout and stderr merged.
struct ToolRun
{
    int exitCode = -1;
    QString out;
};

// Runs a command-line tool in dir; zip stores the paths it is given, so they stay relative.
ToolRun runIn(const QString &dir, const QString &program, const QStringList &args)
{
    ToolRun run;
    // A missing tool is recorded as a failure rather than a skip, and the returned exit code of -1
    // then fails the caller's check.
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/setup installs it)";
        return run;
    }
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // The tool gets at most a minute; it is then killed and waited for, so no child outlives the
    // helper.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.out = QString::fromLocal8Bit(p.readAll());
    // A crash is mapped to -1 so it cannot pass as exit code 0.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders, which entries such as sub/D00001.tif need.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // An ASSERT in a void helper returns only from the helper; the caller carries on, and its
    // later byte comparisons fail instead.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file yields an empty array, which then fails the comparisons.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Page-like bytes: a TIFF header, compressible runs and every byte value, so a byte-for-byte
// comparison would notice any text-mode or encoding change.
QByteArray pageBytes(int size = 40000)
{
    // The length is given explicitly because the literal contains NUL bytes, at which a plain
    // C-string constructor would stop.
    QByteArray bytes("II*\0\x08\0\0\0", 8);
    // The fixed seed makes every run produce the same bytes.
    QRandomGenerator rng(7);
    while (bytes.size() < size) {
        // One chunk in four is a full sweep of byte values 0 to 255; otherwise a run of 1 to 199
        // identical bytes, since the upper bound of bounded() is excluded.
        if (rng.bounded(4) == 0) {
            for (int i = 0; i < 256; ++i)
                bytes.append(char(i));
        } else {
            bytes.append(QByteArray(int(rng.bounded(1, 200)), char(rng.bounded(256))));
        }
    }
    // The last chunk can overshoot, so the bytes are cut to the exact size.
    bytes.resize(size);
    return bytes;
}

// The password is ASCII only, so it is stored one byte per character under any encoding.
const QString kPassword = u"Zx9Password10011"_s;

} // namespace

TEST(PageArchive, StandardToolListsOneEncryptedDeflatedEntryAndExtractsItUnchanged)
{
    TempHome home;
    const QByteArray page = pageBytes();
    const ZipResult<QByteArray> built = buildPageArchive(page, u"D00007"_s, kPassword);
    ASSERT_TRUE(built.ok()) << built.errorText().toStdString();
    writeFile(home.file(u"page.zip"_s), built.value);

    // In zipinfo mode, -1 prints only entry names, one per line, so the trimmed output must be the
    // single name.
    const ToolRun names = runIn(home.path(), u"unzip"_s, {u"-Z"_s, u"-1"_s, u"page.zip"_s});
    ASSERT_EQ(names.exitCode, 0) << names.out.toStdString();
    EXPECT_EQ(names.out.trimmed(), u"D00007.tif"_s);

    // The verbose zipinfo listing reports the entry count, compression method, deflation level and
    // encryption status checked below.
    const ToolRun info = runIn(home.path(), u"unzip"_s, {u"-Z"_s, u"-v"_s, u"page.zip"_s});
    ASSERT_EQ(info.exitCode, 0) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(u"contains 1 entry"_s)) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(u"compression method:\\s+deflated"_s)))
        << info.out.toStdString();
    EXPECT_TRUE(
        info.out.contains(QRegularExpression(u"compression sub-type \\(deflation\\):\\s+normal"_s)))
        << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(u"file security status:\\s+encrypted"_s)))
        << info.out.toStdString();

    const ToolRun extract
        = runIn(home.path(), u"unzip"_s, {u"-P"_s, kPassword, u"-d"_s, u"out"_s, u"page.zip"_s});
    ASSERT_EQ(extract.exitCode, 0) << extract.out.toStdString();
    EXPECT_EQ(readFile(home.file(u"out/D00007.tif"_s)), page);

    // And the project's own reader, as posting's pages are read back by the viewer.
    const ZipResult<ZipEntry> read
        = extractPage(built.value, kPassword, u"D00007"_s, FirstEntryFallback::No);
    ASSERT_TRUE(read.ok()) << read.errorText().toStdString();
    EXPECT_EQ(read.value.name, u"D00007.tif"_s);
    EXPECT_EQ(read.value.data, page);
}

TEST(PageArchive, PasswordIsOneBytePerCharacter)
{
    TempHome home;
    const QByteArray page = pageBytes(5000);
    // "Pässwörd": the archive must hold the Latin-1 bytes E4 and F6, not UTF-8 pairs.
    const QString password = u"P\u00e4ssw\u00f6rd"_s;
    const ZipResult<QByteArray> built = buildPageArchive(page, u"D00001"_s, password);
    ASSERT_TRUE(built.ok()) << built.errorText().toStdString();
    writeFile(home.file(u"page.zip"_s), built.value);

    // printf builds the two raw bytes inside the shell, so unzip receives the password as exactly
    // those bytes, whatever encoding the process arguments would get.
    const ToolRun extract = runIn(home.path(), u"sh"_s,
        {u"-c"_s,
            u"unzip -P \"$(printf 'P\\344ssw\\366rd')\" -p page.zip D00001.tif "
            "> out.tif"_s});
    ASSERT_EQ(extract.exitCode, 0) << extract.out.toStdString();
    EXPECT_EQ(readFile(home.file(u"out.tif"_s)), page);

    // Each UTF-8 byte becomes one character, so "Pässwörd" turns from 8 characters into 10. It is
    // still representable in Latin-1, so it reaches the password check and fails there as wrong
    // rather than as unstorable.
    const QString utf8Bytes = QString::fromLatin1(password.toUtf8());
    EXPECT_EQ(extractPage(built.value, utf8Bytes, u"D00001"_s, FirstEntryFallback::No).status,
        ZipStatus::WrongPassword);
}

TEST(PageArchive, RefusesPasswordsAndNamesThatCannotBeStored)
{
    const QByteArray page = pageBytes(1000);
    struct Case
    {
        QString password;
        QString tiffName;
        ZipStatus expected;
    };
    // The first four cases are passwords without a one-byte form: a character outside Latin-1, a
    // surrogate pair, empty, and an embedded NUL. The last three are entry names that are empty or
    // contain a folder separator of either kind.
    const Case cases[] = {
        {u"\u20acuro"_s, u"D00001"_s, ZipStatus::BadPassword},
        {u"\U0001F600"_s, u"D00001"_s, ZipStatus::BadPassword},
        {QString(), u"D00001"_s, ZipStatus::BadPassword},
        {u"a"_s + QChar(0) + u"b"_s, u"D00001"_s, ZipStatus::BadPassword},
        {kPassword, QString(), ZipStatus::BadEntryName},
        {kPassword, u"sub/D00001"_s, ZipStatus::BadEntryName},
        {kPassword, u"sub\\D00001"_s, ZipStatus::BadEntryName},
    };
    for (const Case &c : cases) {
        const ZipResult<QByteArray> built = buildPageArchive(page, c.tiffName, c.password);
        EXPECT_EQ(built.status, c.expected) << c.tiffName.toStdString();
        // A refused build returns no bytes at all.
        EXPECT_TRUE(built.value.isEmpty());
    }
    const ZipResult<QByteArray> good = buildPageArchive(page, u"D00001"_s, kPassword);
    ASSERT_TRUE(good.ok());
    // Reading refuses a password with no one-byte form in the same way, as BadPassword rather than
    // WrongPassword.
    EXPECT_EQ(extractPage(good.value, u"\u20acuro"_s, u"D00001"_s, FirstEntryFallback::No).status,
        ZipStatus::BadPassword);
}

TEST(PageArchive, ArchiveMadeByStandardToolOpens)
{
    TempHome home;
    const QByteArray page = pageBytes();
    writeFile(home.file(u"D00003.tif"_s), page);
    // zip -P writes traditional encryption, the method extractPage must accept from archives made
    // outside the program.
    const ToolRun zip = runIn(
        home.path(), u"zip"_s, {u"-q"_s, u"-P"_s, kPassword, u"made.zip"_s, u"D00003.tif"_s});
    ASSERT_EQ(zip.exitCode, 0) << zip.out.toStdString();

    const ZipResult<ZipEntry> read = extractPage(
        readFile(home.file(u"made.zip"_s)), kPassword, u"D00003"_s, FirstEntryFallback::No);
    ASSERT_TRUE(read.ok()) << read.errorText().toStdString();
    EXPECT_EQ(read.value.data, page);
}

// Traditional encryption checks a password against one byte, so about one wrong password in
// 256 gets past that check and fails only while inflating; across this many tries both paths
// are taken, and each must say "wrong password", never "damaged" or success.
TEST(PageArchive, WrongPasswordIsReportedAsSuch)
{
    TempHome home;
    const QByteArray page = pageBytes(20000);
    const ZipResult<QByteArray> ours = buildPageArchive(page, u"D00001"_s, kPassword);
    ASSERT_TRUE(ours.ok());
    writeFile(home.file(u"D00001.tif"_s), page);
    ASSERT_EQ(
        runIn(home.path(), u"zip"_s, {u"-q"_s, u"-P"_s, kPassword, u"made.zip"_s, u"D00001.tif"_s})
            .exitCode,
        0);
    const QByteArray theirs = readFile(home.file(u"made.zip"_s));

    // Both writers are covered, because each computes its one-byte password check on its own.
    for (const QByteArray &archive : {ours.value, theirs}) {
        // At one chance in 256, 1500 tries are expected to let about six wrong passwords past the
        // header check into inflating.
        for (int i = 0; i < 1500; ++i) {
            const QString wrong = u"wrong%1"_s.arg(i);
            const ZipResult<ZipEntry> read
                = extractPage(archive, wrong, u"D00001"_s, FirstEntryFallback::No);
            // ASSERT stops at the first misreport, so one failure does not repeat 3000 times.
            ASSERT_EQ(read.status, ZipStatus::WrongPassword) << wrong.toStdString();
            ASSERT_TRUE(read.value.data.isEmpty());
        }
    }
}

TEST(PageArchive, DamagedArchivesAreReportedAsDamaged)
{
    TempHome home;
    // Unencrypted, so a broken Deflate stream cannot be blamed on the password.
    QByteArray text;
    // Two thousand lines compress well, and the flipped range below lands inside the Deflate
    // stream.
    for (int i = 0; i < 2000; ++i)
        text += "line of recognised text number " + QByteArray::number(i) + "\r\n";
    writeFile(home.file(u"D00001.tif"_s), text);
    ASSERT_EQ(runIn(home.path(), u"zip"_s, {u"-q"_s, u"plain.zip"_s, u"D00001.tif"_s}).exitCode, 0);
    const QByteArray plain = readFile(home.file(u"plain.zip"_s));
    // Ensures that the flipped range lies inside the file.
    ASSERT_GT(plain.size(), 200);
    QByteArray flipped = plain;
    // The local header is 30 bytes and the name "D00001.tif" adds 10, so data starts at byte 40
    // and bytes 60 to 89 lie inside the compressed data.
    for (int i = 60; i < 90; ++i)
        flipped[i] = char(~flipped[i]);

    // The encrypted archive is the source for the truncated cases.
    const ZipResult<QByteArray> ours = buildPageArchive(pageBytes(), u"D00001"_s, kPassword);
    ASSERT_TRUE(ours.ok());

    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a zip", QByteArray("this is no archive at all, just text")},
        {"truncated", ours.value.left(ours.value.size() / 2)},
        {"directory cut off", ours.value.left(ours.value.size() - 30)},
        {"deflate data garbled", flipped},
    };
    for (const auto &c : cases) {
        const ZipResult<ZipEntry> read
            = extractPage(c.bytes, kPassword, u"D00001"_s, FirstEntryFallback::No);
        EXPECT_EQ(read.status, ZipStatus::Damaged) << c.what;
    }
    // The untouched plain archive opens even though a password is passed.
    EXPECT_TRUE(extractPage(plain, kPassword, u"D00001"_s, FirstEntryFallback::No).ok());
}

namespace {

// One entry under an encryption method the pages never use, written by libzip itself.
QByteArray aesArchive(const QByteArray &content, const QByteArray &password)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source receives the written archive.
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close frees the sources it holds, so the extra reference keeps the output buffer alive
    // for reading back.
    zip_source_keep(out);
    zip_t *za = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    // The data is borrowed without freeing (the last argument is 0), so content must outlive
    // zip_close.
    zip_source_t *in = zip_source_buffer(za, content.constData(), zip_uint64_t(content.size()), 0);
    const zip_int64_t index = zip_file_add(za, "D00001.tif", in, 0);
    // AES-256 needs libzip built with crypto support; otherwise this EXPECT fails and the archive
    // is written unencrypted.
    EXPECT_EQ(
        zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, password.constData()), 0);
    EXPECT_EQ(zip_close(za), 0);
    QByteArray bytes;
    // The finished archive is read back from the source in 4096-byte chunks.
    if (zip_source_open(out) == 0) {
        char chunk[4096];
        zip_int64_t n = 0;
        while ((n = zip_source_read(out, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, qsizetype(n));
        zip_source_close(out);
    }
    // Drops the reference taken by zip_source_keep.
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

// The general-purpose flag of every local and central header gets the "strong encryption"
// bit, which libzip reads as an encryption method it does not know.
QByteArray withStrongEncryptionFlag(QByteArray archive)
{
    // The general-purpose flag sits at offset 6 of a local header and offset 8 of a central
    // header; each search resumes past the signature just found.
    for (const auto &[signature, flagsAt] :
        {std::pair {QByteArray("PK\x03\x04", 4), 6}, std::pair {QByteArray("PK\x01\x02", 4), 8}}) {
        for (qsizetype at = archive.indexOf(signature); at >= 0;
             at = archive.indexOf(signature, at + 4))
            archive[at + flagsAt] = char(archive.at(at + flagsAt) | 0x40);
    }
    return archive;
}

} // namespace

TEST(PageArchive, OtherEncryptionMethodsAreRefusedBeforeOpening)
{
    const QByteArray page = pageBytes();
    const ZipResult<QByteArray> ours = buildPageArchive(page, u"D00001"_s, kPassword);
    ASSERT_TRUE(ours.ok());
    const struct
    {
        const char *what;
        QByteArray bytes;
    } refused[] = {
        {"AES-256", aesArchive(page, kPassword.toLatin1())},
        {"unknown (strong encryption)", withStrongEncryptionFlag(ours.value)},
    };
    // Both archives must be refused as Damaged, with no data, before any decryption; the untouched
    // archive still reads back unchanged.
    for (const auto &c : refused) {
        ASSERT_GT(c.bytes.size(), 100) << c.what;
        const ZipResult<ZipEntry> read
            = extractPage(c.bytes, kPassword, u"D00001"_s, FirstEntryFallback::No);
        EXPECT_EQ(read.status, ZipStatus::Damaged) << c.what;
        EXPECT_TRUE(read.value.data.isEmpty()) << c.what;
    }
    const ZipResult<ZipEntry> plain
        = extractPage(ours.value, kPassword, u"D00001"_s, FirstEntryFallback::No);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.value.data, page);
}

TEST(PageArchive, HugeDeclaredSizeIsRefusedBeforeReading)
{
    const ZipResult<QByteArray> built = buildPageArchive(pageBytes(), u"D00001"_s, kPassword);
    ASSERT_TRUE(built.ok());
    QByteArray bomb = built.value;
    // Central directory entry: uncompressed size at offset 24 of its header.
    const qsizetype central = bomb.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    const char huge[4] = {'\x00', '\x00', '\x00', '\x7f'}; // 2 GiB, little-endian
    // Offset 24 of a central directory header holds the uncompressed size, so only the declared
    // size grows while the data stays the same.
    bomb.replace(central + 24, 4, huge, 4);

    const ZipResult<ZipEntry> read
        = extractPage(bomb, kPassword, u"D00001"_s, FirstEntryFallback::No);
    // The declared size alone is enough to refuse the entry, before anything is inflated.
    EXPECT_EQ(read.status, ZipStatus::TooLarge);
}

// Which entry each reader takes, on archives made with the standard tool.
TEST(PageArchive, FirstEntryFallbackOnlyForViewerReaders)
{
    TempHome home;
    const QByteArray first = pageBytes(3000);
    const QByteArray second = pageBytes(4000);
    struct Case
    {
        const char *what;
        QStringList entries; // in archive order; the first gets `first`, the rest `second`
        QString tiffName;
        QString viewerEntry; // with fallback
        QString exactEntry; // without fallback; empty means not found
    };
    // With the fallback, a reader takes the first entry when no entry matches the trimmed name
    // plus ".tif" exactly. The last case shows that trimming applies in both modes.
    const Case cases[] = {
        {"other name", {u"page.tif"_s}, u"D00001"_s, u"page.tif"_s, QString()},
        {"case differs", {u"d00001.tif"_s}, u"D00001"_s, u"d00001.tif"_s, QString()},
        {"folder part", {u"sub/D00001.tif"_s}, u"D00001"_s, u"sub/D00001.tif"_s, QString()},
        {"named entry second", {u"page.tif"_s, u"D00001.tif"_s}, u"D00001"_s, u"page.tif"_s,
            u"D00001.tif"_s},
        {"trailing blanks", {u"D00001.tif"_s}, u" D00001  "_s, u"D00001.tif"_s, u"D00001.tif"_s},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString dir = home.file(u"case%1"_s.arg(++n));
        // Entry i is written with first for i equal to 0 and second after that, so the data shows
        // which entry was taken.
        for (int i = 0; i < c.entries.size(); ++i)
            writeFile(dir + u'/' + c.entries.at(i), i == 0 ? first : second);
        // -D leaves out folder entries, so the archive holds only the listed files in the order
        // given.
        QStringList args {u"-q"_s, u"-D"_s, u"-P"_s, kPassword, u"a.zip"_s};
        args += c.entries;
        ASSERT_EQ(runIn(dir, u"zip"_s, args).exitCode, 0) << c.what;
        const QByteArray archive = readFile(dir + u"/a.zip"_s);

        const ZipResult<ZipEntry> viewer
            = extractPage(archive, kPassword, c.tiffName, FirstEntryFallback::Yes);
        ASSERT_TRUE(viewer.ok()) << c.what;
        EXPECT_EQ(viewer.value.name, c.viewerEntry) << c.what;
        // The expected data follows from whether the chosen entry is the first one in the archive.
        EXPECT_EQ(viewer.value.data, c.viewerEntry == c.entries.first() ? first : second) << c.what;

        const ZipResult<ZipEntry> exact
            = extractPage(archive, kPassword, c.tiffName, FirstEntryFallback::No);
        // An empty exactEntry means the exact lookup must return NotFound.
        if (c.exactEntry.isEmpty()) {
            EXPECT_EQ(exact.status, ZipStatus::NotFound) << c.what;
        } else {
            ASSERT_TRUE(exact.ok()) << c.what;
            EXPECT_EQ(exact.value.name, c.exactEntry) << c.what;
        }
    }
}

TEST(TextArchive, LinesRoundTripUnderTheExactName)
{
    const QStringList lines {u"AB"_s, QString(), u"C \u00e9t\u00e9"_s};
    const ZipResult<QByteArray> built = buildTextArchive(lines, u"D00002"_s, kPassword);
    ASSERT_TRUE(built.ok());

    const ZipResult<ZipEntry> raw = extractEntry(built.value, kPassword, u"D00002.txt"_s);
    ASSERT_TRUE(raw.ok());
    // Lines are joined with CRLF, with no trailing break, and encoded as UTF-8.
    EXPECT_EQ(raw.value.data, QByteArray("AB\r\n\r\nC \xc3\xa9t\xc3\xa9"));

    const ZipResult<QStringList> read = extractTextLines(built.value, kPassword, u"D00002"_s);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value, lines);
    // The name is used as given: no trimming, no first-entry fallback.
    EXPECT_EQ(extractTextLines(built.value, kPassword, u"D00002 "_s).status, ZipStatus::NotFound);
    // An absent name is NotFound as well.
    EXPECT_EQ(extractTextLines(built.value, kPassword, u"D00009"_s).status, ZipStatus::NotFound);
}

TEST(TextArchive, DecodingAndLineBreaks)
{
    // Line breaks are CRLF, LF or a lone CR, and a trailing break adds no empty line, while empty
    // lines between breaks are kept.
    const struct
    {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"AB\r\nC", {u"AB"_s, u"C"_s}},
        {"AB\r\nC\r\n", {u"AB"_s, u"C"_s}},
        {"AB\nC\rD", {u"AB"_s, u"C"_s, u"D"_s}},
        {"A\r\n\r\nB", {u"A"_s, QString(), u"B"_s}},
        {"caf\xc3\xa9", {u"caf\u00e9"_s}},
        // Not UTF-8: one character per byte, so positions still count right.
        {"caf\xe9 ok", {u"caf\u00e9 ok"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeTextLines(c.bytes), c.lines) << c.bytes.toStdString();
    // The bytes 0x93 and 0x94 are not valid UTF-8, so each becomes one character: 1 + 6 + 1 gives
    // 8.
    EXPECT_EQ(decodeTextLines("\x93quoted\x94").first().size(), 8);
}

TEST(CharPosArchive, PositionsOfTwoLineTextRoundTrip)
{
    // Text "AB" / "C": items 1 and 2 are A and B, item 3 the line separator, item 4 C.
    const CharPositions positions {{100, 130, 160, 100}, {200, 200, 200, 260}};
    const ZipResult<QByteArray> built = buildCharPosArchive(positions, kPassword);
    ASSERT_TRUE(built.ok());

    // The raw entry is read to check the stored layout itself, not only the parsed result.
    const ZipResult<ZipEntry> raw = extractEntry(built.value, kPassword, charPosEntryName());
    ASSERT_TRUE(raw.ok());
    const QStringList lines = decodeTextLines(raw.value.data);
    // The stored entry has four lines of four fields each, one field per character position.
    ASSERT_EQ(lines.size(), 4);
    for (const QString &line : lines)
        EXPECT_EQ(line.split(u',').size(), 4) << line.toStdString();

    const ZipResult<CharPositions> read = extractCharPositions(built.value, kPassword);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value.x, positions.x);
    EXPECT_EQ(read.value.y, positions.y);
    // Character 4 of the joined text "AB" + separator + "C" is C.
    EXPECT_EQ(read.value.x.at(3), 100);
    EXPECT_EQ(read.value.y.at(3), 260);
}

TEST(CharPosArchive, ParsingRefusesWhatIsNotTwoLinesOfIntegers)
{
    // Lines after the second are ignored. Commas, spaces and tabs separate values. Fewer than two
    // lines, a non-integer, an empty field or a value beyond the int range such as 99999999999
    // makes the whole input invalid.
    const struct
    {
        QStringList lines;
        bool valid;
        QVector<int> x;
        QVector<int> y;
    } cases[] = {
        {{u"1,2,3"_s, u"4,5,6"_s, u"0,0,0"_s, u"0,0,0"_s}, true, {1, 2, 3}, {4, 5, 6}},
        {{u"1, 2 ,3"_s, u"4 5\t6"_s}, true, {1, 2, 3}, {4, 5, 6}},
        {{u"1"_s, u"-2"_s, u"junk"_s, u"more junk"_s}, true, {1}, {-2}},
        {{QString(), QString()}, true, {}, {}},
        {{u"1,2,3"_s}, false, {}, {}},
        {{}, false, {}, {}},
        {{u"1,a,3"_s, u"4,5,6"_s}, false, {}, {}},
        {{u"1,2,3"_s, u"4,5.5,6"_s}, false, {}, {}},
        {{u"1,,3"_s, u"4,5,6"_s}, false, {}, {}},
        {{u"1,2,99999999999"_s, u"4,5,6"_s}, false, {}, {}},
    };
    for (const auto &c : cases) {
        const std::optional<CharPositions> parsed = parseCharPositions(c.lines);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.lines.join(u'|').toStdString();
        if (parsed) {
            EXPECT_EQ(parsed->x, c.x);
            EXPECT_EQ(parsed->y, c.y);
        }
    }
}

TEST(CharPosArchive, UnreadableContentMeansNoPositionsAndOtherNamesFallBack)
{
    TempHome home;
    // The archive's only entry has a name other than the positions entry, so reading falls back to
    // it; it holds two lines of two values each.
    writeFile(home.file(u"positions.txt"_s), "10,20\r\n30,40\r\n0,0\r\n0,0\r\n");
    // A single line cannot give both x and y, so this content must be refused.
    writeFile(home.file(u"CharPos.txt"_s), "10,20,30\r\n");
    for (const QString &name : {u"positions.txt"_s, u"CharPos.txt"_s}) {
        ASSERT_EQ(
            runIn(home.path(), u"zip"_s, {u"-q"_s, u"-P"_s, kPassword, name + u".zip"_s, name})
                .exitCode,
            0);
    }
    const ZipResult<CharPositions> fallback
        = extractCharPositions(readFile(home.file(u"positions.txt.zip"_s)), kPassword);
    ASSERT_TRUE(fallback.ok());
    EXPECT_EQ(fallback.value.x, (QVector<int> {10, 20}));
    EXPECT_EQ(fallback.value.y, (QVector<int> {30, 40}));

    const ZipResult<CharPositions> oneLine
        = extractCharPositions(readFile(home.file(u"CharPos.txt.zip"_s)), kPassword);
    // Content that cannot be parsed is BadContent, and the positions are left empty.
    EXPECT_EQ(oneLine.status, ZipStatus::BadContent);
    EXPECT_TRUE(oneLine.value.x.isEmpty());
}
