#include "common/TypedText.h"

#include <gtest/gtest.h>

using namespace vellix;
using namespace Qt::StringLiterals;

// Every C0 character is refused in a one-line box; a box that takes line breaks takes CR and LF
// (and the tab only when it says so), nothing else below the blank.
TEST(TypedText, RefusesControlCharactersTheBoxDoesNotTake)
{
    struct Case
    {
        QString text;
        bool single, breaks, breaksAndTab;
    };
    const Case cases[] = {
        {u"Harbor Lease"_s, false, false, false},
        {QString(), false, false, false},
        {u"caf\u00e9 \u2028 \u0085 \u007f"_s, false, false, false}, // none of them is C0
        {u"a\0b"_s, true, true, true},
        {u"a\tb"_s, true, true, false},
        {u"a\r\nb"_s, true, false, false},
        {u"a\nb"_s, true, false, false},
        {u"a\u001fb"_s, true, true, true},
        {u"\u0001"_s, true, true, true},
        {u"\u001b[2J"_s, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(HasControlCharacter(c.text), c.single);
        EXPECT_EQ(HasControlCharacter(c.text, TypedBox::LineBreaks), c.breaks);
        EXPECT_EQ(HasControlCharacter(c.text, TypedBox::LineBreaksAndTab), c.breaksAndTab);
    }
    // Every code below the blank, one at a time.
    for (char16_t code = 0; code < 0x20; ++code)
        EXPECT_TRUE(HasControlCharacter(QString(QChar(code)))) << int(code);
}

TEST(TypedText, BlanksEveryControlCharacterAndKeepsTheLength)
{
    EXPECT_EQ(BlankControlCharacters(u"a\tb\0c\r\nd\u001fe\u00e9"_s), u"a b c  d e\u00e9"_s);
    EXPECT_EQ(BlankControlCharacters(u"plain"_s), u"plain"_s);
}
