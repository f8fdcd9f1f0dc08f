#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vellix {

/// A sectioned key=value settings file ("[Section]" lines followed by "Key=Value" lines).
///
/// The object is only a handle on a path: every read reads the file, every write re-reads it,
/// changes the one line and replaces the whole file atomically, so nothing is cached and a crash
/// never leaves a half-written file. Sections and keys compare without case. Lines the class does
/// not understand (comments, blanks, junk) are kept byte for byte on rewrite. The text is UTF-8;
/// the line ends of an existing file (LF or CR LF) are kept.
///
/// A file that holds a key named "Password" (the SMTP password of an installation) is written
/// readable by its owner only (mode 0600).
///
/// A missing or unreadable file reads as all defaults. A failed write never throws: the write
/// function returns false and the first failure of this object is passed to the write-failure
/// handler as "Unable to write to <path>".
class IniFile
{
public:
    using WriteFailureHandler = std::function<void(const QString &message)>;

    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    /// Called with "Unable to write to <path>" on the first failed write of this object only.
    /// Without a handler the failure goes to the "vellix.ini" logging category.
    void setWriteFailureHandler(WriteFailureHandler handler);

    /// True when the key is present in the section, even with an empty value.
    bool valueExists(const QString &section, const QString &key) const;

    /// The decimal value, or defaultValue when the key is missing or its text is not an integer.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    /// True when the stored integer is non-zero; defaultValue when it does not read as an integer.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    /// The stored text (which may be empty), or defaultValue when the key is missing.
    QString readString(
        const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    /// Accepts "." or "," as the decimal separator.
    double readFloat(const QString &section, const QString &key, double defaultValue) const;

    bool writeInteger(const QString &section, const QString &key, int value);
    /// Stored as 1 or 0.
    bool writeBool(const QString &section, const QString &key, bool value);
    /// Refused (false) when the value holds a line break or NUL, which would break the file.
    bool writeString(const QString &section, const QString &key, const QString &value);
    /// Stored with "." whatever the locale, in the shortest form that reads back exactly.
    bool writeFloat(const QString &section, const QString &key, double value);

private:
    std::optional<QString> lookup(const QString &section, const QString &key) const;
    bool writeValue(const QString &section, const QString &key, const QString &value);
    bool fail();

    QString m_path;
    WriteFailureHandler m_onWriteFailure;
    bool m_failureReported = false;
};

} // namespace vellix
