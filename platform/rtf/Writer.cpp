#include "RichText.h"

#include "CharProps_p.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace vellix::rtf {

namespace {

// The properties as last written, starting from what a reader assumes before the first word.
struct WrittenState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    qsizetype font = 0;
    int halfPoints = kDefaultHalfPoints;
    qsizetype colour = 0;
};

// An ASCII letter a reader without \u support shows instead of the character, when there is
// one (the letter of an accented letter); never a digit or a space, which would change how
// the \u word ends.
char16_t fallbackFor(char16_t c)
{
    const QChar ch(c);
    if (ch.decompositionTag() == QChar::Canonical) {
        const QString parts = ch.decomposition();
        const char16_t base = parts.isEmpty() ? 0 : parts.front().unicode();
        if ((base >= u'a' && base <= u'z') || (base >= u'A' && base <= u'Z'))
            return base;
    }
    return u'?';
}

class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    { }

    QString write();

private:
    void paragraph(const QTextBlock &block);
    void switchTo(const CharProps &props);
    void text(QStringView text);
    void word(QStringView name);
    void word(QStringView name, qint64 parameter);
    void literal(char16_t c);
    qsizetype fontIndex(const QString &family);
    qsizetype colourIndex(const std::optional<QColor> &colour);
    QString header() const;

    const QTextDocument &m_document;
    QString m_body;
    bool m_delimit = false;
    WrittenState m_state;
    QStringList m_fonts;
    std::vector<QRgb> m_colours;
};

QString Writer::write()
{
    m_body.reserve(m_document.characterCount() + 256);
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        paragraph(block);
    return header() + m_body + u'}';
}

void Writer::paragraph(const QTextBlock &block)
{
    word(u"pard");
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        word(u"qc");
    else if (alignment & Qt::AlignJustify)
        word(u"qj");
    else if (alignment & Qt::AlignRight)
        word(u"qr");
    bool empty = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString written = fragment.text();
        // A fragment of nothing a note keeps changes no format: a reader would never see it.
        if (std::none_of(written.begin(), written.end(),
                [](QChar c) { return isKeptCharacter(c.unicode()); }))
            continue;
        switchTo(fromFormat(fragment.charFormat(), m_document));
        text(written);
        empty = false;
    }
    // An empty paragraph still has a size and font, which shows in its height.
    if (empty)
        switchTo(fromFormat(block.charFormat(), m_document));
    word(u"par");
    m_body += u"\r\n"_s;
    m_delimit = false;
}

void Writer::switchTo(const CharProps &props)
{
    if (props.bold != m_state.bold)
        props.bold ? word(u"b") : word(u"b", 0);
    if (props.italic != m_state.italic)
        props.italic ? word(u"i") : word(u"i", 0);
    if (props.underline != m_state.underline)
        props.underline ? word(u"ul") : word(u"ulnone");
    const qsizetype font = fontIndex(props.family);
    if (font != m_state.font)
        word(u"f", font);
    if (props.halfPoints != m_state.halfPoints)
        word(u"fs", props.halfPoints);
    const qsizetype colour = colourIndex(props.colour);
    if (colour != m_state.colour)
        word(u"cf", colour);
    m_state = {props.bold, props.italic, props.underline, font, props.halfPoints, colour};
}

// Plain ASCII goes out as it stands; everything else as a control symbol or word.
void Writer::text(QStringView text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            m_body += u'\\';
            m_body += ch;
            m_delimit = false;
        } else if (c >= 0x20 && c < 0x7F) {
            literal(c);
        } else if (c == u'\t') {
            word(u"tab");
        } else if (c == QChar::LineSeparator) {
            word(u"line");
        } else if (c >= 0x80 && isKeptCharacter(c)) {
            // \u takes a signed 16-bit value; the fallback follows it directly.
            word(u"u", c > 0x7FFF ? qint64(c) - 0x10000 : qint64(c));
            m_body += QChar(fallbackFor(c));
            m_delimit = false;
        }
        // Other control characters and embedded objects are not part of a note.
    }
}

void Writer::word(QStringView name)
{
    m_body += u'\\';
    m_body += name;
    m_delimit = true;
}

void Writer::word(QStringView name, qint64 parameter)
{
    word(name);
    m_body += QString::number(parameter);
}

void Writer::literal(char16_t c)
{
    if (m_delimit) {
        m_body += u' ';
        m_delimit = false;
    }
    m_body += QChar(c);
}

qsizetype Writer::fontIndex(const QString &family)
{
    // A reader ends a font name at ';' and trims it.
    QString name = family.trimmed();
    name.remove(u';');
    const qsizetype at = m_fonts.indexOf(name);
    if (at >= 0)
        return at;
    m_fonts.append(name);
    return m_fonts.size() - 1;
}

qsizetype Writer::colourIndex(const std::optional<QColor> &colour)
{
    if (!colour)
        return 0;
    const QRgb rgb = colour->rgb() | 0xFF000000u;
    for (size_t i = 0; i < m_colours.size(); ++i) {
        if (m_colours[i] == rgb)
            return qsizetype(i) + 1;
    }
    m_colours.push_back(rgb);
    return qsizetype(m_colours.size());
}

QString Writer::header() const
{
    QString out = u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl"_s;
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        // Font names are escaped as text is; a separate writer keeps its own delimiter state.
        Writer name(m_document);
        name.word(u"f", i);
        name.word(u"fnil");
        name.text(m_fonts[i]);
        out += u'{' + name.m_body + u";}"_s;
    }
    out += u'}';
    if (!m_colours.empty()) {
        out += u"{\\colortbl;"_s;
        for (const QRgb rgb : m_colours) {
            out += u"\\red%1\\green%2\\blue%3;"_s.arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
        }
        out += u'}';
    }
    return out + u"\r\n"_s;
}

} // namespace

QString writeNote(const QTextDocument &document)
{
    return Writer(document).write();
}

} // namespace vellix::rtf
