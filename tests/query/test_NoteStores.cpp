#include "data/LocalStore.h"
#include "data/QueryHostObjects.h"
#include "data/QueryStatements.h"
#include "platform/sql/HostSession.h"
#include "platform/sql/SqliteConnection.h"
#include "platform/ui/RichTextEditor.h"
#include "platform/ui/RichTextView.h"
#include "query/HostQueryBackend.h"
#include "query/LocalQueryBackend.h"
#include "query/NoteStore.h"
#include "query/Notes1.h"
#include "query/QueryTexts.h"
#include "tests/host/HostKitSupport.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::test;

namespace {

const QString kData = u"Cust20109a"_s;
const QString kImages = u"Cust20109IMGa"_s;
constexpr int kPage = 17;
constexpr int kOtherPage = 18;

// The answer of one store call, waited for on this thread.
template<class T, class Call>
Result<T> await(Call call)
{
    std::optional<Result<T>> answer;
    call([&](Result<T> r) { answer = std::move(r); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000));
    return answer.value_or(Result<T>::failure(u"no answer"_s));
}

StoredNote read(NoteStore &notes, int page)
{
    auto r = await<StoredNote>([&](auto done) { notes.read(page, done); });
    EXPECT_TRUE(r.ok()) << qPrintable(r.text);
    return r.value;
}

StoredNote open(NoteStore &notes, int page)
{
    auto r = await<StoredNote>([&](auto done) { notes.open(page, done); });
    EXPECT_TRUE(r.ok()) << qPrintable(r.text);
    return r.value;
}

std::optional<NoteSave> save(
    NoteStore &notes, int page, const QString &readText, const QString &newText)
{
    auto r = await<NoteSave>([&](auto done) { notes.save(page, readText, newText, done); });
    EXPECT_TRUE(r.ok()) << qPrintable(r.text);
    return r.ok() ? std::optional(r.value) : std::nullopt;
}

// The same life of a page's note on either store: sessions a and b are two users' windows,
// rows counts the page's note rows.
void expectNoteLife(NoteStore &a, NoteStore &b, const std::function<int(int)> &rows)
{
    // Another page's note is not this page's.
    EXPECT_EQ(read(a, kPage), StoredNote {});
    ASSERT_EQ(rows(kPage), 0);

    // The first edit makes one empty row; a second opening, from anywhere, makes no other.
    EXPECT_EQ(open(a, kPage), (StoredNote {true, QString()}));
    EXPECT_EQ(open(b, kPage), (StoredNote {true, QString()}));
    EXPECT_EQ(rows(kPage), 1);

    // Both read no text; b saves first, so a's save would overwrite what a never saw.
    EXPECT_EQ(save(b, kPage, QString(), u"{\\rtf1 B's words}"_s), NoteSave::Saved);
    EXPECT_EQ(save(a, kPage, QString(), u"{\\rtf1 A's words}"_s), NoteSave::Stale);
    EXPECT_EQ(read(a, kPage).text, u"{\\rtf1 B's words}"_s);

    // The check is exact: another case or trailing blanks are another text.
    const QString stored = u"{\\rtf1 B's words}"_s;
    for (const QString &seen : {u"{\\RTF1 B'S WORDS}"_s, stored + u"  "_s}) {
        SCOPED_TRACE(seen.toStdString());
        EXPECT_EQ(save(a, kPage, seen, u"x"_s), NoteSave::Stale);
    }
    EXPECT_EQ(read(b, kPage).text, stored);

    // Saved over the text it read; then emptied, which leaves the row without text.
    EXPECT_EQ(save(a, kPage, stored, u"{\\rtf1 Two}"_s), NoteSave::Saved);
    EXPECT_EQ(read(b, kPage), (StoredNote {true, u"{\\rtf1 Two}"_s}));
    EXPECT_EQ(save(b, kPage, u"{\\rtf1 Two}"_s, QString()), NoteSave::Saved);
    EXPECT_EQ(read(a, kPage), (StoredNote {true, QString()}));
    EXPECT_EQ(rows(kPage), 1);
    EXPECT_EQ(read(a, kOtherPage).text, u"other page"_s);
}

// Another session saves while the editor is open: the stale save writes nothing, says so,
// shows the other session's note and keeps the typed text in the open editor; OK then saves
// it over the other session's note. readText: the stored note the editor opens with; stored:
// the page's note as the store holds it now.
void expectStaleSaveKeepsTheText(TNotes1 &notes, NoteStore &other, ScriptedPrompter &prompter,
    const QString &readText, const std::function<QString()> &stored)
{
    const QString theirs = u"{\\rtf1 Their words}"_s;
    notes.editButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes.editor() != nullptr; }, 20000));
    ui::RichTextEditor *editor = notes.editor();
    const auto saved
        = await<NoteSave>([&](auto done) { other.save(kPage, readText, theirs, done); });
    ASSERT_TRUE(saved.ok() && saved.value == NoteSave::Saved);
    editor->textEdit()->insertPlainText(u" today"_s);
    const QString typed = editor->textEdit()->toPlainText();
    const qsizetype before = prompter.shown().size();
    editor->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.shown().size() > before; }, 20000));
    EXPECT_EQ(prompter.texts().mid(before), QStringList {texts::noteChangedMeanwhile()});
    EXPECT_EQ(stored(), theirs);
    EXPECT_EQ(notes.view()->toPlainText(), u"Their words"_s);
    ASSERT_EQ(notes.editor(), editor);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(editor->textEdit()->toPlainText(), typed);

    editor->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes.editor() == nullptr; }, 20000));
    EXPECT_EQ(prompter.shown().size(), before + 1);
    EXPECT_TRUE(stored().contains(u"today"_s)) << qPrintable(stored());
    notes.showPage(kPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes.editButton()->isEnabled(); }, 20000));
    EXPECT_EQ(notes.view()->toPlainText(), typed);
}

