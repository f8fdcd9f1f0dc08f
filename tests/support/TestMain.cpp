#include "platform/ui/SpellChecker.h"

#include <gtest/gtest.h>

#ifdef VELLIX_GUI_TEST
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef VELLIX_GUI_TEST
    // Test discovery runs this binary outside ctest's environment; never reach for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    // The tests do not sit beside the spell module as the program does.
    vellix::ui::SpellChecker::setModulePath(QStringLiteral(VELLIX_SPELL_MODULE));
    return RUN_ALL_TESTS();
}
