#pragma once

#include <QValidator>

class QLineEdit;

namespace vellix {

/// Holds a telephone box to "(ddd) ddd-dddd", "ddd-ddd-dddd" or " ddd-dddd", each with an
/// optional " x" and up to four digits, and fills in the separators while digits are typed,
/// as a picture mask does: typing 5555550100 gives 555-555-0100.
class PhoneMaskValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

/// Whether a complete number fits the mask.
bool phoneFitsMask(const QString &phone);

/// Holds a telephone box to the mask and shows an example number while it is empty.
void applyPhoneMask(QLineEdit *box);

} // namespace vellix
