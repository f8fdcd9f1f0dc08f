/*
 * Reads the SMTP recorder's connection details from environment variables and gives tests helpers
 * around it: client settings aimed at one of its ports, recipient addresses unique to each call, a
 * recorded message read back through an external Python reader, and the logins it logged for AUTH
 * attempts. readMail and authLogins read what the recorder has written into its folder by the time
 * they run.
 */
#include "MailRecorder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellix::mail::test {

namespace {

QString required(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    // The empty value is still returned, so recorder() sees the gap and gives nothing after the
    // failure is recorded.
    if (value.isEmpty())
        ADD_FAILURE() << name << " is not set: run the tests through scripts/test, which starts "
                      << "the SMTP recorder";
    return value;
}

} // namespace

std::optional<Recorder> recorder()
{
    Recorder r {required("VELLIX_TEST_SMTP_HOST"), required("VELLIX_TEST_SMTP_PORT").toInt(),
        required("VELLIX_TEST_SMTP_TLS_PORT").toInt(), required("VELLIX_TEST_SMTP_FOLDER"),
        required("VELLIX_TEST_SMTP_USER"), required("VELLIX_TEST_SMTP_PASSWORD"),
        required("VELLIX_TEST_SMTP_CA"), required("VELLIX_TEST_SMTP_OTHER_CA")};
    // toInt() yields 0 for a missing or non-numeric port, so the port checks catch those as well
    // as negative values.
    if (r.host.isEmpty() || r.plainPort <= 0 || r.startTlsPort <= 0 || r.folder.isEmpty()
        || r.user.isEmpty() || r.password.isEmpty() || r.caFile.isEmpty()
        || r.otherCaFile.isEmpty())
        return std::nullopt;
    return r;
}

SmtpSettings settingsFor(const Recorder &r, int port)
{
    SmtpSettings s;
    s.server = r.host;
    // Both port fields get the same number, so whichever SmtpPort a test passes to send() reaches
    // this listener.
    s.port25 = port;
    s.port587 = port;
    s.mailbox = r.user;
    s.password = r.password;
    s.connectTimeOut = std::chrono::seconds(20);
    s.timeOut = std::chrono::seconds(30);
    return s;
}

QString uniqueAddress(const QString &label)
{
    return label + u'-' + QUuid::createUuid().toString(QUuid::Id128).left(12) + u"@vellix.test"_s;
}

std::optional<QJsonObject> readMail(const Recorder &r, const QString &recipient)
{
    QProcess reader;
    reader.start(u"" VELLIX_PYTHON ""_s, {u"" VELLIX_READ_MAIL ""_s, r.folder, recipient});
    // Waits at most a minute; a time-out, a crash or a nonzero exit all count as failures, and the
    // reader's stderr goes into the message.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit
        || reader.exitCode() != 0) {
        ADD_FAILURE() << "read_mail.py: " << reader.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

std::vector<QString> authLogins(const Recorder &r, const QString &listener)
{
    std::vector<QString> logins;
    QFile log(QDir(r.folder).filePath(u"auth.log"_s));
    if (!log.open(QIODevice::ReadOnly))
        return logins;
    // One JSON object per line; blank or unparsable lines, such as the one after the final
    // newline, give an empty object whose listener never matches.
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QJsonObject attempt = QJsonDocument::fromJson(line).object();
        if (attempt.value(u"listener"_s).toString() == listener)
            logins.push_back(attempt.value(u"login"_s).toString());
    }
    return logins;
}

} // namespace vellix::mail::test
