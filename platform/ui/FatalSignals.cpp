#include "platform/ui/CrashReporter_p.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace vellix::detail {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kMaxFrames = 64;

// Prepared by install, only read by the handler.
char g_reportFile[PATH_MAX];
char g_application[256];
volatile std::sig_atomic_t g_handling = 0;
// A stack overflow leaves no room to run the handler on the faulting stack.
alignas(16) char g_alternateStack[64 * 1024];

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGBUS:
        return "SIGBUS";
    }
    return "signal";
}

// Fixed-size text building without allocation, for use inside the handler.
class Line
{
public:
    void add(const char *text)
    {
        while (*text && m_size < sizeof(m_data))
            m_data[m_size++] = *text++;
    }
    void addNumber(long long value, int width = 0)
    {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest && count < int(sizeof(digits)));
        if (negative)
            add("-");
        for (int pad = count; pad < width; ++pad)
            add("0");
        while (count > 0 && m_size < sizeof(m_data))
            m_data[m_size++] = digits[--count];
    }
    // UTC date and time without localtime(), which is not async-signal-safe.
    void addUtc(long long seconds)
    {
        long long days = seconds / 86400;
        long long rest = seconds % 86400;
        if (rest < 0) {
            rest += 86400;
            --days;
        }
        days += 719468;
        const long long era = (days >= 0 ? days : days - 146096) / 146097;
        const long long dayOfEra = days - era * 146097;
        const long long yearOfEra
            = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
        const long long day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
        const long long month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
        const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
        addNumber(year, 4);
        add("-");
        addNumber(month, 2);
        add("-");
        addNumber(day, 2);
        add(" ");
        addNumber(rest / 3600, 2);
        add(":");
        addNumber(rest / 60 % 60, 2);
        add(":");
        addNumber(rest % 60, 2);
        add(" UTC");
    }
    const char *data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    char m_data[1024];
    size_t m_size = 0;
};

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

int openForAppend(const char *path)
{
    int fd;
    do {
        fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void onFatalSignal(int signal)
{
    const int savedErrno = errno;
    // A second fault while reporting goes straight to the default action.
    if (!g_handling && g_reportFile[0] != '\0') {
        g_handling = 1;
        const int fd = openForAppend(g_reportFile);
        if (fd >= 0) {
            timespec now {};
            clock_gettime(CLOCK_REALTIME, &now);
            Line head;
            head.add("==== fatal signal report ====\ntime        : ");
            head.addUtc(now.tv_sec);
            head.add("\napplication : ");
            head.add(g_application);
            head.add("\nsignal      : ");
            head.add(signalName(signal));
            head.add(" (");
            head.addNumber(signal);
            head.add(")\nbacktrace   :\n");
            if (writeAll(fd, head.data(), head.size())) {
                void *frames[kMaxFrames];
                const int count = backtrace(frames, kMaxFrames);
                backtrace_symbols_fd(frames, count, fd);
                writeAll(fd, "\n", 1);
            }
            ::close(fd);
        }
    }
    errno = savedErrno;
    // SA_RESETHAND restored the default action; the raised signal stays blocked until the
    // handler returns and then ends the process by this same signal.
    raise(signal);
}

void copyText(char *target, size_t capacity, const QByteArray &text)
{
    const size_t length = std::min(size_t(text.size()), capacity - 1);
    std::memcpy(target, text.constData(), length);
    target[length] = '\0';
}

} // namespace

void installFatalSignalHandlers(const QByteArray &reportFile, const QByteArray &application)
{
    // The first backtrace() loads the unwinder, which allocates: do it here, not in a handler.
    void *frame[1];
    backtrace(frame, 1);

    // A path that does not fit is not cut to another file's name: signal reports are off.
    if (size_t(reportFile.size()) < sizeof(g_reportFile) && !reportFile.contains('\0'))
        copyText(g_reportFile, sizeof(g_reportFile), reportFile);
    else
        g_reportFile[0] = '\0';
    copyText(g_application, sizeof(g_application), application);

    stack_t stack {};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof(g_alternateStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (const int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
}

bool appendToFile(const char *path, const char *data, long size)
{
    const int fd = openForAppend(path);
    if (fd < 0)
        return false;
    // One write of the whole entry keeps entries of concurrent writers apart.
    const bool written = writeAll(fd, data, size_t(size));
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

} // namespace vellix::detail
