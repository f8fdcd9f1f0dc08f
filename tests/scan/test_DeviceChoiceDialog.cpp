#include "scan/DeviceChoiceDialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

using namespace vellix::scan;
using vellix::scankit::ScannerDeviceInfo;

namespace {

const QList<ScannerDeviceInfo> kDevices = {
    {QStringLiteral("test:0"), QStringLiteral("Noname"), QStringLiteral("frontend-tester"),
        QStringLiteral("virtual device")},
    {QStringLiteral("net:host:fujitsu:ScanSnap"), {}, {}, {}},
};

QPushButton *okButton(const DeviceChoiceDialog &dialog)
{
    return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

TEST(DeviceChoiceDialogTest, ListsDevicesAndReturnsTheHighlightedName)
{
    DeviceChoiceDialog dialog(kDevices, QStringLiteral("net:host:fujitsu:ScanSnap"));
    auto *list = dialog.findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(
        list->item(0)->text(), QStringLiteral("Noname frontend-tester virtual device (test:0)"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("net:host:fujitsu:ScanSnap"));
    EXPECT_EQ(dialog.chosenName(), QStringLiteral("net:host:fujitsu:ScanSnap"));
    EXPECT_TRUE(okButton(dialog)->isEnabled());

    list->setCurrentRow(0);
    EXPECT_EQ(dialog.chosenName(), QStringLiteral("test:0"));

    // A current device no longer listed highlights the first.
    DeviceChoiceDialog stale(kDevices, QStringLiteral("gone:0"));
    EXPECT_EQ(stale.chosenName(), QStringLiteral("test:0"));
}

TEST(DeviceChoiceDialogTest, WithoutDevicesNothingCanBeChosen)
{
    DeviceChoiceDialog dialog({});
    EXPECT_EQ(dialog.chosenName(), QString());
    EXPECT_FALSE(okButton(dialog)->isEnabled());
}

} // namespace
