#include "common/TypedText.h"

namespace vellix {

namespace {

bool isControl(char16_t c)
{
    return c < 0x20;
}

bool takenBy(char16_t c, TypedBox box)
{
    switch (box) {
    case TypedBox::SingleLine:
        return false;
    case TypedBox::LineBreaks:
        return c == u'\r' || c == u'\n';
    case TypedBox::LineBreaksAndTab:
        return c == u'\r' || c == u'\n' || c == u'\t';
    }
    return false;
}

} // namespace

bool HasControlCharacter(QStringView text, TypedBox box)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isControl(c) && !takenBy(c, box))
            return true;
    }
    return false;
}

QString BlankControlCharacters(QString text)
{
    // Reports blank every text they measure and draw, and most have nothing to blank: look
    // before writing, which copies a shared text.
    qsizetype k = 0;
    while (k < text.size() && !isControl(text.at(k).unicode()))
        ++k;
    if (k == text.size())
        return text;
    QChar *chars = text.data();
    for (; k < text.size(); ++k) {
        if (isControl(chars[k].unicode()))
            chars[k] = u' ';
    }
    return text;
}

} // namespace vellix
