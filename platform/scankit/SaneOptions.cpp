/*
 * Drives the options of an open SANE handle by name. Each lookup walks descriptors 1 to count-1,
 * where option 0's value gives the count, and copies the matching descriptor into an OptionInfo,
 * so no library pointer is kept past a call. read() fills a word buffer through
 * SANE_ACTION_GET_VALUE and turns it into a bool, int, double, string or QVariantList. set()
 * checks the option's capabilities, converts the QVariant to words or a padded string, and sends
 * it; it reads the option again when the backend reports rounding or the caller wants the kept
 * value. dump() logs every option, but only while the category's debug output is on.
 */
#include "platform/scankit/SaneOptions_p.h"

#include "platform/scankit/SaneRuntime_p.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace vellix::scankit::detail {

namespace {

// Fixed words go through SANE_UNFIX to their real value, so a fixed word of 98304 gives 1.5. Every
// other type is taken as a plain integer.
double wordToDouble(SANE_Value_Type type, SANE_Word word)
{
    return type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
}

// Copies every field the kit uses, so the result stays valid after the backend replaces its
// descriptors. A null name or title becomes an empty string, and fixed constraint values are
// stored as doubles.
OptionInfo infoOf(int index, const SANE_Option_Descriptor &d)
{
    OptionInfo info;
    info.index = index;
    info.name = QString::fromUtf8(d.name ? d.name : "");
    info.title = QString::fromUtf8(d.title ? d.title : "");
    info.type = d.type;
    info.unit = d.unit;
    info.size = d.size;
    info.capabilities = d.cap;
    info.constraint = d.constraint_type;
    switch (d.constraint_type) {
    case SANE_CONSTRAINT_STRING_LIST:
        // The list ends at a null entry; a null list adds nothing.
        for (const SANE_String_Const *s = d.constraint.string_list; s && *s; ++s)
            info.stringList << QString::fromUtf8(*s);
        break;
    case SANE_CONSTRAINT_WORD_LIST:
        // The first word is the number of entries that follow.
        if (d.constraint.word_list) {
            // For example, the words {3, 75, 150, 300} give a wordList of 75, 150 and 300. A null
            // list leaves wordList empty.
            const SANE_Word count = d.constraint.word_list[0];
            for (SANE_Word i = 1; i <= count; ++i)
                info.wordList << wordToDouble(d.type, d.constraint.word_list[i]);
        }
        break;
    case SANE_CONSTRAINT_RANGE:
        // A null range leaves min, max and step at 0.
        if (d.constraint.range) {
            info.rangeMin = wordToDouble(d.type, d.constraint.range->min);
            info.rangeMax = wordToDouble(d.type, d.constraint.range->max);
            info.rangeQuant = wordToDouble(d.type, d.constraint.range->quant);
        }
        break;
    case SANE_CONSTRAINT_NONE:
        break;
    }
    return info;
}

// Option 0 holds the number of options, itself included, so the valid indices run from 1 to
// count-1. A failed read gives 0, and then find() and all() see no options.
int optionCount(SANE_Handle handle)
{
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return 0;
    return count;
}

// Used only for the dump lines; a value outside the enum prints as "unknown".
const char *typeName(SANE_Value_Type type)
{
    switch (type) {
    case SANE_TYPE_BOOL:
        return "bool";
    case SANE_TYPE_INT:
        return "int";
    case SANE_TYPE_FIXED:
        return "fixed";
    case SANE_TYPE_STRING:
        return "string";
    case SANE_TYPE_BUTTON:
        return "button";
    case SANE_TYPE_GROUP:
        return "group";
    }
    return "unknown";
}

// A range of 50 to 1200 with no step prints "50..1200 step 0". No constraint prints "any".
QString constraintText(const OptionInfo &info)
{
    auto numbers = [](const QList<double> &values) {
        QStringList parts;
        for (double v : values)
            parts << QString::number(v);
        return parts.join(QLatin1Char('|'));
    };
    switch (info.constraint) {
    case SANE_CONSTRAINT_STRING_LIST:
        return info.stringList.join(QLatin1Char('|'));
    case SANE_CONSTRAINT_WORD_LIST:
        return numbers(info.wordList);
    case SANE_CONSTRAINT_RANGE:
        return u"%1..%2 step %3"_s.arg(info.rangeMin).arg(info.rangeMax).arg(info.rangeQuant);
    case SANE_CONSTRAINT_NONE:
        break;
    }
    return u"any"_s;
}

// A 256-word list prints as its first eight values and then "... (256 values)". Every other value
// uses QVariant's own string form.
QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        QStringList parts;
        // Gamma tables hold hundreds of words; the first few tell enough.
        for (qsizetype i = 0; i < list.size() && i < 8; ++i)
            parts << list[i].toString();
        if (list.size() > 8)
            parts << u"... (%1 values)"_s.arg(list.size());
        return parts.join(QLatin1Char(','));
    }
    return value.toString();
}

} // namespace

