#include "tests/support/KitDemo.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

namespace vellix::test {

QString loadKitDemo(const sql::HostServer &server)
{
    const QDir folder(QStringLiteral(VELLIX_HOST_KIT_DIR "/demo"));
    const QStringList files = folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return QStringLiteral("no demo files in ") + folder.path();
    for (const QString &name : files) {
        // psql, as the loader runs them: the files hold many statements each.
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), server.password);
        psql.setProcessEnvironment(env);
        psql.start(QStringLiteral("psql"),
            {QStringLiteral("-q"), QStringLiteral("-X"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), server.host,
                QStringLiteral("-p"), QString::number(server.port), QStringLiteral("-U"),
                server.login, QStringLiteral("-d"), server.database, QStringLiteral("-f"),
                folder.filePath(name)});
        if (!psql.waitForFinished(120000) || psql.exitStatus() != QProcess::NormalExit
            || psql.exitCode() != 0)
            return name + QStringLiteral(": ")
                + QString::fromUtf8(psql.readAllStandardError()).trimmed();
    }
    return {};
}

} // namespace vellix::test
