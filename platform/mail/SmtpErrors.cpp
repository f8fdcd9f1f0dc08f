/*
 * Turns a failed send into the status and text the user reads. refusedBeforeSending gives a
 * status's fixed text alone. sendFailure maps the libcurl code to a status through statusOf,
 * appends libcurl's own error text for Failed, and adds the server's last answer with the password
 * masked.
 */
#include "SmtpErrors_p.h"

using namespace Qt::StringLiterals;

namespace vellix::mail::detail {

namespace {

QString textOf(SendStatus status)
{
    switch (status) {
    case SendStatus::Ok:
        return {};
    case SendStatus::NotSet:
        return u"The mail server is not set. Enter its Server and Mailbox in the [SMTP] section of Vellix.ini."_s;
    case SendStatus::ValueRefused:
        return u"A control character, such as a line break, is not allowed in an address, the subject or the file name. Remove it and send again."_s;
    case SendStatus::FileUnreadable:
        return u"Unable to read the attachment file. Check that it exists and send again."_s;
    case SendStatus::NoConnection:
        return u"Unable to connect to the mail server. Check the network and the [SMTP] Server and port settings."_s;
    case SendStatus::LoginRefused:
        return u"The mail server refused the login. Check the [SMTP] Mailbox and Password settings."_s;
    case SendStatus::TimedOut:
        return u"The mail server did not answer in time. Try again later."_s;
    case SendStatus::Certificate:
        return u"The mail server's certificate could not be verified. Check the [SMTP] CaFile setting."_s;
    case SendStatus::MessageRefused:
        return u"The mail server refused the message. Check the addresses and send again."_s;
    case SendStatus::Failed:
        break;
    }
    // Failed, and any value outside the listed cases, gets the generic text.
    return u"Unable to send the e-mail."_s;
}

SendStatus statusOf(CURLcode code, const Conversation &talk)
{
    switch (code) {
    case CURLE_LOGIN_DENIED:
        return SendStatus::LoginRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return SendStatus::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
        return SendStatus::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
        return SendStatus::Certificate;
    case CURLE_READ_ERROR:
        return SendStatus::FileUnreadable;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
        // Before the message, the server refused or dropped the connection itself.
        return talk.sendingMessage ? SendStatus::MessageRefused : SendStatus::NoConnection;
    default:
        // Codes not listed, such as CURLE_OUT_OF_MEMORY, become Failed, whose text then names
        // libcurl's error.
        return SendStatus::Failed;
    }
}

} // namespace

Result<None, SendStatus> sendFailure(
    CURLcode code, const Conversation &talk, const QString &password)
{
    const SendStatus status = statusOf(code, talk);
    QString text = textOf(status);
    if (status == SendStatus::Failed)
        text += u" ("_s + QString::fromUtf8(curl_easy_strerror(code)) + u")"_s;
    // For example, a "535" login refusal is shown rather than the closing answer that follows it.
    QString reply = talk.lastRefusal.isEmpty() ? talk.lastReply : talk.lastRefusal;
    if (!password.isEmpty()) {
        // The LOGIN mechanism sends the password base64-encoded from UTF-8, so both forms are
        // masked: "pw" is also replaced where it appears as "cHc=". An empty password is skipped,
        // since there is nothing to take out.
        reply.replace(password, u"..."_s);
        reply.replace(QString::fromLatin1(password.toUtf8().toBase64()), u"..."_s);
    }
    if (!reply.isEmpty())
        text += u"\nThe server answered: "_s + reply;
    return Result<None, SendStatus>::failure(status, text);
}

Result<None, SendStatus> refusedBeforeSending(SendStatus status)
{
    // No server answer is added, because nothing has been sent yet.
    return Result<None, SendStatus>::failure(status, textOf(status));
}

} // namespace vellix::mail::detail
