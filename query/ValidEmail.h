#pragma once

#include <QString>
#include <QStringList>

namespace vellix::query {

inline constexpr qsizetype kMaxAddressLength = 254;
inline constexpr qsizetype kMaxLocalPartLength = 64;

// True when the text, exactly as given (never trimmed), is one address of the form local part,
// at sign, domain: the local part atoms or quoted strings joined by single full stops, the domain
// two or more labels that start with a letter and end with a letter or a digit. At most
// kMaxAddressLength characters, kMaxLocalPartLength of them before the at sign. Stricter than
// the login's IsValidEmail.
bool ValidEmail(const QString &text);

// The CC text cut into its items: those that pass ValidEmail, trimmed, and the non-empty ones
// that do not, to name to the user before anything is sent.
struct CcItems
{
    QStringList addresses;
    QStringList refused;

    friend bool operator==(const CcItems &, const CcItems &) = default;
};

// Items are separated by commas, blanks or control characters; an item that starts with a double
// quote runs to the next lone double quote, loses its quotes and reads a doubled one as one.
CcItems splitCc(const QString &text);

} // namespace vellix::query
