#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

namespace vellix::test {

using namespace Qt::StringLiterals;

/// Turns logging categories on (filter rules such as "vellix.sql*=true") and keeps every message
/// written while it lives; the earlier handler and rules come back when it goes.
class LogCapture
{
public:
    explicit LogCapture(const QString &rules)
    {
        QMutexLocker lock(&mutex());
        active() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
        QLoggingCategory::setFilterRules(rules);
    }
    ~LogCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&mutex());
        active() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    /// Every message so far, one a line, with its category.
    QString text() const
    {
        QMutexLocker lock(&mutex());
        return m_lines.join(u'\n');
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        QMutexLocker lock(&mutex());
        if (active())
            active()->m_lines << QString::fromLatin1(context.category ? context.category : "")
                    + u": "_s + message;
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static LogCapture *&active()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace vellix::test