class NoteStoresHost : public HostTest
{
};

} // namespace

TEST_F(NoteStoresHost, OneRowPerPageAndNoStaleOverwrite)
{
    ASSERT_NO_FATAL_FAILURE(kit::provisionCustomer(hostServer(), kData, kImages));
    sql::HostSession data(hostServer(), kData);
    ASSERT_TRUE(ensureQueryHostObjects(data).ok());
    ASSERT_TRUE(data.execNonQuery(u"INSERT INTO DocNotes(Id, NoteText) VALUES (?, ?)"_s,
                        {kOtherPage, u"other page"_s})
                    .ok());
    const auto passwords = [] { return QStringList(); };
    HostQueryBackend a(hostServer(), kData, kImages, passwords);
    HostQueryBackend b(hostServer(), kData, kImages, passwords);
    ASSERT_TRUE(a.notes() && b.notes());
    expectNoteLife(*a.notes(), *b.notes(), [&](int page) {
        auto n = data.exec(u"SELECT Count(*) AS n FROM DocNotes WHERE Id = ?"_s, {page});
        EXPECT_TRUE(n.ok());
        return n.ok() ? n.value.value(0, u"n").toInt() : -1;
    });
}

// Two sessions making the same page's first note at the same instant, page after page: each
// page ends with one row.
TEST_F(NoteStoresHost, RacingFirstNotesMakeOneRowPerPage)
{
    const QString data = u"Cust20110a"_s;
    ASSERT_NO_FATAL_FAILURE(kit::provisionCustomer(hostServer(), data, u"Cust20110IMGa"_s));
    sql::HostSession check(hostServer(), data);
    ASSERT_TRUE(ensureQueryHostObjects(check).ok());
    constexpr int kFirst = 1000;
    constexpr int kPages = 50;
    std::barrier together(2);
    const auto racer = [&](QStringList *errors) {
        sql::HostSession session(hostServer(), data);
        if (const sql::HostError opened = session.open(); !opened.ok())
            *errors << opened.message();
        for (int page = kFirst; page < kFirst + kPages; ++page) {
            together.arrive_and_wait();
            const auto made = session.execNonQuery(
                statements::query::insertPageNote(session.dialect(), data, page));
            if (!made.ok())
                *errors << made.error.message();
        }
    };
    QStringList errorsA, errorsB;
    std::thread a(racer, &errorsA);
    std::thread b(racer, &errorsB);
    a.join();
    b.join();
    EXPECT_EQ(errorsA + errorsB, QStringList());
    const auto counts = check.exec(
        u"SELECT Count(*) AS n, Count(DISTINCT Id) AS pages FROM DocNotes WHERE Id >= ?"_s,
        {kFirst});
    ASSERT_TRUE(counts.ok());
    EXPECT_EQ(counts.value.value(0, u"n").toInt(), kPages);
    EXPECT_EQ(counts.value.value(0, u"pages").toInt(), kPages);
}

