/*
 * Checks how the program folder is chosen from an option, an environment value and the
 * executable's folder, in that order of preference, and that the result is normalised and
 * absolute.
 */
#include "app/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using vellix::resolveProgramFolder;

TEST(ProgramFolder, OptionBeatsEnvironmentBeatsExecutableFolder)
{
    struct Case
    {
        const char *option, *env, *exe, *expected;
    };
    // The last case shows normalising: "/tmp/h/../x/" drops the "h/.." step and the trailing
    // slash, giving "/tmp/x".
    const Case cases[] = {
        {"", "", "/opt/vellix", "/opt/vellix"},
        {"", "/srv/home", "/opt/vellix", "/srv/home"},
        {"/tmp/h", "/srv/home", "/opt/vellix", "/tmp/h"},
        {"/tmp/h/../x/", "", "/opt/vellix", "/tmp/x"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolveProgramFolder(QString::fromUtf8(c.option), QString::fromUtf8(c.env),
                      QString::fromUtf8(c.exe)),
            QString::fromUtf8(c.expected))
            << c.option << " | " << c.env;
    }
}

TEST(ProgramFolder, RelativeHomeBecomesAbsolute)
{
    // With no environment value or executable folder, a relative option is made absolute; only the
    // leading slash and the tail are checked, since the prefix is not fixed here.
    const QString folder = resolveProgramFolder(u"rel/home"_s, QString(), QString());
    EXPECT_TRUE(folder.startsWith(QLatin1Char('/')));
    EXPECT_TRUE(folder.endsWith(u"/rel/home"_s));
}
