#pragma once

#include "SmtpClient.h"

#include <curl/curl.h>

#include <QString>

namespace vellix::mail::detail {

// What the conversation with the server had reached when a transfer ended.
struct Conversation
{
    // The server's last answer line, as it came, and its last refusal (4xx or 5xx): the answer
    // to the QUIT that follows a failure says nothing.
    QString lastReply;
    QString lastRefusal;
    // MAIL FROM was sent: a refusal from then on is one of the message.
    bool sendingMessage = false;
};

// The one place where libcurl's codes become the texts the user reads. The server's answer is
// added when there is one, with the password taken out should a server echo it.
Result<None, SendStatus> sendFailure(
    CURLcode code, const Conversation &talk, const QString &password);

// A failure found before connecting.
Result<None, SendStatus> refusedBeforeSending(SendStatus status);

} // namespace vellix::mail::detail
