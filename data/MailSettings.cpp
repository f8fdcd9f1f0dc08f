/*
 * Builds the SMTP settings from the program folder's settings file, reading each value from its
 * [SMTP] key. An integer outside its allowed range falls back to the key's default text. The
 * password prefers the VELLIX_SMTP_PASSWORD environment variable, and a relative CaFile is
 * resolved against the program folder.
 */
#include "MailSettings.h"

#include "platform/ini/IniFile.h"

#include <QDir>

namespace vellix::settings {

namespace {

int readInRange(const IniFile &ini, const IniKey &key, int low, int high)
{
    const int value = readInt(ini, key);
    // An out-of-range value falls back to the key's default text. For example, Port25 = 70000
    // yields the default "25", which converts to 25.
    return value >= low && value <= high ? value : QByteArray(key.readDefault).toInt();
}

} // namespace

mail::SmtpSettings readSmtpSettings(const QString &programFolder)
{
    const IniFile ini(settingsFilePath(programFolder));
    mail::SmtpSettings s;
    s.server = readText(ini, SMTP::Server).trimmed();
    s.port25 = readInRange(ini, SMTP::Port25, 1, 65535);
    s.port587 = readInRange(ini, SMTP::Port587, 1, 65535);
    s.mailbox = readText(ini, SMTP::Mailbox).trimmed();
    s.password = qEnvironmentVariable("VELLIX_SMTP_PASSWORD");
    if (s.password.isEmpty())
        s.password = readText(ini, SMTP::Password);
    const QString caFile = readText(ini, SMTP::CaFile).trimmed();
    if (!caFile.isEmpty())
        s.caFile = QDir(programFolder).absoluteFilePath(caFile);
    s.connectTimeOut = std::chrono::seconds(readInRange(ini, SMTP::ConnectTimeOut, 1, 3600));
    s.timeOut = std::chrono::seconds(readInRange(ini, SMTP::TimeOut, 1, 3600));
    return s;
}

} // namespace vellix::settings
