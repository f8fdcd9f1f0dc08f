// The fuzz target's seed notes through the same check the fuzzer runs, plus what each seed is
// there to show.

#include "platform/rtf/RichText.h"
#include "tests/fuzz/NoteRoundTrip.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix::rtf;

namespace {

QByteArray seed(const QString &name)
{
    QFile file(QDir(QStringLiteral(VELLIX_NOTE_CORPUS_DIR)).filePath(name));
    // A seed that cannot be opened records a failure and gives an empty array, so the remaining
    // seeds are still checked.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

TEST(NoteCorpus, EverySeedPassesTheFuzzCheck)
{
    const QStringList names = QDir(QStringLiteral(VELLIX_NOTE_CORPUS_DIR)).entryList(QDir::Files);
    // There must be at least five seeds; the five named cases below are among them.
    ASSERT_GE(names.size(), 5);
    for (const QString &name : names)
        EXPECT_EQ(vellix::test::checkNoteRoundTrip(seed(name)), QString()) << name.toStdString();
}

TEST(NoteCorpus, SeedsReadAsTheyShould)
{
    struct Case
    {
        QString name;
        ReadStatus status;
        NoteKind kind;
        Losses losses;
    };
    const Case cases[] = {
        {u"own-note.rtf"_s, ReadStatus::Ok, NoteKind::Rich, {}},
        {u"wordpad.rtf"_s, ReadStatus::Ok, NoteKind::Rich, {}},
        {u"cannot-keep.rtf"_s, ReadStatus::Ok, NoteKind::Rich,
            Losses(Loss::Picture) | Loss::Object | Loss::Table | Loss::Bullet | Loss::TabStop},
        {u"plain-note.rtf"_s, ReadStatus::Ok, NoteKind::Plain, {}},
        {u"truncated.rtf"_s, ReadStatus::Unreadable, NoteKind::Plain, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Latin-1 maps each byte of the seed to one character, so the reader sees the stored bytes
        // unchanged.
        const auto read = readNote(QString::fromLatin1(seed(c.name)));
        ASSERT_EQ(read.status, c.status) << read.text.toStdString();
        // An unreadable seed has no document, so kind and losses are checked only for readable
        // ones.
        if (!read.ok())
            continue;
        EXPECT_EQ(read.value.kind, c.kind);
        EXPECT_EQ(read.value.losses, c.losses);
    }
    const auto own = readNote(QString::fromLatin1(seed(u"own-note.rtf"_s)));
    ASSERT_TRUE(own.ok());
    // The stored note is our own writer's output, so writing it again gives it back as stored.
    EXPECT_EQ(writeNote(*own.value.document).toLatin1(), seed(u"own-note.rtf"_s));
    const auto wordpad = readNote(QString::fromLatin1(seed(u"wordpad.rtf"_s)));
    ASSERT_TRUE(wordpad.ok());
    // The euro sign, dashes, curly quotes and the Cyrillic letter must all come out as these
    // Unicode characters, with one paragraph per line.
    EXPECT_EQ(wordpad.value.document->toPlainText(),
        u"Caf\u00e9 costs 5 \u20ac \u2013 \u201cquoted\u201d\nBold red then italic and "
        u"underlined.\nexample.com\nTimes \u042f and unicode \u20ac text"_s);
}

} // namespace
