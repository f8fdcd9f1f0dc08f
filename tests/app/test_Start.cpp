#include "tests/support/TempHome.h"

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace vellix::test;

// The client starts headless in a given program folder, shows its main window and can
// picture it: what scripts/demo --check relies on.
TEST(Start, ShowsMainWindowAndSavesScreenshot)
{
    TempHome home;
    const QString shot = home.file(QStringLiteral("shot.png"));
    QString err;
    const int rc = runProgram(vellixExe(),
        {QStringLiteral("--home"), home.path(), QStringLiteral("--screenshot"), shot}, nullptr,
        &err);
    ASSERT_EQ(rc, 0) << err.toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 200);
    EXPECT_GT(image.height(), 200);
}
