/*
 * Tests DeviceChoiceDialog, which lists scanner devices and reports the highlighted device's name
 * through chosenName. The tests reach the dialog's list and button box with findChild, so they
 * expect one of each.
 */
#include "scan/DeviceChoiceDialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

using namespace vellix::scan;
using vellix::scankit::ScannerDeviceInfo;

namespace {

// The second device has only its name. Its list text is that bare name, while the first shows its
// other three fields, then its name in brackets.
const QList<ScannerDeviceInfo> kDevices = {
    {u"test:0"_s, u"Noname"_s, u"frontend-tester"_s, u"virtual device"_s},
    {u"net:host:fujitsu:ScanSnap"_s, {}, {}, {}},
};

QPushButton *okButton(const DeviceChoiceDialog &dialog)
{
    // The enabled state of the Ok button tells whether a choice can be confirmed.
    return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

TEST(DeviceChoiceDialogTest, ListsDevicesAndReturnsTheHighlightedName)
{
    DeviceChoiceDialog dialog(kDevices, u"net:host:fujitsu:ScanSnap"_s);
    auto *list = dialog.findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), u"Noname frontend-tester virtual device (test:0)"_s);
    EXPECT_EQ(list->item(1)->text(), u"net:host:fujitsu:ScanSnap"_s);
    EXPECT_EQ(dialog.chosenName(), u"net:host:fujitsu:ScanSnap"_s);
    EXPECT_TRUE(okButton(dialog)->isEnabled());

    // Moving the highlight changes the chosen name at once.
    list->setCurrentRow(0);
    EXPECT_EQ(dialog.chosenName(), u"test:0"_s);

    // A current device no longer listed highlights the first.
    DeviceChoiceDialog stale(kDevices, u"gone:0"_s);
    EXPECT_EQ(stale.chosenName(), u"test:0"_s);
}

TEST(DeviceChoiceDialogTest, WithoutDevicesNothingCanBeChosen)
{
    // With no devices, the chosen name is empty and Ok is disabled.
    DeviceChoiceDialog dialog({});
    EXPECT_EQ(dialog.chosenName(), QString());
    EXPECT_FALSE(okButton(dialog)->isEnabled());
}

} // namespace
