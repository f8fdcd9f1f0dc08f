/*
 * Checks readSmtpSettings against INI files written into a temporary home folder, one table row
 * per case. The cases cover defaults from an empty file, each key read with surrounding spaces
 * trimmed, and the environment password overriding the file's. They also cover out-of-range or
 * unparsable numbers falling back to defaults, section and key names matched regardless of case,
 * and a relative CaFile resolved against the folder given to readSmtpSettings.
 */
#include "data/MailSettings.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix::settings;
using vellix::test::TempHome;

namespace {

// One row per case: the INI text to write, the environment password (empty leaves the variable
// unset), then the settings expected back.
struct SmtpCase
{
    const char *name;
    QByteArray ini;
    QByteArray environmentPassword;
    QString server;
    int port25;
    int port587;
    QString mailbox;
    QString password;
    QString caFile; // relative to the program folder
    int connectTimeOut;
    int timeOut;
};

} // namespace

TEST(MailSettings, ReadsTheSmtpSection)
{
    const SmtpCase cases[] = {
        {"no file", "", "", u""_s, 25, 587, u""_s, u""_s, u""_s, 30, 60},
        {"every key",
            "[SMTP]\nServer= mail.example \nPort25=2525\nPort587=5870\nMailbox=send@example.com\n"
            "Password=p w=1\nCaFile=/etc/ca.pem\nConnectTimeOut=5\nTimeOut=7\n",
            "", u"mail.example"_s, 2525, 5870, u"send@example.com"_s, u"p w=1"_s, u"/etc/ca.pem"_s,
            5, 7},
        {"the environment's password wins", "[SMTP]\nPassword=from-file\n", "from-env", u""_s, 25,
            587, u""_s, u"from-env"_s, u""_s, 30, 60},
        {"values out of range read as defaults",
            "[SMTP]\nPort25=0\nPort587=70000\nConnectTimeOut=-1\nTimeOut=x\n", "", u""_s, 25, 587,
            u""_s, u""_s, u""_s, 30, 60},
        {"a relative CaFile is the program folder's", "[smtp]\ncafile=certs/ca.pem\n", "", u""_s,
            25, 587, u""_s, u""_s, u"certs/ca.pem"_s, 30, 60},
    };
    for (const SmtpCase &c : cases) {
        // A fresh home per case, so no case reads a file written by an earlier one.
        TempHome home;
        QFile ini(settingsFilePath(home.path()));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly) && ini.write(c.ini) == c.ini.size());
        ini.close();
        // The variable is set or cleared before reading and cleared right after, so one case's
        // password never reaches the next case or other tests.
        if (c.environmentPassword.isEmpty())
            qunsetenv("VELLIX_SMTP_PASSWORD");
        else
            qputenv("VELLIX_SMTP_PASSWORD", c.environmentPassword);
        const auto s = readSmtpSettings(home.path());
        qunsetenv("VELLIX_SMTP_PASSWORD");
        EXPECT_EQ(s.server, c.server) << c.name;
        EXPECT_EQ(s.port25, c.port25) << c.name;
        EXPECT_EQ(s.port587, c.port587) << c.name;
        EXPECT_EQ(s.mailbox, c.mailbox) << c.name;
        EXPECT_EQ(s.password, c.password) << c.name;
        // An empty expected CaFile must stay a null string. certs/ca.pem is expected as its
        // absolute path under the home folder, while an absolute /etc/ca.pem stays as it is.
        EXPECT_EQ(
            s.caFile, c.caFile.isEmpty() ? QString() : QDir(home.path()).absoluteFilePath(c.caFile))
            << c.name;
        EXPECT_EQ(s.connectTimeOut.count(), c.connectTimeOut) << c.name;
        EXPECT_EQ(s.timeOut.count(), c.timeOut) << c.name;
    }
}
