#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringView>

namespace vellix {

/// A price exact to four decimals, held as whole ten-thousandths so that no binary fraction
/// ever stands between the host's decimal column and a printed total.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromTenThousandths(qint64 units) { return Money(units); }

    /// Reads decimal text as the host gives it ("0.011", "-2", "1.10000"); digits past the
    /// fourth decimal must be zeros. Exponents, group separators and blanks are refused.
    static Result<Money> parse(QStringView text);

    constexpr qint64 tenThousandths() const { return m_units; }
    /// Decimal text with four decimals ("0.0110"), to bind as a decimal parameter.
    QString toDecimalText() const;
    /// "#,##0.00", rounded half away from zero to the cent.
    QString display() const;

    friend constexpr bool operator==(Money, Money) = default;

private:
    constexpr explicit Money(qint64 units)
        : m_units(units)
    { }
    qint64 m_units = 0;
};

/// The price of `pages` pages at `price` in whole cents: the rounding rule of RoundCents
/// (a remainder of 0.4 of a cent or more rounds up) taken on the exact product.
qint64 lineCents(qint64 pages, Money price);

/// Whole cents as "#,##0.00" ("1,234.56", "-0.05").
QString formatCents(qint64 cents);

} // namespace vellix
