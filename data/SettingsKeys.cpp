/*
 * Reads and writes settings through an IniFile, taking section and key names from each IniKey's
 * Latin-1 constants. The read functions fall back on the key's read default, converted from its
 * file text. Each typed function asserts in debug builds that the key has the matching type.
 * writeMissingDefaults fills in the written defaults of absent keys only.
 */
#include "data/SettingsKeys.h"

#include "platform/ini/IniFile.h"

#include <QDir>

namespace vellix::settings {

namespace {

QString sectionOf(const IniKey &key)
{
    return QString::fromLatin1(key.section);
}

QString nameOf(const IniKey &key)
{
    return QString::fromLatin1(key.key);
}

int readDefaultInt(const IniKey &key)
{
    // The default's text is parsed as an integer. QByteArray::toInt gives 0 for text that is not a
    // number.
    return QByteArray(key.readDefault).toInt();
}

} // namespace

QString settingsFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QLatin1String(SettingsFileName));
}

bool keyExists(const IniFile &ini, const IniKey &key)
{
    return ini.valueExists(sectionOf(key), nameOf(key));
}

int readInt(const IniFile &ini, const IniKey &key)
{
    Q_ASSERT(key.type == IniType::Integer);
    return ini.readInteger(sectionOf(key), nameOf(key), readDefaultInt(key));
}

bool readBool(const IniFile &ini, const IniKey &key)
{
    Q_ASSERT(key.type == IniType::Bool);
    // The Bool read default is parsed as an integer, so "1" reads as true and "0" as false.
    return ini.readBool(sectionOf(key), nameOf(key), readDefaultInt(key) != 0);
}

QString readText(const IniFile &ini, const IniKey &key)
{
    Q_ASSERT(key.type == IniType::Text);
    return ini.readString(sectionOf(key), nameOf(key), QString::fromUtf8(key.readDefault));
}

double readFloat(const IniFile &ini, const IniKey &key)
{
    Q_ASSERT(key.type == IniType::Float);
    return ini.readFloat(sectionOf(key), nameOf(key), QByteArray(key.readDefault).toDouble());
}

bool writeInt(IniFile &ini, const IniKey &key, int value)
{
    Q_ASSERT(key.type == IniType::Integer);
    return ini.writeInteger(sectionOf(key), nameOf(key), value);
}

bool writeBool(IniFile &ini, const IniKey &key, bool value)
{
    Q_ASSERT(key.type == IniType::Bool);
    return ini.writeBool(sectionOf(key), nameOf(key), value);
}

bool writeText(IniFile &ini, const IniKey &key, const QString &value)
{
    Q_ASSERT(key.type == IniType::Text);
    return ini.writeString(sectionOf(key), nameOf(key), value);
}

bool writeFloat(IniFile &ini, const IniKey &key, double value)
{
    Q_ASSERT(key.type == IniType::Float);
    return ini.writeFloat(sectionOf(key), nameOf(key), value);
}

bool writeMissingDefaults(IniFile &ini, std::span<const IniKey *const> keys)
{
    // The loop keeps going after a failed write, so the remaining keys still get their defaults.
    // The result only tells whether any write failed.
    bool allWritten = true;
    for (const IniKey *key : keys) {
        // Keys without a written default are skipped, and so is every key already present,
        // whatever its value.
        if (key->writtenDefault == nullptr || keyExists(ini, *key))
            continue;
        // The defaults are kept in their file form, so they go in as text.
        if (!ini.writeString(sectionOf(*key), nameOf(*key), QString::fromUtf8(key->writtenDefault)))
            allWritten = false;
    }
    return allWritten;
}

} // namespace vellix::settings
