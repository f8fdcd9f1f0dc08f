// Posts the demo customer's documents with their text, notes and archives, as the service
// would have delivered them, into a host loaded with the kit's demo accounts, or writes the
// same documents into a local store file: a local database's store.sqlite, or an offline
// database file such as C10012.mdb.
//   vellix-demo-corpus HOST PORT USER PASSWORD DATABASE
//   vellix-demo-corpus --store FILE
// The password of the host's user comes from VELLIX_PG_PASSWORD when PASSWORD is "-".

#include "data/LocalStore.h"
#include "data/QueryHostObjects.h"
#include "platform/sql/HostSession.h"
#include "platform/sql/SqliteConnection.h"
#include "tools/corpus/CorpusWriter.h"
#include "tools/corpus/RecognisedPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vellix;

namespace {

// The demo customer of host/postgresql/demo: its catalogs and archive password.
constexpr int kCustomer = 10012;

QString archivePassword()
{
    return u"harbor7731"_s + QString::number(kCustomer);
}

corpusgen::CorpusOptions demoOptions()
{
    corpusgen::CorpusOptions options;
    options.documents = 48;
    options.pagesPerDocument = 3;
    options.documentsPerManifest = 12;
    options.wordsPerPage = 320;
    options.fillerWords = 2000;
    options.pagelessEvery = 0;
    options.firstManifestNumber = 2; // manifest 1 is the kit's own
    options.tiffLetter = u'D';
    options.firstPageIndex = 1; // D00001, as posting names a batch's first page
    return options;
}

int fail(const QString &why)
{
    std::fprintf(stderr, "vellix-demo-corpus: %s\n", qPrintable(why));
    return 1;
}

// The document that a search for the README's word lists first (by drawer, file name and
// document), so that its pages show first.
corpusgen::CorpusDocument *firstWithWord(QList<corpusgen::CorpusDocument> &documents)
{
    const auto key = [](const corpusgen::CorpusDocument &d) {
        return QStringList {d.fileDrawer, d.fileName, d.fileDocument}.join(u'\x1f').toLower();
    };
    corpusgen::CorpusDocument *first = nullptr;
    for (corpusgen::CorpusDocument &d : documents) {
        const bool has = std::any_of(d.pages.cbegin(), d.pages.cend(),
            [](const auto &p) { return p.text.contains(u"Lantern"_s, Qt::CaseInsensitive); });
        if (has && (!first || key(d) < key(*first)))
            first = &d;
    }
    return first;
}

// Its pages are drawn, read by the OCR engine and stored with what the engine read and where,
// as the service stores a recognised page: a search for one of their words marks it.
QString recogniseOneDocument(QList<corpusgen::CorpusDocument> &documents)
{
    corpusgen::CorpusDocument *document = firstWithWord(documents);
    if (!document)
        return u"no document holds the demo's word"_s;
    scankit::OcrEngine engine;
    for (corpusgen::CorpusPage &page : document->pages) {
        if (const auto read = corpusgen::recognisePage(page, engine); !read.ok())
            return u"the OCR engine cannot read page %1: %2"_s.arg(page.tiffName, read.text);
    }
    std::printf("recognised the pages of document %s (%s, %s, %s) with the OCR engine\n",
        qPrintable(document->key()), qPrintable(document->fileDrawer),
        qPrintable(document->fileName), qPrintable(document->fileDocument));
    return {};
}

// The documents in a new store file beside the target, which replaces the target only once
// it is whole.
int writeStoreFile(const QString &target, QList<corpusgen::CorpusDocument> &documents)
{
    const QFileInfo file(target);
    if (!QDir().mkpath(file.absolutePath()))
        return fail(u"cannot make the folder %1"_s.arg(file.absolutePath()));
    QTemporaryDir work(QDir(file.absolutePath()).filePath(u".corpus-XXXXXX"_s));
    if (!work.isValid())
        return fail(u"cannot make a work folder in %1"_s.arg(file.absolutePath()));
    if (const CreateDbResult made = CreateNewDb(true, work.path(), u"Vellix"_s); !made.ok())
        return fail(made.errorText());
    const QString made = QDir(work.path()).filePath(localStoreFileName());
    {
        sql::SqliteConnection store;
        if (const auto opened = store.open(made); !opened.ok())
            return fail(opened.text);
        if (const QString error = corpusgen::writeCorpus(store, documents, archivePassword());
            !error.isEmpty())
            return fail(error);
    }
    if (std::rename(QFile::encodeName(made).constData(),
            QFile::encodeName(file.absoluteFilePath()).constData())
        != 0)
        return fail(u"cannot write %1"_s.arg(file.absoluteFilePath()));
    std::printf("wrote %d documents of customer %d into %s\n", int(documents.size()), kCustomer,
        qPrintable(file.absoluteFilePath()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The pages are drawn with a font; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--store"_s) {
        auto documents = corpusgen::makeSearchCorpus(demoOptions());
        if (const QString error = recogniseOneDocument(documents); !error.isEmpty())
            return fail(error);
        return writeStoreFile(args[2], documents);
    }
    if (args.size() != 6)
        return fail(u"usage: vellix-demo-corpus HOST PORT USER PASSWORD DATABASE\n"
                    "       vellix-demo-corpus --store FILE"_s);
    sql::HostServer server;
    server.kind = sql::HostKind::PostgreSql;
    server.host = args[1];
    server.port = args[2].toInt();
    server.login = args[3];
    server.password = args[4] == u"-"_s ? qEnvironmentVariable("VELLIX_PG_PASSWORD") : args[4];
    server.database = args[5];

    const QString data = u"Cust%1a"_s.arg(kCustomer);
    sql::HostSession dataSession(server, data);
    // Notes go into DocNotes, which the online query window makes; it finds it made.
    if (const auto made = ensureQueryHostObjects(dataSession); !made.ok())
        return fail(made.error.message() + u'\n' + made.error.text);
    sql::HostSession master(server, sql::HostSession::masterCatalog());
    const corpusgen::HostCorpusTarget target {
        data, u"Cust%1IMGa"_s.arg(kCustomer), archivePassword()};
    auto documents = corpusgen::makeSearchCorpus(demoOptions());
    if (const QString error = recogniseOneDocument(documents); !error.isEmpty())
        return fail(error);
    if (const QString error = corpusgen::writeCorpus(master, target, documents); !error.isEmpty())
        return fail(error);
    std::printf("posted %d documents for customer %d\n", int(documents.size()), kCustomer);
    return 0;
}
