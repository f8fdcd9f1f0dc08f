#pragma once

#include "platform/mail/SmtpClient.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace vellix::mail::test {

// The recorder scripts/test runs (tests/support/smtp_recorder.py), found through its
// environment. Without it the tests fail: a missing recorder is a broken test run.
struct Recorder
{
    QString host;
    int plainPort = 0;
    int startTlsPort = 0;
    QString folder;
    QString user;
    QString password;
    QString caFile;
    QString otherCaFile;
};

// Adds a test failure naming the missing variable when the environment lacks one.
std::optional<Recorder> recorder();

// The recorder's login on the given port, with time-outs that a loaded machine still meets.
SmtpSettings settingsFor(const Recorder &r, int port);

// A recipient no other test uses, so that tests running side by side find their own message.
QString uniqueAddress(const QString &label);

// The message recorded for that envelope recipient, as read_mail.py reads it with Python's
// email package; nothing (and a test failure) unless exactly one was recorded.
std::optional<QJsonObject> readMail(const Recorder &r, const QString &recipient);

// The logins of every AUTH attempt the recorder saw on a listener.
std::vector<QString> authLogins(const Recorder &r, const QString &listener);

} // namespace vellix::mail::test