// The size in bytes divided by the word size, with a floor of 1. With 4-byte words, a size of 16
// gives 4, and a size of 0 (a button, say) still gives 1.
int OptionInfo::wordCount() const
{
    return std::max<int>(1, size / static_cast<int>(sizeof(SANE_Word)));
}

// With a range of 0 to 10 and step 4, the value 10 rounds to step 3, which is 12. That passes the
// maximum, so the result steps back to 8. For a word list, the first of two equally near entries
// wins. With no constraint, a string list or an empty word list, the value is returned unchanged.
double OptionInfo::nearestAllowed(double value) const
{
    if (constraint == SANE_CONSTRAINT_RANGE) {
        double v = std::clamp(value, rangeMin, rangeMax);
        if (rangeQuant > 0) {
            // Steps are counted from rangeMin, not from zero.
            v = rangeMin + std::round((v - rangeMin) / rangeQuant) * rangeQuant;
            // Rounding up can pass rangeMax when the range is not a whole number of steps; one
            // step back stays inside it.
            if (v > rangeMax)
                v -= rangeQuant;
        }
        return v;
    }
    if (constraint == SANE_CONSTRAINT_WORD_LIST && !wordList.isEmpty()) {
        double best = wordList.first();
        for (double v : wordList) {
            if (std::abs(v - value) < std::abs(best - value))
                best = v;
        }
        return best;
    }
    return value;
}

// Descriptors are read fresh on every call, so the changes a reload makes after set() are seen.
// When two options share a name, the lowest index wins.
std::optional<OptionInfo> SaneOptions::find(const QString &name) const
{
    const QByteArray wanted = name.toUtf8();
    const int count = optionCount(m_handle);
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(m_handle, i);
        if (d && d->name && wanted == d->name)
            return infoOf(i, *d);
    }
    return std::nullopt;
}

// Indices whose descriptor comes back null are skipped, so the list can have gaps in its indices.
QList<OptionInfo> SaneOptions::all() const
{
    QList<OptionInfo> options;
    const int count = optionCount(m_handle);
    for (int i = 1; i < count; ++i) {
        if (const SANE_Option_Descriptor *d = sane_get_option_descriptor(m_handle, i))
            options << infoOf(i, *d);
    }
    return options;
}

// The value is cleared first, so every failure path leaves it null.
ScanResult SaneOptions::read(const OptionInfo &info, QVariant &value) const
{
    value = QVariant();
    if (!info.active())
        return ScanResult::of(ScanStatus::OptionInactive, info.name);
    if (info.type == SANE_TYPE_BUTTON || info.type == SANE_TYPE_GROUP)
        return ScanResult::of(ScanStatus::Unsupported, info.name);

    // Strings are NUL-terminated within size bytes; numbers are size / word-size words.
    std::vector<SANE_Word> buffer(static_cast<size_t>(info.wordCount()) + 1, 0);
    // The extra zeroed word covers a size that is not a whole number of words. A 10-byte string
    // gets wordCount 2, and 3 words, 12 bytes, hold it.
    const SANE_Status status
        = sane_control_option(m_handle, info.index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr);
    if (status != SANE_STATUS_GOOD)
        return ScanResult::of(statusFromSane(status), info.name);

    if (info.type == SANE_TYPE_STRING) {
        const char *text = reinterpret_cast<const char *>(buffer.data());
        // strnlen is bounded by size, so a string with no NUL inside size bytes stops at size
        // bytes.
        value = QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, info.size)));
        return {ScanStatus::Ok, {}};
    }
    // A bool word counts as true when it is anything other than SANE_FALSE.
    auto wordValue = [&](SANE_Word word) -> QVariant {
        if (info.type == SANE_TYPE_BOOL)
            return word != SANE_FALSE;
        if (info.type == SANE_TYPE_FIXED)
            return SANE_UNFIX(word);
        return static_cast<int>(word);
    };
    // A one-word option gives a single value; an array gives a list with the same per-word
    // conversion.
    if (info.wordCount() == 1) {
        value = wordValue(buffer[0]);
    } else {
        QVariantList list;
        for (int i = 0; i < info.wordCount(); ++i)
            list << wordValue(buffer[static_cast<size_t>(i)]);
        value = list;
    }
    return {ScanStatus::Ok, {}};
}

// When the name is not found, value is cleared here, just as read() clears it on its own failures.
ScanResult SaneOptions::get(const QString &name, QVariant &value) const
{
    const std::optional<OptionInfo> info = find(name);
    if (!info) {
        value = QVariant();
        return ScanResult::of(ScanStatus::OptionNotFound, name);
    }
    return read(*info, value);
}

