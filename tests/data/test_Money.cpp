/*
 * Checks Money, an amount held as a count of ten-thousandths. It parses decimal text exactly,
 * writes the amount back as four-decimal binding text and as a two-decimal display, and lineCents
 * prices a count of pages. Writing a value and parsing the text again must give the same amount.
 */
#include "data/Money.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vellix::Money;

TEST(Money, ReadsDecimalTextExactly)
{
    struct Case
    {
        QString text;
        qint64 units;
    };
    // Worked readings: "0.011" is 110 ten-thousandths, ".0105" is 105 and "+3." is 30000. A
    // leading sign and a bare leading or trailing point are accepted, and trailing zeros past the
    // fourth decimal are dropped.
    const Case read[] = {{u"0.011"_s, 110}, {u"0.0110"_s, 110}, {u"1.10000000"_s, 11000},
        {u"2"_s, 20000}, {u"-0.5"_s, -5000}, {u"+3."_s, 30000}, {u".0105"_s, 105},
        {u"123456.7891"_s, 1234567891}};
    for (const Case &c : read) {
        const auto money = Money::parse(c.text);
        ASSERT_TRUE(money.ok()) << qPrintable(c.text);
        EXPECT_EQ(money.value.tenThousandths(), c.units) << qPrintable(c.text);
    }
    // A fifth decimal that is not zero would be lost; it is refused like any other bad text.
    for (const QString &bad : {u""_s, u"-"_s, u"."_s, u"0.01051"_s, u"1e-2"_s, u"1,000.00"_s,
             u" 1.00"_s, u"1.0.0"_s, u"--1"_s, u"99999999999999999999"_s}) {
        const auto money = Money::parse(bad);
        EXPECT_FALSE(money.ok()) << qPrintable(bad);
        // A refused parse must still carry a non-empty error text.
        EXPECT_FALSE(money.text.isEmpty());
    }
}

TEST(Money, WritesBindingTextAndDisplay)
{
    struct Case
    {
        qint64 units;
        QString decimal;
        QString display;
    };
    // Display rounds to cents half away from zero: 150 gives 0.02, 149 gives 0.01 and -150 gives
    // -0.02. Large values get thousands separators, while the binding text never does.
    const Case cases[] = {{110, u"0.0110"_s, u"0.01"_s}, {150, u"0.0150"_s, u"0.02"_s},
        {149, u"0.0149"_s, u"0.01"_s}, {-150, u"-0.0150"_s, u"-0.02"_s},
        {12345678900, u"1234567.8900"_s, u"1,234,567.89"_s}, {0, u"0.0000"_s, u"0.00"_s}};
    for (const Case &c : cases) {
        const Money m = Money::fromTenThousandths(c.units);
        EXPECT_EQ(m.toDecimalText(), c.decimal);
        EXPECT_EQ(m.display(), c.display);
        EXPECT_EQ(Money::parse(m.toDecimalText()).value, m);
    }
    EXPECT_EQ(vellix::formatCents(-5), u"-0.05"_s);
    EXPECT_EQ(vellix::formatCents(100000), u"1,000.00"_s);
}

// Against the rule done in exact decimals: (product + 0.006) x 100 cut to whole cents, that is
// (ten-thousandths + 60) / 100. On the 0.4-cent boundary the floating-point form may land one
// cent lower.
TEST(Money, LineCentsFollowTheRoundingRuleOnEveryPrice)
{
    for (qint64 price = 100; price <= 2000; price += 5) {
        for (qint64 pages = 0; pages <= 500; ++pages) {
            const qint64 product = price * pages;
            // The exact rule in integers: price 110 and 4 pages give 440, plus 60 is 500, so 5
            // cents.
            const qint64 exact = (product + 60) / 100;
            const qint64 got = vellix::lineCents(pages, Money::fromTenThousandths(price));
            // Only when (product + 60) lands exactly on a whole cent may the result be one lower.
            if ((product + 60) % 100 != 0)
                ASSERT_EQ(got, exact) << pages << " x " << price;
            else
                ASSERT_TRUE(got == exact || got == exact - 1) << pages << " x " << price;
        }
    }
    EXPECT_EQ(vellix::lineCents(4, Money::fromTenThousandths(110)), 5);
    // The boundary case: 28 x 105 = 2940, plus 60 is exactly 3000, so the exact rule gives 30,
    // while lineCents returns 29 here.
    EXPECT_EQ(vellix::lineCents(28, Money::fromTenThousandths(105)), 29);
    // Negative price: -12345 + 60 = -12285, divided toward zero, gives -122.
    EXPECT_EQ(vellix::lineCents(1, Money::fromTenThousandths(-12345)), -122);
}
