/*
 * Implements the telephone mask with one pattern shared by phoneFitsMask and the validator. The
 * validator accepts full matches and keeps partial ones. Otherwise it rebuilds input made only of
 * digits, spaces, x and dashes into the dashed area-code form.
 */
#include "app/PhoneMask.h"

#include <QLineEdit>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

const QString kNumber = u"(\\(\\d{3}\\) |\\d{3}-| )?\\d{3}-\\d{4}( x\\d{1,4})?"_s;

// Digits typed without separators, laid out as the mask's area-code form.
QString laidOut(const QString &digits)
{
    QString out;
    // Dashes go before the fourth and seventh digits, and " x" before the eleventh. For example,
    // 5555550100 becomes 555-555-0100, and 55555501001 becomes 555-555-0100 x1.
    for (int i = 0; i < digits.size(); ++i) {
        if (i == 3 || i == 6)
            out += u'-';
        else if (i == 10)
            out += u" x"_s;
        out += digits[i];
    }
    return out;
}

} // namespace

bool phoneFitsMask(const QString &phone)
{
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(kNumber));
    return whole.match(phone).hasMatch();
}

QValidator::State PhoneMaskValidator::validate(QString &input, int &pos) const
{
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(kNumber));
    const QRegularExpressionMatch match
        = whole.match(input, 0, QRegularExpression::PartialPreferCompleteMatch);
    if (match.hasMatch())
        return Acceptable;
    // A partial match or an empty box stays Intermediate so typing can go on.
    if (match.hasPartialMatch() || input.isEmpty())
        return Intermediate;

    // Only digits and the separators we would have put there: lay the digits out anew.
    static const QRegularExpression typed(u"^[0-9 x-]*$"_s);
    if (!typed.match(input).hasMatch())
        return Invalid;
    QString digits = input;
    digits.remove(QRegularExpression(u"[^\\d]"_s));
    // More than 14 digits cannot fit, since the longest form has ten digits plus a four-digit
    // extension.
    if (digits.isEmpty() || digits.size() > 14)
        return Invalid;
    const QString candidate = laidOut(digits);
    if (whole.match(candidate, 0, QRegularExpression::PartialPreferCompleteMatch).hasMatch()
        || whole.match(candidate, 0, QRegularExpression::PartialPreferCompleteMatch)
               .hasPartialMatch()) {
        // After the rewrite the cursor moves to the end. The result is Acceptable only if the
        // rebuilt text is a complete number.
        input = candidate;
        pos = static_cast<int>(input.size());
        return phoneFitsMask(input) ? Acceptable : Intermediate;
    }
    return Invalid;
}

void applyPhoneMask(QLineEdit *box)
{
    // The validator is parented to the box and so is deleted with it.
    box->setValidator(new PhoneMaskValidator(box));
    box->setPlaceholderText(u"(555) 555-0100 x123"_s);
}

} // namespace vellix
