#pragma once

#include "FakeBackend.h"
#include "data/LoginState.h"
#include "data/SelectedPages.h"
#include "data/TaskWindows.h"
#include "platform/archive/PageArchive.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
#include "platform/ui/PageView.h"
#include "query/Query1.h"
#include "query/Query2.h"
#include "tests/support/RecordingStatusBar.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include <memory>

namespace vellix::query::test {

inline const QString kPassword = u"Zx9Password10012"_s;

inline QByteArray pageArchive(const QString &tiffName, const QString &password = kPassword)
{
    // A letter-like page: a title and lines of "text", so a look at the window shows a page.
    QImage drawn(850, 1100, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.setPen(Qt::black);
        painter.setFont(QFont(u"DejaVu Sans"_s, 28, QFont::Bold));
        painter.drawText(80, 120, u"Page "_s + tiffName);
        for (int y = 200; y < 1000; y += 40)
            painter.fillRect(80, y, 500 + (y * 37) % 190, 12, Qt::black);
    }
    const QImage image = drawn.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    QByteArray tiff;
    EXPECT_TRUE(scankit::encodeG4Tiff(scankit::Bitmap::fromImage(image), tiff).ok());
    return archive::buildPageArchive(tiff, tiffName, password).value;
}

// A document of manifest 1 with number n and the given page count, and its pages.
inline DocumentRow document(int n, int pageCount, const QString &drawer = u"Drawer"_s)
{
    DocumentRow d;
    d.ManifestHeaderId = 1;
    d.ManifestNumber = 1 + n % 7;
    d.ManDocNum = n;
    d.DocumentNumber = QString::number(d.ManifestNumber) + u"-"_s + QString::number(n);
    d.FileDrawer = drawer;
    d.FileName = u"File %1"_s.arg(n % 3);
    d.FileDocument = u"Doc %1"_s.arg(n);
    d.PageCount = pageCount;
    d.ManifestDocsId = 100 + n;
    return d;
}

inline PageResultRow page(int docsId, int number)
{
    PageResultRow p;
    p.ManifestDocsId = docsId;
    p.DocTextId = docsId * 10 + number;
    p.DocImageId = docsId * 10 + number;
    p.PageNumber = number;
    p.TiffName = u"D%1"_s.arg(docsId * 10 + number, 5, 10, QLatin1Char('0'));
    return p;
}

// Puts documents with their pages into the store, one archive per page.
inline void storeDocuments(FakeBackend &backend, const QList<DocumentRow> &documents)
{
    backend.documents = documents;
    backend.pages.clear();
    for (const DocumentRow &d : documents) {
        for (int p = 1; p <= d.PageCount; ++p) {
            backend.pages << page(d.ManifestDocsId, p);
            backend.archives[backend.pages.last().DocImageId]
                = pageArchive(backend.pages.last().TiffName);
        }
    }
}

// Types the words into a window, presses Search and waits for the search's end.
inline void searchFor(QueryWindowBase &window, const QString &words)
{
    window.findChild<QLineEdit *>(u"dbTextSearch"_s)->setText(words);
    bool ended = false;
    auto c = QObject::connect(&window, &QueryWindowBase::searchEnded, [&] { ended = true; });
    window.findChild<QPushButton *>(u"bSearch"_s)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    QObject::disconnect(c);
}

// Waits until no job runs and a page of the current document shows.
inline bool waitForPage(const QueryWindowBase &window)
{
    return QTest::qWaitFor(
        [&] {
            return !window.isBusy() && !window.results().shownPages().isEmpty()
                && window.findChild<ui::PageView *>(u"ImageEnView1"_s)->hasImage();
        },
        10000);
}

// What a query window on a FakeBackend is made with; the window itself comes after them, so it
// goes first.
struct FakeStoreParts
{
    vellix::test::TempHome home;
    LoginState state;
    TaskWindows windows;
    ScriptedPrompter prompter;
    ChoiceRow choice;
    SelectedPageList selected;
    vellix::test::RecordingStatusBar statusBar;
    FakeBackend *backend = nullptr;

    // A new FakeBackend with two index rows, and the window's dependencies on these parts.
    QueryWindowBase::Deps deps()
    {
        auto fake = std::make_unique<FakeBackend>();
        backend = fake.get();
        backend->rows
            = {{u"Drawer"_s, u"File 1"_s, u"Doc 1"_s}, {u"Owner's"_s, u"File 2"_s, u"Doc 2"_s}};
        return {state, windows, prompter, &statusBar, choice, selected, std::move(fake),
            [] { return QStringList {kPassword}; }};
    }
};

// The online window on a FakeBackend, shown offscreen, its lists filled.
struct OnlineWindow : FakeStoreParts
{
    std::unique_ptr<TQuery> window;

    explicit OnlineWindow(int securityLevel = 1, bool showNotes = false,
        const QByteArray &settings = {}, int scalePercent = 100)
    {
        if (showNotes || !settings.isEmpty()) {
            QFile ini(home.file(u"Vellix.ini"_s));
            EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(showNotes ? "[Notes]\r\nShow=1\r\n" + settings : settings);
        }
        state.ScalePercent = scalePercent;
        state.ProgramFolder = home.path();
        state.ProgramFolderWritable = true;
        state.QueryCacheFolder = home.file(u"QueryCache/10012"_s);
        QDir().mkpath(state.QueryCacheFolder); // the host login makes it
        state.SecurityLevel = securityLevel;
        state.LoginUserName = u"owner@example.com"_s;
        window = std::make_unique<TQuery>(deps());
        window->FormCreate();
        window->show();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->findChild<QComboBox *>(u"lcDocument"_s)->count() > 1; }));
    }
    ~OnlineWindow() { window.reset(); }

    template<class T>
    T *control(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QTableView *documentsGrid() const { return control<QTableView>("wwDBGrid1"); }
    QTableView *pagesGrid() const { return control<QTableView>("wwDBGrid2"); }

    void store(const QList<DocumentRow> &documents) { storeDocuments(*backend, documents); }

    // Types the words, presses Search and waits for the search's end.
    void search(const QString &words) { searchFor(*window, words); }
    bool waitForLoad() { return waitForPage(*window); }
};

// The local window on a FakeBackend in the local edition, shown offscreen, its lists filled.
struct LocalWindow : FakeStoreParts
{
    std::unique_ptr<TQuery2> window;

    LocalWindow()
    {
        state.ProgramFolder = home.path();
        state.ProgramFolderWritable = true;
        state.LocalEdition = true;
        state.LocalDbPath = home.file(u"Databases/Vellix"_s);
        window = std::make_unique<TQuery2>(deps(), nullptr, TQuery2::FileChooser {});
        window->FormCreate();
        window->show();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->findChild<QComboBox *>(u"lcDrawer"_s)->count() > 1; }));
    }
    ~LocalWindow() { window.reset(); }

    QTableView *documentsGrid() const { return window->findChild<QTableView *>(u"wwDBGrid1"_s); }
    QTableView *pagesGrid() const { return window->findChild<QTableView *>(u"wwDBGrid2"_s); }
    void store(const QList<DocumentRow> &documents) { storeDocuments(*backend, documents); }
    void search(const QString &words) { searchFor(*window, words); }
};

} // namespace vellix::query::test
