#pragma once

#include "common/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>

namespace vellix::mail {

/// How to reach the service's mail server: the installation's [SMTP] settings, read by the
/// caller (this layer reads no settings file).
struct SmtpSettings
{
    QString server;
    int port25 = 25;
    int port587 = 587;
    /// The sending mailbox: the From address, the envelope sender and the login name.
    QString mailbox;
    QString password;
    /// Certificates that the server's certificate is verified against; empty: the system's.
    QString caFile;
    std::chrono::seconds connectTimeOut {30};
    /// A stall time-out: the longest wait for an answer or for any progress of the transfer.
    std::chrono::seconds timeOut {60};
};

enum class SmtpPort { Port25, Port587 };

/// One plain-text message with at most one file attachment.
struct MailMessage
{
    QString to;
    QStringList cc;
    /// Cut to 255 characters.
    QString subject;
    QStringList bodyLines;
    /// Empty: no attachment. The file is read when the message is built.
    QString attachmentPath;
    /// The name the recipient sees; empty: the file's own name.
    QString attachmentName;
    /// The moment in the Date line; invalid: now.
    QDateTime date;
};

/// Why a message was not sent. Each has its own text (SmtpClient::send()).
enum class SendStatus {
    Ok,
    NotSet,
    ValueRefused,
    FileUnreadable,
    NoConnection,
    LoginRefused,
    TimedOut,
    Certificate,
    MessageRefused,
    Failed,
};

/// Prepares libcurl for the whole program. Called on the GUI thread before the first send
/// starts on a worker (the e-mail window does, and so do the tests); later calls return the
/// first call's result.
Result<> initialiseMail();

/// Sends one message through the service's mail server: STARTTLS when the server offers it (the
/// certificate always verified), the LOGIN mechanism, envelope recipients To and Cc.
///
/// send() blocks until the server has taken the message or the attempt failed, up to the
/// time-outs of the settings: callers run it on a worker thread, never on the GUI thread.
/// Header values holding a control character and an unreadable attachment are refused before
/// anything connects. A failure's text names what went wrong and the server's last answer, and
/// never holds the password.
class SmtpClient
{
public:
    explicit SmtpClient(SmtpSettings settings);

    /// NotSet, with its text, when the settings lack the server or the mailbox; callers check
    /// it before they build what they would send.
    Result<None, SendStatus> ready() const;
    Result<None, SendStatus> send(const MailMessage &message, SmtpPort port) const;

private:
    SmtpSettings m_settings;
};

} // namespace vellix::mail
