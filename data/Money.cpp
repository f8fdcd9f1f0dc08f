/*
 * Implements the fixed-point price: parsing host decimal text into whole ten-thousandths, writing
 * it back as four-decimal text, and rounding it to cents for display. A line's cost is taken on
 * the exact product of pages and price. Cents are formatted with US English grouping whatever the
 * system locale is.
 */
#include "data/Money.h"

#include "common/Utils.h"

#include <QLocale>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// kDecimals and kUnit must agree: kUnit is 10 to the power kDecimals.
constexpr int kDecimals = 4;
constexpr qint64 kUnit = 10000;

QString grouped(qint64 whole)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(whole);
}

} // namespace

Result<Money> Money::parse(QStringView text)
{
    const auto refused
        = [&] { return Result<Money>::failure(u"\"%1\" is not a decimal price."_s.arg(text)); };
    qsizetype at = 0;
    // The sign check only advances at when the first character is a sign, and only '-' makes it
    // negative; "+5" and "5" give the same value.
    const bool negative
        = !text.isEmpty() && (text[0] == u'-' || text[0] == u'+') && text[at++] == u'-';
    qint64 units = 0;
    int digits = 0;
    int decimals = -1; // -1 until the point is seen
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        // Only the first point opens the decimals; a second point fails the digit test below and
        // is refused.
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return refused();
        const int d = c.unicode() - u'0';
        ++digits;
        // Past the fourth decimal only zeros are allowed: "1.10000" reads as 11000, while
        // "1.00001" is refused.
        if (decimals >= kDecimals) {
            if (d != 0)
                return refused();
            continue;
        }
        // Refuses before the multiply whenever units * 10 + d would pass the qint64 maximum.
        if (units > (std::numeric_limits<qint64>::max() - d) / 10)
            return refused();
        units = units * 10 + d;
        if (decimals >= 0)
            ++decimals;
    }
    // Text with no digits, such as "", "-" or ".", is refused.
    if (digits == 0)
        return refused();
    // Scales up to four decimals: "-2" becomes 20000 and then -20000, and "5." becomes 50000.
    for (int k = std::max(decimals, 0); k < kDecimals; ++k) {
        if (units > std::numeric_limits<qint64>::max() / 10)
            return refused();
        units *= 10;
    }
    return Result<Money>::success(Money(negative ? -units : units));
}

QString Money::toDecimalText() const
{
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    // For example, 110 gives "0.0110", and -25000 gives "-2.5000".
    return (m_units < 0 ? u"-"_s : QString()) + QString::number(magnitude / kUnit) + u'.'
        + QString::number(magnitude % kUnit).rightJustified(kDecimals, u'0');
}

QString Money::display() const
{
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    // Adding half a cent before dividing rounds the magnitude half up, and restoring the sign
    // afterwards makes it half away from zero: 12345 gives 123 cents, 12350 gives 124.
    const qint64 cents = (magnitude + 50) / 100;
    return formatCents(m_units < 0 ? -cents : cents);
}

qint64 lineCents(qint64 pages, Money price)
{
    // The product is exact in extended precision; the division is the one rounding step.
    const long double value = static_cast<long double>(pages) * price.tenThousandths()
        / static_cast<long double>(kUnit);
    // RoundCentsWhole applies the rounding rule to this value; the truncating cast only drops the
    // fraction that it leaves.
    return static_cast<qint64>(RoundCentsWhole(value));
}

QString formatCents(qint64 cents)
{
    const qint64 magnitude = cents < 0 ? -cents : cents;
    // For example, 123456 gives "1,234.56", and -5 gives "-0.05" because the sign is written apart
    // from the grouped whole part.
    return (cents < 0 ? u"-"_s : QString()) + grouped(magnitude / 100) + u'.'
        + QString::number(magnitude % 100).rightJustified(2, u'0');
}

} // namespace vellix
