#include "query/ValidEmail.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using vellix::query::CcItems;
using vellix::query::splitCc;
using vellix::query::ValidEmail;

namespace {

struct Case
{
    QString text;
    bool valid;
};

} // namespace

TEST(ValidEmail, FollowsTheScanTable)
{
    const Case cases[] = {
        {u""_s, false},
        {u"a@b"_s, false},
        {u"a@b.com"_s, true},
        {u"first.last@mail.example.co.uk"_s, true},
        {u"o'neil+tag{x}~#$%&*=?^_`|!@b.com"_s, true},
        // labels
        {u"a@1b.com"_s, false},
        {u"a@-b.com"_s, false},
        {u"a@b.123"_s, false},
        {u"a@b-.com"_s, false},
        {u"a@b.com-"_s, false},
        {u"a@b--c.com"_s, true},
        {u"a@b2.c3"_s, true},
        {u"a@.b.com"_s, false},
        {u"a@b..com"_s, false},
        {u"a@b.com."_s, false},
        {u"a@b.c_m"_s, false},
        // local part
        {u".a@b.com"_s, false},
        {u"a.@b.com"_s, false},
        {u"a..b@b.com"_s, false},
        {u"@b.com"_s, false},
        {u"a"_s, false},
        {u"\"john smith\"@b.com"_s, true},
        {u"\"a\\\"b\"@b.com"_s, true},
        {u"\"a\".b@b.com"_s, true},
        {u"\"a\"b@b.com"_s, false},
        {u"a\"b@b.com"_s, false},
        {u"\"a@b\"@b.com"_s, true},
        {u"\"unterminated@b.com"_s, false},
        // line breaks and NUL never pass, quoted or escaped
        {u"\"a\rb\"@b.com"_s, false},
        {u"\"a\nb\"@b.com"_s, false},
        {QString::fromUtf16(u"\"a\0b\"@b.com", 12), false},
        {u"\"a\\\r\"@b.com"_s, false},
        {u"\"a\\\n\"@b.com"_s, false},
        {u"a\n@b.com"_s, false},
        // never trimmed
        {u" a@b.com"_s, false},
        {u"a@b.com "_s, false},
        {u"a@b.com\t"_s, false},
        // codes 128 to 255 are atom characters, nothing above
        {u"jos\u00e9@b.com"_s, true},
        {u"\u00ff@b.com"_s, true},
        {u"a@b\u00e9.com"_s, false},
        {u"\u0101@b.com"_s, false},
        {u"\u4e2d@b.com"_s, false},
        {u"\"\u4e2d\"@b.com"_s, true},
        {u"a\u007f@b.com"_s, false},
        // one address only
        {u"a@b@c.com"_s, false},
        {u"John <a@b.com>"_s, false},
        {u"a@b.com,c@d.com"_s, false},
        {u"a b@c.com"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValidEmail(c.text), c.valid) << c.text.toStdString();
}

// Mail servers take at most 254 characters in an address and 64 before its at sign; a longer
// one is refused by the check itself, before any message is built.
TEST(ValidEmail, RefusesAddressesLongerThanMailServersTake)
{
    const auto address = [](qsizetype local, qsizetype total) {
        // local part, "@", domain, ".com"
        return QString(local, u'a') + u"@"_s + QString(total - local - 5, u'd') + u".com"_s;
    };
    // Labels of any length pass the scan table, so only the limits decide these.
    EXPECT_EQ(address(64, 254).size(), 254);
    const Case cases[] = {
        {address(64, 254), true},
        {address(10, 254), true},
        {address(10, 255), false},
        {address(65, 200), false},
        {address(64, 200), true},
        {u"\""_s + QString(62, u'q') + u"\"@b.com"_s, true}, // 64 with its quotes
        {u"\""_s + QString(63, u'q') + u"\"@b.com"_s, false},
        // an at sign inside the quotes does not end the local part
        {u"\"a@"_s + QString(70, u'q') + u"\"@b.com"_s, false},
        {address(10, 10000), false},
        {QString(10000, u'a') + u"@b.com"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValidEmail(c.text), c.valid) << c.text.size();
    // In the CC text such an item is named to the user like any other that fails the check.
    const QString huge = address(10, 10000);
    const CcItems items = splitCc(u"a@b.com, "_s + huge);
    EXPECT_EQ(items.addresses, QStringList {u"a@b.com"_s});
    EXPECT_EQ(items.refused, QStringList {huge});
}

TEST(ValidEmail, SplitsTheCcText)
{
    struct Split
    {
        QString text;
        CcItems items;
    };
    const Split cases[] = {
        {u""_s, {}},
        {u"  \t "_s, {}},
        {u"a@b.com, c@d.com"_s, {{u"a@b.com"_s, u"c@d.com"_s}, {}}},
        {u"a@b.com c@d.com"_s, {{u"a@b.com"_s, u"c@d.com"_s}, {}}},
        {u"\r\n a@b.com\r\nc@d.com\t,\te@f.com"_s,
            {{u"a@b.com"_s, u"c@d.com"_s, u"e@f.com"_s}, {}}},
        {u"a@b.com,c@d.com"_s, {{u"a@b.com"_s, u"c@d.com"_s}, {}}},
        {u"a@b.com, wrong"_s, {{u"a@b.com"_s}, {u"wrong"_s}}},
        {u"a@b.com,"_s, {{u"a@b.com"_s}, {}}},
        {u"a@b.com,,c@d"_s, {{u"a@b.com"_s}, {u"c@d"_s}}},
        {u"\"a@b.com\", c@d.com"_s, {{u"a@b.com"_s, u"c@d.com"_s}, {}}},
        {u"\"x\"\"y\"@b.com"_s, {{}, {u"x\"y"_s, u"@b.com"_s}}},
        {u"\"John Smith\" <j@b.com>"_s, {{}, {u"John Smith"_s, u"<j@b.com>"_s}}},
        {u"\"never closed@b.com"_s, {{}, {u"never closed@b.com"_s}}},
        {u"x@b.com;y@b.com"_s, {{}, {u"x@b.com;y@b.com"_s}}},
    };
    for (const Split &c : cases) {
        const CcItems items = splitCc(c.text);
        EXPECT_EQ(items.addresses, c.items.addresses) << c.text.toStdString();
        EXPECT_EQ(items.refused, c.items.refused) << c.text.toStdString();
    }
}
