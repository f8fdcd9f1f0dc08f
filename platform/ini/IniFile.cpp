#include "platform/ini/IniFile.h"

#include "common/AtomicFile.h"
#include "common/Logging.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <utility>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// The file as lines of raw bytes, so that lines we do not touch are written back exactly as
// they were, even when they are not valid UTF-8.
struct Document
{
    QByteArrayList lines;
    QByteArray eol = "\n";
};

enum class LoadResult { Loaded, Missing, Failed };

LoadResult load(const QString &path, Document &doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Only a file that is really absent reads as empty; one we cannot read must never be
        // replaced by a rewrite that would lose its content.
        return QFileInfo::exists(path) || QFileInfo(path).isSymLink() ? LoadResult::Failed
                                                                      : LoadResult::Missing;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Failed;

    const qsizetype firstLf = data.indexOf('\n');
    if (firstLf > 0 && data.at(firstLf - 1) == '\r')
        doc.eol = "\r\n";
    doc.lines = data.split('\n');
    if (!doc.lines.isEmpty() && doc.lines.constLast().isEmpty())
        doc.lines.removeLast(); // the split after the final line end
    for (QByteArray &line : doc.lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return LoadResult::Loaded;
}

QByteArray serialize(const Document &doc)
{
    QByteArray out;
    for (const QByteArray &line : doc.lines) {
        out += line;
        out += doc.eol;
    }
    return out;
}

QByteArray withoutBom(const QByteArray &line)
{
    return line.startsWith("\xEF\xBB\xBF") ? line.mid(3) : line;
}

bool isComment(const QByteArray &trimmed)
{
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// "[Name]" (with optional blanks around, and anything after the bracket ignored) gives Name.
std::optional<QString> sectionOf(const QByteArray &line)
{
    const QByteArray t = withoutBom(line).trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return QString::fromUtf8(t.mid(1, close - 1)).trimmed();
}

// "Key=Value" gives Key; comments, section lines and lines without "=" have no key.
std::optional<QString> keyOf(const QByteArray &line)
{
    const QByteArray t = withoutBom(line).trimmed();
    if (t.isEmpty() || isComment(t) || t.startsWith('['))
        return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return std::nullopt;
    const QString key = QString::fromUtf8(t.left(eq)).trimmed();
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

bool quoteChar(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Blanks around a value are not significant and one pair of enclosing quotes is dropped, as
// hand-edited settings files expect; encodeValue quotes the values that would otherwise change.
QString decodeValue(const QByteArray &line)
{
    const qsizetype eq = line.indexOf('=');
    QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
    if (value.size() >= 2 && quoteChar(value.front()) && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

QString encodeValue(const QString &value)
{
    const bool looksQuoted
        = value.size() >= 2 && quoteChar(value.front()) && value.back() == value.front();
    if (looksQuoted || value.trimmed().size() != value.size())
        return u'"' + value + u'"';
    return value;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Location
{
    qsizetype sectionLine = -1;
    qsizetype keyLine = -1;
    qsizetype insertAt = -1; // after the section's last key line
    QString keyAsStored;
};

// The first section of that name and the first key of that name in it.
Location locate(const Document &doc, const QString &section, const QString &key)
{
    Location loc;
    bool inSection = false;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const QByteArray &line = doc.lines.at(i);
        if (const auto name = sectionOf(line)) {
            if (inSection)
                break;
            if (sameName(*name, section)) {
                inSection = true;
                loc.sectionLine = i;
                loc.insertAt = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (const auto k = keyOf(line)) {
            loc.insertAt = i + 1;
            if (sameName(*k, key)) {
                loc.keyLine = i;
                loc.keyAsStored = *k;
                return loc;
            }
        }
    }
    return loc;
}

// A password stored in the file (the SMTP password of an installation) makes the whole file
// readable by its owner only.
bool holdsPassword(const Document &doc)
{
    for (const QByteArray &line : doc.lines) {
        if (const auto k = keyOf(line); k && sameName(*k, u"Password"_s))
            return true;
    }
    return false;
}

bool hasBreakingChar(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

bool validSection(const QString &section)
{
    return !section.isEmpty() && section.trimmed() == section && !section.contains(u']')
        && !hasBreakingChar(section);
}

bool validKey(const QString &key)
{
    return !key.isEmpty() && key.trimmed() == key && !key.contains(u'=') && !key.startsWith(u'[')
        && !key.startsWith(u';') && !key.startsWith(u'#') && !hasBreakingChar(key);
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{ }

void IniFile::setWriteFailureHandler(WriteFailureHandler handler)
{
    m_onWriteFailure = std::move(handler);
}

std::optional<QString> IniFile::lookup(const QString &section, const QString &key) const
{
    Document doc;
    if (load(m_path, doc) != LoadResult::Loaded)
        return std::nullopt;
    const Location loc = locate(doc, section, key);
    if (loc.keyLine < 0)
        return std::nullopt;
    return decodeValue(withoutBom(doc.lines.at(loc.keyLine)));
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return lookup(section, key).has_value();
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const auto text = lookup(section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int value = text->toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString IniFile::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    return lookup(section, key).value_or(defaultValue);
}

double IniFile::readFloat(const QString &section, const QString &key, double defaultValue) const
{
    auto text = lookup(section, key);
    if (!text)
        return defaultValue;
    // Files written under a locale with a decimal comma hold "1,5"; "." is ours.
    if (!text->contains(u'.'))
        text->replace(u',', u'.');
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeValue(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeValue(section, key, value ? u"1"_s : u"0"_s);
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return writeValue(section, key, value);
}

bool IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    return writeValue(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool IniFile::writeValue(const QString &section, const QString &key, const QString &value)
{
    if (!validSection(section) || !validKey(key) || hasBreakingChar(value))
        return fail();

    Document doc;
    const LoadResult loaded = load(m_path, doc);
    if (loaded == LoadResult::Failed)
        return fail();
    const QByteArray before = serialize(doc);

    const Location loc = locate(doc, section, key);
    const QString storedValue = encodeValue(value);
    if (loc.keyLine >= 0) {
        QByteArray line = (loc.keyAsStored + u'=' + storedValue).toUtf8();
        if (loc.keyLine == 0 && doc.lines.at(0).startsWith("\xEF\xBB\xBF"))
            line.prepend("\xEF\xBB\xBF");
        doc.lines[loc.keyLine] = line;
    } else if (loc.sectionLine >= 0) {
        doc.lines.insert(loc.insertAt, (key + u'=' + storedValue).toUtf8());
    } else {
        if (!doc.lines.isEmpty() && !withoutBom(doc.lines.constLast()).trimmed().isEmpty())
            doc.lines.append(QByteArray());
        doc.lines.append((u'[' + section + u']').toUtf8());
        doc.lines.append((key + u'=' + storedValue).toUtf8());
    }

    const QByteArray after = serialize(doc);
    if (loaded == LoadResult::Loaded && after == before)
        return true; // already stored; a read-only folder must not make this a failure

    const FileAccess access = holdsPassword(doc) ? FileAccess::OwnerOnly : FileAccess::Usual;
    if (!writeFileAtomically(m_path, after, access))
        return fail();
    return true;
}

bool IniFile::fail()
{
    if (!m_failureReported) {
        m_failureReported = true;
        const QString message = u"Unable to write to %1"_s.arg(m_path);
        if (m_onWriteFailure)
            m_onWriteFailure(message);
        else
            qCWarning(lcIni).noquote() << message;
    }
    return false;
}

} // namespace vellix
