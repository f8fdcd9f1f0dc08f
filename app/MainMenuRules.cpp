/*
 * Holds the pure rules behind the main window's menu entries and texts, with no window state of
 * their own. designMenuStates gives the state at build time. creationMenuStates builds on it by
 * edition and feature switches. applyFirstShowing and applyLoginCancel then change a given
 * MenuStates in place. The remaining functions build status and message texts, the agreement
 * counter rule and the login panel's hint layout from their arguments alone.
 */
#include "app/MainMenuRules.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vellix::mainmenu {

using ui::TaskKind;

MenuStates designMenuStates()
{
    MenuStates s;
    // The starting point for every entry is {enabled false, visible true}, before three entries
    // are hidden.
    for (int i = 0; i < MenuEntryCount; ++i)
        s[MenuEntry(i)] = EntryState {false, true};
    s[MenuEntry::CreateNewLocalDatabase].visible = false;
    s[MenuEntry::Login].visible = false;
    s[MenuEntry::Logoff].visible = false;
    return s;
}

MenuStates creationMenuStates(bool localEdition, bool hideMenuItems, const FeatureSwitches &sw)
{
    MenuStates s = designMenuStates();
    // Login starts enabled in both editions. The local edition keeps it that way, and the central
    // edition turns it off again at the end.
    s[MenuEntry::Login].enabled = true;
    // In the local edition Scan And Post and the local viewer are enabled whatever hideMenuItems
    // says. The early return means the feature switches are never read for this edition.
    if (localEdition) {
        s[MenuEntry::ScanAndPost].enabled = true;
        s[MenuEntry::LocalViewer].enabled = true;
        // Local Users is not touched here and keeps its design visibility, so in the local edition
        // it stays visible.
        if (hideMenuItems) {
            s[MenuEntry::ScanAndPost].visible = true;
            s[MenuEntry::LocalViewer].visible = true;
            s[MenuEntry::ShippingManifests].visible = false;
            s[MenuEntry::OnlineViewer].visible = false;
            s[MenuEntry::AdditionalUsers].visible = false;
        }
        return s;
    }
    // Visibility follows the settings switches: with sw.upload false, for example, Scan And Post
    // is hidden. Without hideMenuItems every entry keeps its design visibility.
    if (hideMenuItems) {
        s[MenuEntry::ScanAndPost].visible = sw.upload;
        s[MenuEntry::ShippingManifests].visible = sw.manifests;
        s[MenuEntry::OnlineViewer].visible = sw.remoteDb;
        s[MenuEntry::LocalViewer].visible = sw.localDb;
        s[MenuEntry::AdditionalUsers].visible = sw.userNames;
        s[MenuEntry::LocalUsers].visible = false;
    }
    // The login panel is up at start; the entry comes back when Cancel hides it.
    s[MenuEntry::Login].enabled = false;
    return s;
}

void applyFirstShowing(MenuStates &states, bool localEdition)
{
    states[MenuEntry::CreateNewLocalDatabase].visible = true;
    // The local edition leaves Login and Logoff hidden; it logs in through its own local steps.
    if (!localEdition) {
        states[MenuEntry::Login].visible = true;
        states[MenuEntry::Logoff].visible = true;
    }
}

void applyLoginCancel(MenuStates &states)
{
    states[MenuEntry::Login].enabled = true;
    // The local viewer, Local Users and Create New Local Database keep whatever state they had.
    for (MenuEntry e : {MenuEntry::Logoff, MenuEntry::ScanAndPost, MenuEntry::ShippingManifests,
             MenuEntry::OnlineViewer, MenuEntry::AdditionalUsers, MenuEntry::UpdateCustomerInfo})
        states[e].enabled = false;
}

MenuEntry menuEntryOf(ui::TaskKind kind)
{
    switch (kind) {
    case TaskKind::ScanAndPost:
        return MenuEntry::ScanAndPost;
    case TaskKind::ShippingManifests:
        return MenuEntry::ShippingManifests;
    case TaskKind::OnlineViewer:
        return MenuEntry::OnlineViewer;
    case TaskKind::LocalViewer:
        return MenuEntry::LocalViewer;
    case TaskKind::LocalUsers:
        return MenuEntry::LocalUsers;
    case TaskKind::AdditionalUsers:
        return MenuEntry::AdditionalUsers;
    }
    // Reached only by a value outside the listed kinds; Scan And Post is the fallback.
    return MenuEntry::ScanAndPost;
}

QString taskNotAvailableText(ui::TaskKind kind)
{
    return ui::taskName(kind) + u" is not available yet."_s;
}

QString windowMenuEntry(int number, const QString &caption)
{
    // For example, (2, "Manifests") gives "&2 Manifests".
    return QLatin1Char('&') + QString::number(number) + QLatin1Char(' ') + caption;
}

QString closeRefusalText(const QString &firstWindowMenuEntry)
{
    // For example, "&1 Manifests" loses "&1", which leaves " Manifests window must be closed
    // before" and then "exiting application." on a second line.
    return firstWindowMenuEntry.mid(2) + u" window must be closed before"_s + QLatin1Char('\n')
        + u"exiting application."_s;
}

