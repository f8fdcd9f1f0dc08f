/*
 * Sets up the table tests. The DbfTableTest class's setUp points a DbfTable at a temporary folder,
 * the file name, a 16-byte key and the five sample fields. Its makeTable creates the file and
 * posts one record per given name. Free helpers read and write raw file bytes, build an
 * unenciphered dBase III file by hand, and report a file's permission bits, so tests can compare
 * or spoil what a table writes. HeaderLength and RecordLength restate the sizes sampleFields
 * yields and must change with it.
 */
#pragma once

// The fixture of the table tests: a small table of every field type in a fresh folder.

#include "platform/dbf/DbfTable.h"

#include "tests/support/TempHome.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace vellix::dbf::test {

using namespace Qt::StringLiterals;

using vellix::test::TempHome;

// Both keys are 16 bytes. OtherKey differs from Key, so opening a table with it yields WrongKey.
inline const QByteArray Key = QByteArrayLiteral("0123456789abcdef");
inline const QByteArray OtherKey = QByteArrayLiteral("fedcba9876543210");
inline const QString FileName = u"T.DBF"_s;

inline QList<Field> sampleFields()
{
    return {Field::character(u"NAME"_s, 10), Field::numeric(u"QTY"_s, 6),
        Field::numeric(u"AMT"_s, 8, 2), Field::logical(u"FLAG"_s), Field::date(u"WHEN"_s)};
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A plain dBase III file made byte by byte, the way any dBase program writes one.
inline QByteArray plainDbase(const QList<Field> &fields, const QList<QByteArray> &records)
{
    // The header is 32 bytes of file header, 32 per field descriptor and one terminator byte: for
    // the five sample fields, 32 + 160 + 1 = 193.
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    // Starts at 1 for the deletion flag that leads each record.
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
        // The type's enum value indexes the letters C, N, L, D, so this holds only while the enum
        // keeps that order.
        d[11] = "CNLD"[int(fields[i].type)];
        d[16] = char(fields[i].width);
        d[17] = char(fields[i].decimals);
    }
    h[headerLength - 1] = 0x0D;
    for (const QByteArray &r : records)
        h += ' ' + r.leftJustified(recordLength - 1, ' ', true);
    return h + '\x1A';
}

constexpr int HeaderLength = 32 + 32 * 5 + 1;
// The deletion flag plus the widths 10, 6, 8, 1 and 8 make 34 bytes.
constexpr int RecordLength = 1 + 10 + 6 + 8 + 1 + 8;
constexpr int TagSize = 16;

inline int modeOf(const QString &path)
{
    struct stat st
    {
    };
    // Only the permission bits are kept, so the result compares directly with 0600; it is -1 when
    // stat fails.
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

} // namespace vellix::dbf::test
