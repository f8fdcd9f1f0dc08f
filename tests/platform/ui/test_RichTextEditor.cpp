/*
 * Tests the note editing UI. RichTextView shows a stored note, read as RTF when it starts with
 * {\rtf and as literal text otherwise, falls back to raw read-only text when the RTF cannot be
 * read, and turns addresses into clickable links. RichTextEditor is a dialog that loads a stored
 * note, edits it through its actions and, once accepted, gives back a note string; it asks through
 * a Prompter before dropping content the note cannot keep. Edited notes are read back through a
 * fresh RichTextView, so writer and reader are checked as a pair. The spell checker, find and
 * replace, paste filtering, stamp lines and printing are tested through the editor.
 */
#include <gtest/gtest.h>

#include "platform/rtf/RichText.h"
#include "platform/ui/FindReplaceDialog.h"
#include "platform/ui/RichTextEditor.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/SpellChecker.h"
#include "platform/ui/SpellDialog.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::ui;

namespace {

// RTF sample with Arial as default font, Courier New as font 1 and red as colour 1; font sizes are
// in half-points, so \fs24 is 12 pt and \fs40 makes "centred" 20 pt, as expectFormatted checks.
const QString kFormatted
    = uR"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Arial;}{\f1 Courier New;}})"
      uR"({\colortbl;\red255\green0\blue0;}\fs24 plain {\b bold} )"
      uR"({\i\ul\cf1 red}\par\qc{\f1\fs40 centred}\par})"_s;

// A cursor reports the format of the character before it, so moving to position + 1 reads the
// character at position; the const_cast is needed only because QTextCursor takes a non-const
// document.
QTextCharFormat formatAt(const QTextDocument &document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

int find(const QTextDocument &document, const QString &text)
{
    return document.find(text).selectionStart();
}

// Checks the formats kFormatted holds, in whichever document shows them.
void expectFormatted(const QTextDocument &document)
{
    // The \par splits the note into two blocks, so the plain text holds exactly one newline.
    EXPECT_EQ(document.toPlainText(), u"plain bold red\ncentred"_s);
    EXPECT_FALSE(formatAt(document, find(document, u"plain"_s)).font().bold());
    EXPECT_TRUE(formatAt(document, find(document, u"bold"_s)).font().bold());
    const QTextCharFormat red = formatAt(document, find(document, u"red"_s));
    EXPECT_TRUE(red.fontItalic());
    EXPECT_TRUE(red.fontUnderline());
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    const int centred = find(document, u"centred"_s);
    EXPECT_EQ(formatAt(document, centred).fontFamilies().toStringList().value(0), u"Courier New"_s);
    EXPECT_EQ(formatAt(document, centred).fontPointSize(), 20);
    EXPECT_TRUE(document.findBlock(centred).blockFormat().alignment() & Qt::AlignHCenter);
}

// none can find no dictionary because it is given only an empty temporary directory to search;
// english searches the default places.
class Dictionaries : public ::testing::Test
{
protected:
    QTemporaryDir empty;
    // Members are built in declaration order, so empty exists before none reads its path.
    SpellChecker none {u"en_US"_s, {empty.path()}};
    SpellChecker english {u"en_US"_s};
};

// Only the checker's address is stored in the options, so the checker must outlive any editor
// built with them.
RichTextEditor::Options with(SpellChecker &spell)
{
    RichTextEditor::Options options;
    options.caption = u"Note"_s;
    options.spell = &spell;
    return options;
}

TEST(RichTextView, ShowsFormatsPlainTextAndUnreadableNotes)
{
    RichTextView view;
    view.setNote(kFormatted);
    expectFormatted(*view.document());
    EXPECT_FALSE(view.isUnreadable());

    // Without {\rtf the text stays literal, braces and control words included.
    view.setNote(u"{\\b not rich} text"_s); // no {\rtf: plain, as it stands
    EXPECT_EQ(view.toPlainText(), u"{\\b not rich} text"_s);
    EXPECT_FALSE(view.isUnreadable());

    // RTF that ends early is shown as its raw text, read-only.
    view.setNote(u"{\\rtf1 cut short"_s);
    EXPECT_TRUE(view.isUnreadable());
    EXPECT_EQ(view.toPlainText(), u"{\\rtf1 cut short"_s);
    EXPECT_TRUE(view.isReadOnly());
}

TEST(RichTextView, AddressesAreLinksAndAClickOpensThem)
{
    const struct
    {
        QString text;
        QList<LinkSpan> links;
    } cases[] = {
        {u"see www.example.com."_s, {{4, 15, QUrl(u"http://www.example.com"_s)}}},
        {u"(https://a.example/x?y=1), mailto:jo@example.com"_s,
            {{1, 23, QUrl(u"https://a.example/x?y=1"_s)},
                {27, 21, QUrl(u"mailto:jo@example.com"_s)}}},
        {u"no link: http:// or www. alone, nor awww.example.com"_s, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(findLinks(c.text), c.links) << c.text.toStdString();

    RichTextView view;
    QList<QUrl> opened;
    // The opener is replaced by a collector, so clicking records the URL instead of opening it.
    view.setLinkOpener([&](const QUrl &url) { opened << url; });
    view.resize(400, 200);
    view.show();
    view.setNote(u"{\\rtf1 Order at {\\b https://shop.example/a} today}"_s);
    const int at = find(*view.document(), u"shop"_s);
    EXPECT_TRUE(formatAt(*view.document(), at).isAnchor());
    QTextCursor cursor(view.document());
    // Two characters into the link, so the centre of the cursor rectangle lies over the link text.
    cursor.setPosition(at + 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(cursor).center());
    EXPECT_EQ(opened, QList<QUrl> {QUrl(u"https://shop.example/a"_s)});
}

TEST_F(Dictionaries, EditedFormatsComeBackThroughTheStoredNote)
{
    ScriptedPrompter prompter;
    RichTextEditor editor(kFormatted, prompter, with(none));
    QTextEdit *edit = editor.textEdit();
    // The editor starts with the cursor at the end; characterCount includes the final paragraph
    // separator, hence the minus one.
    EXPECT_EQ(edit->textCursor().position(), edit->document()->characterCount() - 1);
    expectFormatted(*edit->document());

    // "plain" becomes bold, underlined, blue and 14 points; the first line right aligned.
    QTextCursor word = edit->document()->find(u"plain"_s);
    edit->setTextCursor(word);
    editor.BoldAction->trigger();
    editor.UnderlineAction->trigger();
    editor.setTextColour(QColor(0, 0, 255));
    // The size box acts on textActivated, so setting its text alone changes nothing; the signal is
    // emitted as a user's choice would emit it.
    editor.FontSize->setEditText(u"14"_s);
    emit editor.FontSize->textActivated(u"14"_s);
    editor.AlignRightAction->trigger();
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(u" more"_s);
    // Accepting writes the note back as rich text; changed reports that it differs from the stored
    // one.
    editor.accept();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_TRUE(editor.changed());
    ASSERT_TRUE(rtf::isRichText(editor.note()));

    RichTextView view;
    view.setNote(editor.note());
    const QTextDocument &shown = *view.document();
    EXPECT_EQ(shown.toPlainText(), u"plain bold red\ncentred more"_s);
    const QTextCharFormat plain = formatAt(shown, 0);
    EXPECT_TRUE(plain.font().bold());
    EXPECT_TRUE(plain.fontUnderline());
    EXPECT_EQ(plain.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(plain.fontPointSize(), 14);
    EXPECT_TRUE(shown.begin().blockFormat().alignment() & Qt::AlignRight);
    EXPECT_TRUE(formatAt(shown, find(shown, u"red"_s)).fontItalic());
    EXPECT_TRUE(shown.lastBlock().blockFormat().alignment() & Qt::AlignHCenter);
    // Nothing was dropped, so no prompt appeared.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// Typing and deleting leaves the content as it was, so the editor gives back the stored string
// itself, even for RTF it would write differently or content such as \pict it cannot keep.
TEST_F(Dictionaries, AnUnchangedNoteIsGivenBackAsStored)
{
    const QString stored[] = {
        u"a plain note\nof two lines"_s,
        // Rich text our writer would spell otherwise, and with content it cannot keep.
        u"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 kept {\\pict 00}as is\\par}"_s,
    };
    for (const QString &note : stored) {
        ScriptedPrompter prompter;
        RichTextEditor editor(note, prompter, with(none));
        editor.textEdit()->insertPlainText(u"x"_s);
        editor.textEdit()->textCursor().deletePreviousChar();
        editor.SaveAction->trigger();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_FALSE(editor.changed());
        EXPECT_EQ(editor.note(), note);
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
}

// The note holds a picture and an object. Answering No keeps the dialog open with the edit; the
// second accept, answered Yes, saves without them.
TEST_F(Dictionaries, SavingAsksBeforeDroppingWhatTheNoteCannotKeep)
{
    const QString stored = u"{\\rtf1 text{\\pict 00} and{\\object x} more}"_s;
    ScriptedPrompter prompter;
    prompter.answerNo().answerYes();
    RichTextEditor editor(stored, prompter, with(none));
    editor.textEdit()->insertPlainText(u" typed"_s);
    editor.accept(); // No: the dialog stays open as typed
    // After No the dialog has been neither accepted nor rejected, so result is still 0 and nothing
    // counts as changed.
    EXPECT_EQ(editor.result(), 0);
    EXPECT_FALSE(editor.changed());
    EXPECT_TRUE(editor.textEdit()->toPlainText().endsWith(u" typed"_s));
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(editor.changed());
    EXPECT_EQ(prompter.texts(),
        QStringList(2,
            u"This note holds pictures and embedded objects, which this editor cannot "
            u"keep.\nSave it without them?"_s));
    // The question defaults to No, so pressing Enter cannot drop content.
    EXPECT_EQ(prompter.shown().value(0).kind, PromptKind::YesNoDefaultNo);
    const auto read = rtf::readNote(editor.note());
    ASSERT_TRUE(read.ok());
    // The picture and object are gone, and reading the saved note reports no further losses.
    EXPECT_EQ(read.value.document->toPlainText(), u"text and more typed"_s);
    EXPECT_FALSE(read.value.losses);
}

// An unreadable note is shown raw and read-only: formatting, replace and spell check are disabled,
// typing and replaceAll change nothing, and accepting gives back the stored text.
TEST_F(Dictionaries, AnUnreadableNoteIsShownReadOnlyAndNeverGivenBackChanged)
{
    const QString stored = u"{\\rtf1{\\b broken"_s;
    ScriptedPrompter prompter;
    RichTextEditor editor(stored, prompter, with(english));
    EXPECT_TRUE(editor.isReadOnlyNote());
    EXPECT_TRUE(editor.textEdit()->isReadOnly());
    EXPECT_EQ(editor.textEdit()->toPlainText(), stored);
    EXPECT_FALSE(editor.BoldAction->isEnabled());
    EXPECT_FALSE(editor.ReplaceAction->isEnabled());
    EXPECT_FALSE(editor.SpellAction->isEnabled());
    QTest::keyClicks(editor.textEdit(), u"typed"_s);
    editor.findDialog()->FindText->setText(u"broken"_s);
    // replaceAll returns how many it replaced; none, since the text is read-only.
    EXPECT_EQ(editor.findDialog()->replaceAll(), 0);
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_FALSE(editor.changed());
    EXPECT_EQ(editor.note(), stored);
}

TEST_F(Dictionaries, EscapeAndCancelDropTheEdit)
{
    ScriptedPrompter prompter;
    RichTextEditor editor(u"kept"_s, prompter, with(none));
    editor.show();
    editor.textEdit()->insertPlainText(u" lost"_s);
    // Escape rejects the dialog, so the typed text is dropped and the stored note comes back.
    QTest::keyClick(editor.textEdit(), Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_FALSE(editor.changed());
    EXPECT_EQ(editor.note(), u"kept"_s);
}

// Opens the editor, the find dialog in replace mode and the spell dialog, collects every visible
// button, combo box, text edit, list and line edit, and requires an accessible name on each. Line
// edits inside combo boxes and the toolbar's overflow button are left out, and the count above 30
// guards against collecting too few widgets.
TEST_F(Dictionaries, EveryControlHasAnAccessibleName)
{
    ScriptedPrompter prompter;
    RichTextEditor editor(u"x"_s, prompter, with(english));
    editor.show();
    editor.findDialog()->setReplacing(true);
    editor.findDialog()->show();
    editor.startSpellCheck()->show();
    QList<QWidget *> controls;
    for (QWidget *w : editor.findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QTextEdit *>(w) || qobject_cast<QListWidget *>(w)
            || (qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget()));
        if (control && w->isVisibleTo(&editor) && w->objectName() != u"qt_toolbar_ext_button"_s)
            controls << w;
    }
    EXPECT_GT(controls.size(), 30);
    for (QWidget *w : controls)
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
}

TEST_F(Dictionaries, TheDictionaryKnowsWordsInItsOwnEncoding)
{
    // Needs an installed en_US dictionary.
    ASSERT_TRUE(english.isAvailable()) << "hunspell-en-us is installed by scripts/setup";
    const struct
    {
        QString word;
        bool correct;
    } words[] = {
        {u"receive"_s, true},
        {u"recieve"_s, false},
        {u"Zurich"_s, true},
        {u"don’t"_s, true}, // the typographic apostrophe, read only in the dictionary's UTF-8
        {u"naïve"_s, false}, // the dictionary spells it without the diaeresis
        {u"日本語"_s, false},
    };
    for (const auto &w : words)
        EXPECT_EQ(english.isCorrect(w.word), w.correct) << w.word.toStdString();
    EXPECT_TRUE(english.suggestions(u"recieve"_s).contains(u"receive"_s));
    EXPECT_TRUE(english.suggestions(u"naïve"_s).contains(u"naive"_s));

    // Without a dictionary every word counts as correct and nothing is suggested, so nothing gets
    // marked.
    EXPECT_FALSE(none.isAvailable());
    EXPECT_TRUE(none.isCorrect(u"recieve"_s));
    EXPECT_TRUE(none.suggestions(u"recieve"_s).isEmpty());
}

TEST_F(Dictionaries, SpellCheckMarksMisspeltWordsAndChangesThemKeepingTheirFormat)
{
    ScriptedPrompter prompter;
    RichTextEditor editor(
        u"{\\rtf1 We {\\b recieve} 12abc it, thier way\\par see www.exampel.com}"_s, prompter,
        with(english));
    ASSERT_TRUE(editor.SpellAction->isEnabled());
    editor.show();
    QTextEdit *edit = editor.textEdit();
    // Marks are extra format ranges on the block's layout, not character formats in the text, so
    // they are never written into the note.
    QTextLayout *layout = edit->document()->begin().layout();
    QList<int> marked;
    for (const QTextLayout::FormatRange &range : layout->formats()) {
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            marked << range.start;
    }
    // Only the first block is checked: "recieve" starts at 3 and "thier" at 21; "12abc", which
    // holds digits, is not marked.
    EXPECT_EQ(marked, (QList<int> {3, 21}));

    edit->moveCursor(QTextCursor::Start);
    // Starts from the cursor, selects the first misspelt word in the edit and offers the first
    // suggestion in ChangeTo.
    SpellDialog *spell = editor.startSpellCheck();
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->word(), u"recieve"_s);
    EXPECT_EQ(edit->textCursor().selectedText(), u"recieve"_s);
    EXPECT_EQ(spell->ChangeTo->text(), u"receive"_s);
    // change replaces the word and moves to the next one, returning true while another remains;
    // ignoreAll returns false when none is left, leaving word empty.
    EXPECT_TRUE(spell->change());
    EXPECT_EQ(spell->word(), u"thier"_s);
    EXPECT_FALSE(spell->ignoreAll());
    EXPECT_TRUE(spell->word().isEmpty());
    EXPECT_EQ(edit->toPlainText(), u"We receive 12abc it, thier way\nsee www.exampel.com"_s);
    // The replaced word keeps the bold of the word it replaced.
    EXPECT_TRUE(formatAt(*edit->document(), 3).font().bold());

    // The marks are drawn, never saved.
    editor.accept();
    ASSERT_TRUE(editor.changed());
    EXPECT_FALSE(editor.note().contains(u"\\ul"_s)) << editor.note().toStdString();
}

TEST_F(Dictionaries, WithoutADictionarySpellCheckIsOff)
{
    ScriptedPrompter prompter;
    RichTextEditor editor(u"recieve"_s, prompter, with(none));
    EXPECT_FALSE(editor.SpellAction->isEnabled());
    EXPECT_EQ(editor.startSpellCheck(), nullptr);
    for (const QTextLayout::FormatRange &range :
        editor.textEdit()->document()->begin().layout()->formats())
        EXPECT_NE(range.format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
}

// A spell module that does not load turns the spell check off as a missing dictionary does.
TEST(SpellModule, WithoutTheModuleSpellCheckIsOffAsWithoutADictionary)
{
    // Points the module path at a file that does not exist in an empty temporary directory.
    QTemporaryDir elsewhere;
    SpellChecker::setModulePath(elsewhere.filePath(u"vellix-spell.so"_s));
    SpellChecker unloaded {u"en_US"_s};
    // setModulePath is static, so the path is restored right away for the checkers built after
    // this one.
    SpellChecker::setModulePath(QStringLiteral(VELLIX_SPELL_MODULE));
    EXPECT_FALSE(unloaded.isAvailable());
    EXPECT_TRUE(unloaded.dictionaryPath().isEmpty());
    EXPECT_TRUE(unloaded.isCorrect(u"recieve"_s));
    EXPECT_TRUE(unloaded.suggestions(u"recieve"_s).isEmpty());
    ScriptedPrompter prompter;
    RichTextEditor editor(u"recieve"_s, prompter, with(unloaded));
    EXPECT_FALSE(editor.SpellAction->isEnabled());
    EXPECT_EQ(editor.startSpellCheck(), nullptr);

    // Found again where it is.
    EXPECT_TRUE(SpellChecker(u"en_US"_s).isAvailable());
}

// With whole words and match case on, "Cat" and "concat" are never matches, only lower-case "cat"
// standing alone.
TEST_F(Dictionaries, FindAndReplace)
{
    ScriptedPrompter prompter;
    RichTextEditor editor(u"cat Cat concat\ncat"_s, prompter, with(none));
    FindReplaceDialog *find = editor.findDialog();
    find->FindText->setText(u"cat"_s);
    find->ReplaceText->setText(u"dog cat"_s);
    find->WholeWords->setChecked(true);
    find->MatchCase->setChecked(true);
    editor.textEdit()->moveCursor(QTextCursor::Start);
    EXPECT_TRUE(find->findNext());
    EXPECT_EQ(editor.textEdit()->textCursor().selectionStart(), 0);
    // After the replace the text reads "dog cat Cat concat\ncat", and the next match selected is
    // the "cat" at 19.
    EXPECT_TRUE(find->replace()); // replaces the first, selects the last
    EXPECT_EQ(editor.textEdit()->textCursor().selectionStart(), 19);
    // Counts the "cat" the first replace left at 4 and the one at 19.
    EXPECT_EQ(find->replaceAll(), 2); // the replacement's own "cat" is not found again
    EXPECT_EQ(editor.textEdit()->toPlainText(), u"dog dog cat Cat concat\ndog cat"_s);
    find->FindText->setText(u"mouse"_s);
    EXPECT_FALSE(find->findNext());
    // A failed search is reported in the Outcome label.
    EXPECT_EQ(find->Outcome->text(), u"Cannot find \"mouse\"."_s);
}

TEST_F(Dictionaries, PasteKeepsOnlyWhatANoteKeeps)
{
    ScriptedPrompter prompter;
    RichTextEditor editor(QString(), prompter, with(none));
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto *pasted = new QMimeData;
    pasted->setHtml(u"<p><b>strong</b> words</p><ul><li>item</li></ul>"
                    u"<img src=\"data:image/png;base64,iVBORw0KGgo=\"><table><tr><td>cell</td>"
                    u"</tr></table>"_s);
    QApplication::clipboard()->setMimeData(pasted);
    editor.textEdit()->paste();
    const QTextDocument &document = *editor.textEdit()->document();
    // Bold text is kept, list items become plain blocks and the inline image leaves no object
    // character behind.
    EXPECT_TRUE(document.toPlainText().contains(u"strong words"_s));
    EXPECT_TRUE(formatAt(document, 0).font().bold());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.textList(), nullptr) << block.text().toStdString();
    EXPECT_FALSE(document.toPlainText().contains(QChar::ObjectReplacementCharacter));
}

// The stamp goes at the end whatever the cursor position. An empty note gets the stamp alone, and
// other text gets a blank line before it whether or not it ended in a newline. The cursor then
// sits on a new line after the stamp, where typing uses the after format.
TEST_F(Dictionaries, TheStampLineStandsApartInItsOwnFormat)
{
    QTextCharFormat stamp;
    stamp.setFontWeight(QFont::Bold);
    stamp.setForeground(QColor(255, 0, 0));
    QTextCharFormat after;
    after.setFontWeight(QFont::Normal);
    after.setForeground(QColor(0, 0, 0));
    const struct
    {
        QString stored;
        QString expected;
    } cases[] = {
        {QString(), u"- stamp\n"_s},
        {u"text"_s, u"text\n\n- stamp\n"_s},
        {u"text\n"_s, u"text\n\n- stamp\n"_s},
    };
    for (const auto &c : cases) {
        ScriptedPrompter prompter;
        RichTextEditor editor(c.stored, prompter, with(none));
        editor.textEdit()->moveCursor(QTextCursor::Start);
        editor.appendStampLine(u"- stamp"_s, stamp, after);
        QTest::keyClicks(editor.textEdit(), u" typed"_s);
        const QTextDocument &document = *editor.textEdit()->document();
        EXPECT_EQ(document.toPlainText(), c.expected + u" typed"_s);
        const int line = find(document, u"- stamp"_s);
        EXPECT_TRUE(formatAt(document, line).font().bold());
        EXPECT_EQ(formatAt(document, line).foreground().color(), QColor(255, 0, 0));
        const QTextCharFormat typed = formatAt(document, find(document, u"typed"_s));
        EXPECT_FALSE(typed.font().bold());
        EXPECT_EQ(typed.foreground().color(), QColor(0, 0, 0));
    }
}

// printTo writes through the editor's printer; the PDF is read back with pdftotext, which must be
// installed.
TEST_F(Dictionaries, PrintsTheNote)
{
    ScriptedPrompter prompter;
    RichTextEditor editor(kFormatted, prompter, with(none));
    QTemporaryDir dir;
    QPrinter &printer = editor.printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"note.pdf"_s));
    editor.printTo(printer);
    QProcess text;
    text.start(u"pdftotext"_s, {dir.filePath(u"note.pdf"_s), u"-"_s});
    // Waits up to 30 seconds for pdftotext to finish.
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(u"plain bold red"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"centred"_s));

    editor.textEdit()->setTextCursor(editor.textEdit()->document()->find(u"centred"_s));
    // With the Selection range only the selected word is printed.
    printer.setPrintRange(QPrinter::Selection);
    editor.printTo(printer);
    text.start(u"pdftotext"_s, {dir.filePath(u"note.pdf"_s), u"-"_s});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString selected = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(selected.contains(u"centred"_s)) << selected.toStdString();
    EXPECT_FALSE(selected.contains(u"plain"_s));
}

} // namespace
