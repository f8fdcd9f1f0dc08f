#pragma once

#include "data/SettingsKeys.h"
#include "platform/mail/SmtpClient.h"

#include <QString>

namespace vellix::settings {

/// The service's mail server: installation settings, never written by the client. The password
/// may come from the environment instead (VELLIX_SMTP_PASSWORD), which then wins.
namespace SMTP {
inline constexpr IniKey Server {"SMTP", "Server", IniType::Text, nullptr, ""};
inline constexpr IniKey Port25 {"SMTP", "Port25", IniType::Integer, nullptr, "25"};
inline constexpr IniKey Port587 {"SMTP", "Port587", IniType::Integer, nullptr, "587"};
inline constexpr IniKey Mailbox {"SMTP", "Mailbox", IniType::Text, nullptr, ""};
inline constexpr IniKey Password {"SMTP", "Password", IniType::Text, nullptr, ""};
inline constexpr IniKey CaFile {"SMTP", "CaFile", IniType::Text, nullptr, ""};
/// Seconds.
inline constexpr IniKey ConnectTimeOut {"SMTP", "ConnectTimeOut", IniType::Integer, nullptr, "30"};
/// Seconds without an answer or any progress of the transfer.
inline constexpr IniKey TimeOut {"SMTP", "TimeOut", IniType::Integer, nullptr, "60"};
} // namespace SMTP

/// The [SMTP] settings of the program folder's Vellix.ini. A port outside 1 to 65535 or a
/// time-out below one second reads as its default; a relative CaFile is taken from the program
/// folder. Whether Server and Mailbox are set is the caller's check (SmtpClient refuses too).
mail::SmtpSettings readSmtpSettings(const QString &programFolder);

} // namespace vellix::settings