// The notes window on the host worker: the first edit makes the row, Cancel keeps it without
// text, OK stores the stamped note, a second session's save wins over a stale one, and an
// emptied note is stored without text.
TEST_F(NoteStoresHost, NotesWindowOnTheHostKit)
{
    const QString data = u"Cust20111a"_s;
    ASSERT_NO_FATAL_FAILURE(kit::provisionCustomer(hostServer(), data, u"Cust20111IMGa"_s));
    sql::HostSession check(hostServer(), data);
    ASSERT_TRUE(ensureQueryHostObjects(check).ok());
    // The page's one row: its text, or "NULL".
    const auto stored = [&] {
        auto rows = check.exec(u"SELECT NoteText FROM DocNotes WHERE Id = ?"_s, {kPage});
        EXPECT_TRUE(rows.ok() && rows.value.size() == 1);
        const QVariant text = rows.ok() ? rows.value.value(0, u"NoteText") : QVariant();
        return text.isNull() ? u"NULL"_s : text.toString();
    };
    const auto passwords = [] { return QStringList(); };
    HostQueryBackend mine(hostServer(), data, u"Cust20111IMGa"_s, passwords);
    HostQueryBackend other(hostServer(), data, u"Cust20111IMGa"_s, passwords);
    ScriptedPrompter prompter;
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    TNotes1 notes({mine.notes(), prompter, u"jsmith"_s, &owner,
                      [] { return QDateTime(QDate(2026, 12, 10), QTime(18, 16)); }},
        &owner);
    notes.showPage(kPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes.editButton()->isEnabled(); }, 20000));
    const auto edit = [&] {
        notes.editButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return notes.editor() != nullptr; }, 20000));
        return notes.editor();
    };
    const auto closed
        = [&] { return QTest::qWaitFor([&] { return notes.editor() == nullptr; }, 20000); };

    ui::RichTextEditor *editor = edit();
    ASSERT_TRUE(editor);
    EXPECT_EQ(stored(), u"NULL"_s);
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_EQ(stored(), u"NULL"_s);

    editor = edit();
    ASSERT_TRUE(editor);
    editor->findChild<QAction *>(u"SpeedButton1"_s)->trigger();
    editor->textEdit()->insertPlainText(u"Call the owner"_s);
    editor->accept();
    ASSERT_TRUE(closed());
    const QString saved = stored();
    EXPECT_TRUE(saved.startsWith(u"{\\rtf"_s)) << qPrintable(saved);
    EXPECT_TRUE(notes.hasText());
    // What the view shows is read back from the row: the red stamp, then the plain words.
    notes.showPage(kPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes.editButton()->isEnabled(); }, 20000));
    const QTextBlock first = notes.view()->document()->firstBlock();
    EXPECT_EQ(first.text(), u"- Note added by: jsmith on Thu, 12/10/2026 at 06:16 pm"_s);
    EXPECT_EQ(first.next().text(), u"Call the owner"_s);
    QList<QColor> colours;
    for (const QTextBlock &block : {first, first.next()})
        for (auto it = block.begin(); !it.atEnd(); ++it)
            colours << it.fragment().charFormat().foreground().color();
    EXPECT_EQ(colours, (QList<QColor> {QColor(255, 0, 0), QColor(Qt::black)}));
    // For a look at the window with its stamped note (run under Xvfb with QT_QPA_PLATFORM=xcb).
    if (const QString shot = qEnvironmentVariable("VELLIX_NOTES_SCREENSHOT"); !shot.isEmpty()) {
        owner.show();
        notes.move(owner.geometry().topLeft() + QPoint(40, 40));
        notes.show();
        notes.activateWindow();
        QTest::qWait(500);
        EXPECT_TRUE(owner.screen()->grabWindow(0).save(shot, "PNG"));
    }

    ASSERT_NO_FATAL_FAILURE(
        expectStaleSaveKeepsTheText(notes, *other.notes(), prompter, saved, stored));

    editor = edit();
    ASSERT_TRUE(editor);
    editor->textEdit()->clear();
    editor->accept();
    ASSERT_TRUE(closed());
    EXPECT_EQ(stored(), u"NULL"_s);
    EXPECT_FALSE(notes.hasText());
    prompter.verifyDone();
}

namespace {

// A local store with the backends of two windows on it, a and b.
class NoteStoresLocal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateNewDb(true, home.path(), u"Vellix"_s).ok());
        const QString path = QDir(home.path()).filePath(localStoreFileName());
        ASSERT_TRUE(store.open(path).ok());
        for (LocalQueryBackend *backend : {&a, &b}) {
            auto opened
                = await<None>([&](auto done) { backend->openStore(path, false, std::move(done)); });
            ASSERT_TRUE(opened.ok()) << qPrintable(opened.text);
        }
        ASSERT_TRUE(a.notes() && b.notes());
    }

    TempHome home;
    sql::SqliteConnection store {u"notes-check"_s};
    LocalQueryBackend a {home.path(), false};
    LocalQueryBackend b {home.path(), false};
};

} // namespace

// The notes window on a local store, another window saving the note while its editor is open.
TEST_F(NoteStoresLocal, StaleSaveKeepsTheTypedText)
{
    const auto stored = [&] {
        QSqlQuery q = store.query();
        q.prepare(u"SELECT NoteText FROM DocNotes WHERE Id = ?"_s);
        q.addBindValue(kPage);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).isNull() ? u"NULL"_s : q.value(0).toString();
    };
    ScriptedPrompter prompter;
    QWidget owner;
    TNotes1 notes({a.notes(), prompter, u"jsmith"_s, &owner}, &owner);
    notes.showPage(kPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes.editButton()->isEnabled(); }, 20000));
    ASSERT_NO_FATAL_FAILURE(
        expectStaleSaveKeepsTheText(notes, *b.notes(), prompter, QString(), stored));
    prompter.verifyDone();
}

TEST_F(NoteStoresLocal, OneRowPerPageAndNoStaleOverwrite)
{
    {
        QSqlQuery q = store.query();
        ASSERT_TRUE(q.prepare(u"INSERT INTO DocNotes(Id, NoteText) VALUES (?, ?)"_s));
        q.addBindValue(kOtherPage);
        q.addBindValue(u"other page"_s);
        ASSERT_TRUE(q.exec());
    }
    expectNoteLife(*a.notes(), *b.notes(), [&](int page) {
        QSqlQuery q = store.query();
        q.prepare(u"SELECT Count(*) FROM DocNotes WHERE Id = ?"_s);
        q.addBindValue(page);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    });
}
