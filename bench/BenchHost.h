#pragma once

#include "BenchRatio.h"

// What the benchmarks on the private PostgreSQL host share: where the host is, a scratch fixture
// made once per program, and the main that runs them.

#include <benchmark/benchmark.h>

#include "platform/sql/HostServer.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <optional>

namespace vellix::bench {

using namespace Qt::StringLiterals;

/// Why a benchmark skips when the host is not there.
inline QString noHostText()
{
    return u"VELLIX_PG_* not set: start a host with scripts/lib/pg.sh"_s;
}

/// The private host that scripts/lib/pg.sh starts (VELLIX_PG_HOST, VELLIX_PG_PORT,
/// VELLIX_PG_USER, VELLIX_PG_PASSWORD).
struct BenchHost
{
    QString host;
    int port = 0;
    QString user;
    QString password;

    /// Nothing when the host, the port or the user is missing.
    static std::optional<BenchHost> fromEnvironment()
    {
        BenchHost env {qEnvironmentVariable("VELLIX_PG_HOST"),
            qEnvironmentVariableIntValue("VELLIX_PG_PORT"), qEnvironmentVariable("VELLIX_PG_USER"),
            qEnvironmentVariable("VELLIX_PG_PASSWORD")};
        if (env.host.isEmpty() || env.port <= 0 || env.user.isEmpty())
            return std::nullopt;
        return env;
    }

    /// The client's setting for a database on this host.
    sql::HostServer server(const QString &database) const
    {
        sql::HostServer s;
        s.kind = sql::HostKind::PostgreSql;
        s.host = host;
        s.port = port;
        s.database = database;
        s.login = user;
        s.password = password;
        return s;
    }
};

/// The program's one Scratch, made by Scratch::make(QString *error) at the first call; what make
/// gave (a null one, or one with a reason) and the reason are kept for every later call.
template<class Scratch>
class Once
{
public:
    static Scratch *instance(QString *why)
    {
        static QString error;
        static bool tried = false;
        if (!tried) {
            tried = true;
            holder() = Scratch::make(&error);
        }
        *why = error;
        return holder().get();
    }

    /// Drops the scratch; runBenchmarks() does it before the libraries shut down.
    static void release() { holder().reset(); }

private:
    static std::unique_ptr<Scratch> &holder()
    {
        static std::unique_ptr<Scratch> scratch;
        return scratch;
    }
};

/// The main of a benchmark program with a Scratch.
template<class Scratch>
int runBenchmarks(int argc, char **argv)
{
    // Qt's SQL drivers are plugins, which load only with an application object.
    QCoreApplication app(argc, argv);
    const int result = ::bench::runWithRatios(argc, argv);
    Once<Scratch>::release();
    return result;
}

} // namespace vellix::bench