QString appTitle(bool localEdition)
{
    return localEdition ? u"Vellix! Local"_s : u"Vellix! Central"_s;
}

QString ocrStatus(bool ocrAvailable)
{
    return ocrAvailable ? u"OCR installed"_s : u"OCR not installed"_s;
}

QString taskModuleFailedText(const QString &path, const QString &why)
{
    // The path is shown with the platform's separators, and the loader's reason goes on its own
    // line.
    return u"This window cannot be opened: its part of the program, %1, could not "
           "be loaded. Installing the program again should mend it.\n%2"_s.arg(
               QDir::toNativeSeparators(path), why);
}

QString loginRequiredText()
{
    return u"Login required."_s + QLatin1Char('\n')
        + u"Please Enter Your User Name and Password."_s;
}

QString logoffQuestion()
{
    return u"Program will terminate."_s;
}

QString updateCustomerInfoText(const QString &supportPhone)
{
    return u"Please call Brackenvale at "_s + supportPhone + QLatin1Char('\n')
        + u"for assistance."_s;
}

bool agreementDue(bool showLic, qint64 openCnt)
{
    // With SHOWLIC set, counts 50 and 100 are due and 101 is not. A count of 0 is also due,
    // because 0 % 50 is 0.
    return showLic && openCnt % 50 == 0;
}

qint64 nextOpenCount(qint64 openCnt, qint64 maxOpenCnt)
{
    // The count wraps to 1, not 0, so a wrap never makes the agreement due by itself. With a
    // maximum of 9999, 9999 becomes 1 and 41 becomes 42.
    return openCnt >= maxOpenCnt ? 1 : openCnt + 1;
}

QString loginBoxHint(LoginBox box)
{
    // The user name box gets one sentence; any other box gets the three password paragraphs.
    if (box == LoginBox::UserName)
        return u"If this is your first login you must use a valid eMail Address."_s;
    const QString paragraphBreak = u"\n\n"_s;
    return u"Passwords need to be at least 6 Alpha-Numeric Characters and are case "
           "sensitive."_s
        + paragraphBreak
        + u"If this is your first time logging into a new account you can create "
          "your password yourself following the above parameters."_s
        + paragraphBreak
        + u"Your email and the original password you create will always be the "
          "master user name and password however, you can create other user names "
          "and passwords for the account once you are logged into the program."_s;
}

LoginPanelLayout enterLoginBox(LoginBox box, bool hintVisible, int fullHeight, int hintHeight)
{
    // A hint that stays up keeps the full height: a shorter panel would put it over the boxes.
    if (!hintVisible || box == LoginBox::UserName)
        return {true, fullHeight};
    return {false, fullHeight - hintHeight};
}

LoginPanelLayout leaveLoginBox(int fullHeight, int hintHeight)
{
    // Leaving a box always hides the hint, whatever box it was and whatever the hint's state.
    return {false, fullHeight - hintHeight};
}

QString settingsTableFailureText(const QString &path, dbf::OpenResult result, const QString &detail)
{
    const QString file = QDir::toNativeSeparators(path);
    QString why;
    switch (result) {
    // An opened table gives an empty text, which is how FormCreate tells that the start may go on.
    case dbf::OpenResult::Opened:
        return {};
    case dbf::OpenResult::Missing:
        why = u"The settings table %1 is missing."_s.arg(file);
        break;
    case dbf::OpenResult::InUse:
        why = u"The settings table %1 is in use. Vellix! may already be running on "
              "this computer."_s.arg(file);
        break;
    // Causes that need the same advice share one text; only the file path differs between calls.
    case dbf::OpenResult::NotEnciphered:
    case dbf::OpenResult::WrongKey:
        why = u"The settings table %1 was not written for this program."_s.arg(file);
        break;
    case dbf::OpenResult::Truncated:
    case dbf::OpenResult::Damaged:
    case dbf::OpenResult::WrongLayout:
        why = u"The settings table %1 is damaged."_s.arg(file);
        break;
    case dbf::OpenResult::NoKey:
    case dbf::OpenResult::IoError:
        why = u"The settings table %1 cannot be read."_s.arg(file);
        break;
    }
    // The loader's detail, when there is one, goes on its own line. Every failure then ends with
    // the same closing line.
    if (!detail.isEmpty())
        why += QLatin1Char('\n') + detail;
    return why + QLatin1Char('\n') + u"The program cannot start."_s;
}

QString settingsTableEmptyText(const QString &path)
{
    return u"The settings table %1 holds no settings."_s.arg(QDir::toNativeSeparators(path))
        + QLatin1Char('\n') + u"The program cannot start."_s;
}

QString settingsNotSavedText(const QString &programFolder)
{
    return u"Settings cannot be saved in %1. Free space on its disk or allow "
           "writing to the folder."_s.arg(QDir::toNativeSeparators(programFolder));
}

} // namespace vellix::mainmenu
