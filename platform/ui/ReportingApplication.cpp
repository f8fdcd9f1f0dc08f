/*
 * Application object that wraps every event delivery in a catch-all. A caught exception is passed
 * to handleCurrentException together with a description of the event and its receiver, and the
 * loop keeps running. Warnings go to the Prompter given to setPrompter, or to the owned QtPrompter
 * when none is set.
 */
#include "platform/ui/ReportingApplication.h"

#include "platform/ui/HandlerGuard.h"
#include "platform/ui/QtPrompter.h"

#include <QEvent>
#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace vellix {

ReportingApplication::ReportingApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_boxes(std::make_unique<QtPrompter>())
{ }

ReportingApplication::~ReportingApplication() = default;

void ReportingApplication::setPrompter(Prompter *prompter)
{
    m_prompter = prompter;
}

Prompter &ReportingApplication::prompter()
{
    return m_prompter ? *m_prompter : *m_boxes;
}

bool ReportingApplication::notify(QObject *receiver, QEvent *event)
{
    // Taken before delivery: the handler may delete the event or the receiver and then throw.
    const char *className = receiver ? receiver->metaObject()->className() : "no receiver";
    const QEvent::Type type = event ? event->type() : QEvent::None;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // valueToKey returns null for an event type with no enum name, and the type's number is
        // printed in its place.
        const char *typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        const QString where = u"%1 event to %2"_s.arg(
            typeName ? QString::fromLatin1(typeName) : QString::number(int(type)),
            QString::fromLatin1(className));
        handleCurrentException(prompter(), where);
        // Returning false reports the event as not handled to whoever sent it.
        return false;
    }
}

} // namespace vellix
