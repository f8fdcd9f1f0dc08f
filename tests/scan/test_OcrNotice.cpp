// The OCR notice on its own, offscreen: its parts, its link, and what Continue writes.

#include "platform/ini/IniFile.h"
#include "scan/TOcr1.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix;
using vellix::scan::TTOcr;
using vellix::test::fileBytes;

namespace {

// Whether every character of `part` in the notice is bold and italic.
bool boldItalic(const TTOcr &notice, const QString &part)
{
    // The notice's wording sits in the QTextBrowser child named wwDBRichEdit1, so the helper reads
    // that widget's document to see the formatting, which plain text would not show.
    const QTextDocument *document
        = notice.findChild<QTextBrowser *>(u"wwDBRichEdit1"_s)->document();
    // QTextDocument::find gives a null cursor when the text is absent, so a part that is not in
    // the notice counts as not bold and italic.
    const QTextCursor found = document->find(part);
    if (found.isNull())
        return false;
    // A cursor's charFormat describes the character just before its position, so the loop runs
    // from selectionStart()+1 up to selectionEnd(). For the 20-character "Tesseract OCR Engine"
    // found at s, it checks positions s+1 to s+20, which is each character once.
    for (int at = found.selectionStart() + 1; at <= found.selectionEnd(); ++at) {
        // QTextCursor takes a non-const document, so the const is cast away; the cursor only reads
        // formats.
        QTextCursor c(const_cast<QTextDocument *>(document));
        c.setPosition(at);
        if (!c.charFormat().font().bold() || !c.charFormat().font().italic())
            return false;
    }
    return true;
}

} // namespace

TEST(OcrNotice, ShowsTheEnginesNameAndItsParts)
{
    test::TempHome home;
    ScriptedPrompter prompter;
    QStringList opened;
    // The notice is built from the home path, the current hide flag, the license address, a
    // callback that opens an address, and the prompter; this callback records addresses instead of
    // opening them.
    TTOcr notice({home.path(), false, u"https://ocr.example/"_s,
        [&](const QString &address) { opened << address; }, prompter});
    EXPECT_EQ(notice.size(), QSize(372, 146));
    EXPECT_EQ(notice.noticeText().toStdString(),
        "Installing the Tesseract OCR Engine with its English language data will allow you to "
        "create Searchable PDF Files from your scanned TIFF images.  You can still create PDF "
        "Files without the OCR Engine but they will not be searchable.");
    EXPECT_TRUE(boldItalic(notice, u"Tesseract OCR Engine"_s));
    EXPECT_TRUE(boldItalic(notice, u"Searchable PDF Files"_s));
    // A plain run is checked too, so the test fails if the whole text were made bold and italic.
    EXPECT_FALSE(boldItalic(notice, u"from your scanned"_s));
    // The box starts ticked even though the stored hide flag passed in is false.
    EXPECT_TRUE(notice.checkBox()->isChecked());
    EXPECT_EQ(notice.checkBox()->text(), u"Don't Show Again"_s);
    EXPECT_EQ(notice.continueButton()->text(), u"&Continue"_s);
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(notice.linkLabel());
    // queryAccessibleInterface can return null, and ASSERT stops before it is dereferenced.
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(QAccessible::Name), u"License OCR Library"_s);

    // Emitting linkActivated follows the same path as a click, and the callback gets the
    // configured address rather than the link's own target string.
    emit notice.linkLabel()->linkActivated(u"license"_s);
    EXPECT_EQ(opened, QStringList {u"https://ocr.example/"_s});
    prompter.verifyDone();
}

// [OCRNag] Hide is written only when the box's state differs from HideOcrNotice.
TEST(OcrNotice, ContinueWritesHideOnlyWhenTheChoiceChanges)
{
    struct Case
    {
        // hideBefore is both the value stored in the ini file and the flag handed to the notice.
        bool hideBefore, ticked;
        const char *written; // the line written, or nullptr for an untouched file
    };
    // Of the four combinations, only the two where the tick differs from hideBefore write
    // anything.
    const Case cases[] = {
        {false, true, "Hide=1"},
        {false, false, nullptr},
        {true, true, nullptr},
        {true, false, "Hide=0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hideBefore << c.ticked);
        test::TempHome home;
        const QString ini = home.file(u"Vellix.ini"_s);
        {
            // The block ends before the file's bytes are read, so the IniFile object is gone
            // before the snapshot.
            IniFile file(ini);
            ASSERT_TRUE(file.writeBool(u"OCRNag"_s, u"Hide"_s, c.hideBefore));
        }
        // Untouched cases compare the whole file byte for byte, so even rewriting the same value
        // would fail them.
        const QByteArray before = fileBytes(ini);
        ScriptedPrompter prompter;
        TTOcr notice({home.path(), c.hideBefore, QString(), {}, prompter});
        notice.checkBox()->setChecked(c.ticked);
        notice.continueButton()->click();
        EXPECT_EQ(notice.result(), QDialog::Accepted);
        // hideOcrNotice reports the box as left at Continue, not the value read from the file.
        EXPECT_EQ(notice.hideOcrNotice(), c.ticked);
        if (c.written) {
            EXPECT_NE(fileBytes(ini), before);
            EXPECT_TRUE(fileBytes(ini).contains(c.written)) << fileBytes(ini).toStdString();
        } else {
            EXPECT_EQ(fileBytes(ini), before);
        }
        prompter.verifyDone();
    }
}
