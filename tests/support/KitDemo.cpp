/*
 * Feeds the host kit's demo SQL files to psql one at a time, and provisions a customer's two
 * catalogs with one anonymous PL/pgSQL block that replays the table statements the kit stores.
 */
#include "tests/support/KitDemo.h"

#include "platform/sql/HostSession.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vellix::test {

QString loadKitDemo(const sql::HostServer &server)
{
    // VELLIX_HOST_KIT_DIR is a string literal joined with "/demo" at compile time.
    const QDir folder(QStringLiteral(VELLIX_HOST_KIT_DIR "/demo"));
    // Sorted by name, so the file names decide the load order.
    const QStringList files = folder.entryList({u"*.sql"_s}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return u"no demo files in "_s + folder.path();
    for (const QString &name : files) {
        // psql, as the loader runs them: the files hold many statements each.
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password goes through PGPASSWORD rather than the command line.
        env.insert(u"PGPASSWORD"_s, server.password);
        psql.setProcessEnvironment(env);
        psql.start(u"psql"_s,
            {u"-q"_s, u"-X"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-h"_s, server.host, u"-p"_s,
                QString::number(server.port), u"-U"_s, server.login, u"-d"_s, server.database,
                u"-f"_s, folder.filePath(name)});
        // A two-minute limit per file; a timeout, crash or non-zero exit stops the loop, and files
        // loaded before it stay loaded.
        if (!psql.waitForFinished(120000) || psql.exitStatus() != QProcess::NormalExit
            || psql.exitCode() != 0)
            return name + u": "_s + QString::fromUtf8(psql.readAllStandardError()).trimmed();
    }
    return {};
}

QString provisionCatalogs(const sql::HostServer &server, int customerId)
{
    sql::HostSession admin(server, sql::HostSession::serverCatalog());
    // With customerId 7 the schemas are cust7a and cust7imga; set_config(..., true) holds only for
    // this transaction, DocImage is created in the image schema and every other table in the data
    // schema, and ORDER BY IsProcedure puts false rows, the tables, before the procedures.
    const QString make = uR"(DO $$
DECLARE r record;
BEGIN
    CREATE SCHEMA IF NOT EXISTS cust%1a;
    CREATE SCHEMA IF NOT EXISTS cust%1imga;
    PERFORM set_config('search_path', 'cust%1a, public', true);
    FOR r IN SELECT * FROM bkvmaster.CustomerTableStructures WHERE TableName <> 'DocImage'
             ORDER BY IsProcedure, CustomerTableStructuresId LOOP
        EXECUTE r.TableCreateSql;
    END LOOP;
    PERFORM set_config('search_path', 'cust%1imga, public', true);
    FOR r IN SELECT * FROM bkvmaster.CustomerTableStructures WHERE TableName = 'DocImage'
             ORDER BY CustomerTableStructuresId LOOP
        EXECUTE r.TableCreateSql;
    END LOOP;
END $$)"_s.arg(customerId);
    const auto done = admin.execNonQuery(make);
    return done.ok() ? QString() : done.error.message();
}

} // namespace vellix::test