ScanResult SaneOptions::set(const QString &name, const QVariant &value, QVariant *actual)
{
    const std::optional<OptionInfo> found = find(name);
    if (!found)
        return ScanResult::of(ScanStatus::OptionNotFound, name);
    const OptionInfo &info = *found;
    if (!info.active())
        return ScanResult::of(ScanStatus::OptionInactive, name);
    // Read-only options and groups are refused before any value is converted.
    if (!info.settable() || info.type == SANE_TYPE_GROUP)
        return ScanResult::of(ScanStatus::OptionReadOnly, name);

    std::vector<SANE_Word> words;
    QByteArray text;
    void *data = nullptr;
    switch (info.type) {
    case SANE_TYPE_BOOL:
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        // A single value counts as a one-element list, so a one-word option takes either form. The
        // number of values must equal wordCount exactly.
        const QVariantList values
            = value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList {value};
        if (values.size() != info.wordCount())
            return ScanResult::of(ScanStatus::InvalidValue, name);
        for (const QVariant &v : values) {
            bool ok = true;
            if (info.type == SANE_TYPE_BOOL) {
                words.push_back(v.toBool() ? SANE_TRUE : SANE_FALSE);
            } else if (info.type == SANE_TYPE_INT) {
                // A value that does not convert to an int ends the call with InvalidValue, before
                // anything is sent.
                words.push_back(v.toInt(&ok));
            } else {
                const double d = v.toDouble(&ok);
                // SANE_Fixed holds 16 integer bits; anything wider would wrap.
                ok = ok && std::abs(d) < 32767.0;
                words.push_back(ok ? SANE_FIX(d) : 0);
            }
            if (!ok)
                return ScanResult::of(ScanStatus::InvalidValue, name);
        }
        data = words.data();
        break;
    }
    case SANE_TYPE_STRING:
        text = value.toString().toUtf8();
        // Room must be left for the NUL, so a size of 32 takes at most 31 bytes. The text is then
        // padded with NULs to the full size the backend may read.
        if (text.size() >= info.size)
            return ScanResult::of(ScanStatus::InvalidValue, name);
        text.resize(info.size, '\0');
        data = text.data();
        break;
    // A button is pressed by setting it with null data.
    case SANE_TYPE_BUTTON:
        break;
    case SANE_TYPE_GROUP:
        return ScanResult::of(ScanStatus::OptionReadOnly, name);
    }

    // The backend fills in these flags about what the set did: rounding (INEXACT) or changes to
    // other options (RELOAD_OPTIONS).
    SANE_Int info_flags = 0;
    const SANE_Status status
        = sane_control_option(m_handle, info.index, SANE_ACTION_SET_VALUE, data, &info_flags);
    if (status != SANE_STATUS_GOOD) {
        qCDebug(lcScanner) << "option" << name << "refused" << value;
        return ScanResult::of(statusFromSane(status), name);
    }
    if (info_flags & SANE_INFO_RELOAD_OPTIONS)
        qCDebug(lcScanner) << "option" << name << "changed other options";
    // The option is looked up again because a reload may have changed its descriptor or made it
    // inactive. kept stays null when the option is gone, inactive or a button, or when the read
    // fails.
    if ((info_flags & SANE_INFO_INEXACT) || actual) {
        QVariant kept;
        const std::optional<OptionInfo> now = find(name);
        if (now && now->active() && now->type != SANE_TYPE_BUTTON)
            read(*now, kept);
        if (info_flags & SANE_INFO_INEXACT)
            qCDebug(lcScanner) << "option" << name << "asked" << value << "kept" << kept;
        if (actual)
            *actual = kept;
    }
    return {ScanStatus::Ok, {}};
}

// Returns before any option is read when debug output is off, so the dump costs nothing then.
void SaneOptions::dump(const QString &when) const
{
    if (!lcScanner().isDebugEnabled())
        return;
    qCDebug(lcScanner).noquote() << "options" << when;
    for (const OptionInfo &info : all()) {
        QString line = u"  #%1 %2 [%3] %4"_s.arg(info.index)
                           .arg(info.name, info.title, QLatin1String(typeName(info.type)));
        // A group prints only its index, name, title and type.
        if (info.type == SANE_TYPE_GROUP) {
            qCDebug(lcScanner).noquote() << line;
            continue;
        }
        // The capabilities are printed in hex.
        line += u" unit %1 cap 0x%2 allowed %3"_s.arg(static_cast<int>(info.unit))
                    .arg(info.capabilities, 0, 16)
                    .arg(constraintText(info));
        if (!info.active()) {
            line += QLatin1String(" (inactive)");
        } else if (info.type != SANE_TYPE_BUTTON) {
            QVariant value;
            const ScanResult r = read(info, value);
            // When the read fails, the result's text is printed in place of the value.
            line += QLatin1String(" = ") + (r.ok() ? valueText(value) : r.text);
        }
        qCDebug(lcScanner).noquote() << line;
    }
}

} // namespace vellix::scankit::detail
