#pragma once

#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace vellix::test {

// Waits on a worker thread (a scanner run's, say) for something another thread does; false
// when it has not happened within a minute. The window's thread waits with QTest::qWaitFor.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace vellix::test
