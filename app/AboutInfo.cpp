#include "app/AboutInfo.h"

#include "common/Utils.h"
#include "data/LoginState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace vellix {

ProgramVersionInfo programVersionInfo()
{
    return ProgramVersionInfo {u"Brackenvale Document Services"_s,
        QCoreApplication::applicationVersion(),
        u"Copyright (C) Brackenvale Document Services. All rights reserved."_s};
}

SystemFacts currentSystemFacts(const QWidget *near)
{
    SystemFacts facts;
    const QString kernel = QSysInfo::kernelVersion();
    const QStringList parts = kernel.split(QLatin1Char('.'));
    // "6.1.0-18-amd64": major 6, minor 1; a part that is not a number reads 0.
    if (!parts.isEmpty())
        facts.osMajor = parts.at(0).toInt();
    // Only the leading digits of the second part count, so "15rc2" gives minor 15; an empty kernel
    // string splits into one empty part and reads 0.0.
    if (parts.size() > 1) {
        QString minor = parts.at(1);
        qsizetype digits = 0;
        while (digits < minor.size() && minor.at(digits).isDigit())
            ++digits;
        facts.osMinor = minor.left(digits).toInt();
    }
    facts.osRelease = QSysInfo::prettyProductName();
    facts.osBuild = kernel;
    facts.computerName = LocalComputerName();
    facts.userName = CurrentWindowsUser();
    // With no widget, or one not on a screen, the primary screen is used; with no screen at all
    // both sizes stay 0.
    const QScreen *screen = near ? near->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        facts.screenWidth = screen->geometry().width();
        facts.screenHeight = screen->geometry().height();
    }
    return facts;
}

QString trimBlanksAndControls(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Every code unit up to 0x20 (the space and the control characters below it) is dropped from
    // both ends: " \tjo\n" becomes "jo", and an all-blank text becomes empty.
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

QString systemInfoText(const LoginState &state, const SystemFacts &facts)
{
    // Only a host login gives a level; the login state's own default is not one the user has.
    const int level = state.CustomerId > 0 ? state.SecurityLevel : 0;
    QString text;
    // With kernel "6.1.0-18-amd64" the first line reads "OS Version: 6.1 <release> (Build
    // 6.1.0-18-amd64)".
    text += u"OS Version: "_s + QString::number(facts.osMajor) + u'.'
        + QString::number(facts.osMinor) + u' ' + facts.osRelease + u" (Build "_s + facts.osBuild
        + u")\n"_s;
    text += u"Computer Name: "_s + facts.computerName + u'\n';
    text += u"Computer User: "_s + trimBlanksAndControls(facts.userName) + u'\n';
    text += u"Security Level: "_s + QString::number(level) + u'\n';
    text += u"User Login: "_s + state.LoginUserName + u'\n';
    text += u"IP Address: "_s + state.ExternalIpAddress + u'\n';
    text += u"Screen Width: "_s + QString::number(facts.screenWidth) + u'\n';
    text += u"Screen Height: "_s + QString::number(facts.screenHeight) + u'\n';
    return text;
}

} // namespace vellix
