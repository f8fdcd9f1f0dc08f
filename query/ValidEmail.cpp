/*
 * Checks an e-mail address with a small state machine and splits a Cc line into addresses.
 * ValidEmail feeds each character to next, which returns the following Scan state or stops the
 * scan. The local part is dot-separated atoms or quoted strings; the domain is labels that start
 * with a letter, joined by dots, with hyphens inside them. splitCc cuts the text at commas and at
 * characters up to code 32, unquotes quoted items, and sorts each non-empty item into addresses or
 * refused according to ValidEmail.
 */
#include "ValidEmail.h"

#include <optional>

namespace vellix::query {

namespace {

// AfterQuote follows a closing quote and allows only a dot or the at sign next; Hyphen keeps a
// label from ending in a hyphen, since only a letter or digit leads back to Label.
enum class Scan {
    Start,
    Atom,
    QuotedText,
    QuotedChar,
    AfterQuote,
    LocalDot,
    ExpectLabel,
    Label,
    Hyphen
};

// Codes above 255 are not atom characters: the check was made for single-byte text.
bool isAtom(char16_t c)
{
    if (c < 33 || c > 255 || c == 127)
        return false;
    switch (c) {
    case u'"':
    case u'(':
    case u')':
    case u',':
    case u'.':
    case u'/':
    case u':':
    case u';':
    case u'<':
    case u'>':
    case u'@':
    case u'[':
    case u']':
    case u'\\':
        return false;
    default:
        return true;
    }
}

bool isLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isLetterOrDigit(char16_t c)
{
    return isLetter(c) || (c >= u'0' && c <= u'9');
}

// A line break or NUL inside quotes would end up in a header line.
bool breaksHeader(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0;
}

// The state after reading c, or nothing when the pair stops the scan.
std::optional<Scan> next(Scan state, char16_t c, int &labels)
{
    switch (state) {
    case Scan::Start:
    case Scan::LocalDot:
        if (isAtom(c))
            return Scan::Atom;
        if (c == u'"')
            return Scan::QuotedText;
        return {};
    case Scan::Atom:
        if (c == u'@')
            return Scan::ExpectLabel;
        if (c == u'.')
            return Scan::LocalDot;
        if (isAtom(c))
            return Scan::Atom;
        return {};
    case Scan::QuotedText:
        if (breaksHeader(c))
            return {};
        if (c == u'\\')
            return Scan::QuotedChar;
        return c == u'"' ? Scan::AfterQuote : Scan::QuotedText;
    case Scan::QuotedChar:
        if (breaksHeader(c))
            return {};
        return Scan::QuotedText;
    case Scan::AfterQuote:
        if (c == u'@')
            return Scan::ExpectLabel;
        if (c == u'.')
            return Scan::LocalDot;
        return {};
    case Scan::ExpectLabel:
        if (isLetter(c))
            return Scan::Label;
        return {};
    case Scan::Label:
        if (c == u'.') {
            ++labels;
            return Scan::ExpectLabel;
        }
        if (c == u'-')
            return Scan::Hyphen;
        if (isLetterOrDigit(c))
            return Scan::Label;
        return {};
    case Scan::Hyphen:
        if (isLetterOrDigit(c))
            return Scan::Label;
        if (c == u'-')
            return Scan::Hyphen;
        return {};
    }
    return {};
}

// Space and every code below it; only splitCc uses it.
bool isSeparator(char16_t c)
{
    return c <= 32;
}

} // namespace

bool ValidEmail(const QString &text)
{
    // Mail servers refuse longer paths and local parts (RFC 5321), after the message is built.
    if (text.size() > kMaxAddressLength)
        return false;
    Scan state = Scan::Start;
    // Starts at 1 for the first domain label, so labels >= 2 at the end requires at least one dot
    // in the domain; a@b ends with 1 and is refused.
    int labels = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // At index i exactly i characters come before it, so at the at sign i is the length of the
        // local part.
        const std::optional<Scan> after = next(state, text[i].unicode(), labels);
        if (!after)
            return false;
        // The at sign that ends the local part; one inside quotes does not.
        if (*after == Scan::ExpectLabel && state != Scan::Label && i > kMaxLocalPartLength)
            return false;
        state = *after;
    }
    // An address that ends in ExpectLabel, as a@b. does, or in Hyphen, as a@b- does, is refused.
    return state == Scan::Label && labels >= 2;
}

CcItems splitCc(const QString &text)
{
    CcItems items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipSeparators = [&] {
        while (i < n && isSeparator(text[i].unicode()))
            ++i;
    };
    // Empty items, such as the one between two commas or a pair of empty quotes, are dropped
    // silently; any other invalid text goes to refused as written.
    const auto add = [&](const QString &item) {
        if (ValidEmail(item))
            items.addresses << item.trimmed();
        else if (!item.isEmpty())
            items.refused << item;
    };
    skipSeparators();
    while (i < n) {
        QString item;
        // Inside quotes a doubled quote stands for one quote, the closing quote is dropped, and
        // commas and spaces stay in the item; for example, the quoted text x""y yields x"y.
        if (text[i] == u'"') {
            for (++i; i < n; ++i) {
                if (text[i] != u'"') {
                    item += text[i];
                } else if (i + 1 < n && text[i + 1] == u'"') {
                    item += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < n && text[i] != u',' && !isSeparator(text[i].unicode()))
                item += text[i++];
        }
        add(item);
        skipSeparators();
        // At most one comma is consumed per item, so ,, yields an empty item, which add drops.
        if (i < n && text[i] == u',') {
            ++i;
            skipSeparators();
        }
    }
    return items;
}

} // namespace vellix::query
