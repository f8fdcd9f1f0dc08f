/*
 * Tests the PrintSelected window over a list of selected pages. It covers thumbnails loaded from
 * the cache or, in one batch, from the store, placeholders for unreadable pages, and the grid and
 * strip following each other. It also covers saving all pages as TIFF or PDF, failed saves, a
 * read-only program folder, printing inside the margins, the window's own save dialog, and
 * settings kept between windows. PrintFixture makes the list, a FakeBackend, a ScriptedPrompter
 * and the window, and replaces its save, folder and preview dialogs with lambdas driven by fixture
 * fields. The pdfinfo, pdfimages, tiffinfo and pdftoppm tools check the files written.
 */
#include "QueryWindowFixture.h"
#include "platform/ini/IniFile.h"
#include "platform/scankit/PageFile.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/PrintSelected1.h"
#include "query/QueryTexts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;

namespace {

// A gray page's archive: depth kept through the saves.
QByteArray grayArchive(const QString &tiffName)
{
    // Row y takes the value y % 256, so the page holds many gray levels; the save test expects it
    // as the one 8-bit page among three.
    QImage gray(400, 300, QImage::Format_Grayscale8);
    for (int y = 0; y < gray.height(); ++y)
        memset(gray.scanLine(y), y % 256, gray.width());
    auto tiff = scankit::encodePageTiff(scankit::Bitmap::fromImage(gray), scankit::PageKind::Gray);
    EXPECT_TRUE(tiff);
    return archive::buildPageArchive(tiff.value, tiffName, kPassword).value;
}

// A fax page: 8.5 by 11 inches at 204 by 98 dpi, black all over, so its drawn extent shows.
QByteArray faxArchive(const QString &tiffName)
{
    // 8.5 inches at 204 dpi is 1734 pixels wide and 11 inches at 98 dpi is 1078 high, so the raw
    // pixels are wider than tall although the page is upright.
    QImage page(1734, 1078, QImage::Format_Grayscale8);
    page.fill(0);
    // Dots per meter are dpi / 0.0254: 204 gives about 8031 and 98 about 3858.
    page.setDotsPerMeterX(qRound(204 / 0.0254));
    page.setDotsPerMeterY(qRound(98 / 0.0254));
    auto tiff = scankit::encodePageTiff(scankit::Bitmap::fromImage(page), scankit::PageKind::Gray);
    EXPECT_TRUE(tiff);
    return archive::buildPageArchive(tiff.value, tiffName, kPassword).value;
}

// The extent of the dark pixels of an image.
QRect darkArea(const QImage &image)
{
    // An empty QRect united with a 1 by 1 rectangle becomes that rectangle, so area grows to the
    // bounding box of all pixels darker than 64; it stays empty when none are.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 64)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Output is read only after the process ends or the 30 seconds run out; a tool that cannot
    // start gives an empty string.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString &path)
{
    // pdfinfo prints a line such as "Pages:          3"; -1 means no such line, as for a missing
    // file or tool.
    const auto match
        = QRegularExpression(u"Pages:\\s+(\\d+)\\n"_s).match(run(u"pdfinfo"_s, {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A selected-page list on a FakeBackend, and the window over it with scripted dialogs.
struct PrintFixture
{
    vellix::test::TempHome home;
    LoginState state;
    ScriptedPrompter prompter;
    SelectedPageList list;
    FakeBackend backend;
    QStringList proposed; // what each save dialog offered
    QStringList picks; // the paths the save dialogs return, in turn
    QStringList browsed; // folders the folder dialog returns, in turn
    std::function<void(QPrintPreviewDialog &)> preview;
    bool standardSaveDialog = false; // the window's own file dialog instead of picks
    std::unique_ptr<PrintSelected> window;

    PrintFixture()
    {
        // Saves start in SavedImages under this folder, as the save test checks.
        state.ProgramFolder = home.path();
        state.ProgramFolderWritable = true;
        // The list is opened here; the first test checks that closing the window closes it.
        list.open();
    }
    ~PrintFixture()
    {
        // The window is destroyed before verifyDone, so anything it asks the prompter while
        // closing is already counted when the script is checked.
        window.reset();
        prompter.verifyDone();
    }

    QString cacheFolder() const { return home.file(u"QueryCache/Online"_s); }

    // Puts the page archive of the row addRow(id) makes into the cache.
    bool cache(int id) const
    {
        QDir().mkpath(cacheFolder());
        // Key {1, id, id} matches addRow's ManifestNumber 1, ManDocNum id and PageNumber id, in
        // the M, D, P order of cache names.
        QFile cached(QDir(cacheFolder()).filePath(cacheFileName({1, id, id})));
        // The entry is named D<id>, the TiffName addRow gives the row.
        return cached.open(QIODevice::WriteOnly) && cached.write(pageArchive(u"D%1"_s.arg(id))) > 0;
    }

    // A row whose archive the store holds (or not, with archive empty).
    SelectedPageRow &addRow(int id, const QByteArray &archive)
    {
        SelectedPageRow row;
        row.DocumentNumber = u"1-%1"_s.arg(id);
        row.FileDrawer = u"Drawer"_s;
        row.DocImageId = id;
        row.PageNumber = id;
        row.ManifestNumber = 1;
        row.ManDocNum = id;
        row.TiffName = u"D%1"_s.arg(id);
        // An empty archive leaves the backend without a row for this id.
        if (!archive.isEmpty())
            backend.archives[id] = archive;
        list.append(row);
        return const_cast<SelectedPageRow &>(list.rows().last());
    }

    PrintSelected &open(Edition edition = Edition::Online, bool waitForPages = true)
    {
        PrintSelected::Dialogs dialogs;
        if (!standardSaveDialog) {
            // Records the path offered and returns the next pick, or an empty string once picks
            // run out.
            dialogs.saveFile = [this](QWidget *, const QString &offered, bool) {
                proposed << offered;
                return picks.isEmpty() ? QString() : picks.takeFirst();
            };
        }
        dialogs.browseFolder = [this](QWidget *, const QString &) {
            return browsed.isEmpty() ? QString() : browsed.takeFirst();
        };
        dialogs.preview = [this](QPrintPreviewDialog &dialog) {
            if (preview)
                preview(dialog);
        };
        list.first();
        // The window gets the backend, login state, prompter, cache folder and password list
        // through this one value.
        const OutputPages pages {&backend, &state, &prompter, cacheFolder(), {kPassword}};
        window = std::make_unique<PrintSelected>(list, pages, edition, dialogs);
        window->show();
        // Tests that look at the window before its pages arrive pass false here.
        if (waitForPages) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->pagesLoaded(); }, 10000));
        }
        return *window;
    }
    ui::ThumbnailStrip &strip() const
    {
        // The strip and grid are found by their object names; a missing child would be
        // dereferenced as null.
        return *window->findChild<ui::ThumbnailStrip *>(u"ImageEnMView1"_s);
    }
    template<typename T>
    T *control(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
};

TEST(PrintSelected, OneThumbnailPerRowFromCacheOrStoreAndAPlaceholderForAnUnreadablePage)
{
    PrintFixture f;
    // Row 1 is only in the cache; row 2 only in the store; row 3 nowhere; row 4's archive holds
    // another page's entry, which output never takes in its place.
    ASSERT_TRUE(f.cache(1));
    f.addRow(1, {});
    f.addRow(2, pageArchive(u"D2"_s));
    f.addRow(3, {});
    f.addRow(4, pageArchive(u"Other"_s));
    f.open();

    ui::ThumbnailStrip &strip = f.strip();
    // One thumbnail per row, the unreadable ones included.
    ASSERT_EQ(strip.count(), 4);
    EXPECT_EQ(strip.caption(0), u"1-1 - 1"_s);
    EXPECT_EQ(strip.caption(1), u"1-2 - 2"_s);
    EXPECT_EQ(strip.caption(2), texts::imageNotFound());
    EXPECT_EQ(strip.caption(3), texts::imageNotFound());
    // The pages the cache lacks come in one batch.
    EXPECT_TRUE(f.backend.fetched.isEmpty());
    EXPECT_EQ(f.backend.idLists, (QList<QList<int>> {{2, 3, 4}}));
    // Row 2's fetched archive was cached; row 4's was not, since its entry is not the row's page.
    EXPECT_TRUE(QFile::exists(QDir(f.cacheFolder()).filePath(cacheFileName({1, 2, 2}))));
    EXPECT_FALSE(QFile::exists(QDir(f.cacheFolder()).filePath(cacheFileName({1, 4, 4}))));
    EXPECT_EQ(strip.currentThumbnail(), 0);
    // The two readable pages are drawn; the others keep the blank page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.idle() && strip.madeCount() == 2; }, 10000))
        << strip.madeCount();

    // The grid and the thumbnails follow each other.
    f.control<QTableView>(u"wwDBGrid1"_s)->selectRow(1);
    EXPECT_EQ(strip.currentThumbnail(), 1);
    // Emitting the signal directly stands in for a click on the first thumbnail.
    emit strip.thumbnailClicked(0);
    EXPECT_EQ(f.control<QTableView>(u"wwDBGrid1"_s)->currentIndex().row(), 0);

    f.window->close();
    EXPECT_FALSE(f.list.isOpen());
}

// A failed batch gives each page it should have brought a placeholder naming the error; a
// cached page still shows, and nothing fetched is cached.
TEST(PrintSelected, AFailedBatchLeavesAPlaceholderForEachFetchedPage)
{
    PrintFixture f;
    ASSERT_TRUE(f.cache(1));
    f.addRow(1, {});
    f.addRow(2, pageArchive(u"D2"_s));
    f.addRow(3, pageArchive(u"D3"_s));
    // The batch fails with this text, so both fetched rows show it as their caption.
    f.backend.archivesError = u"Connection lost."_s;
    f.open();
    ui::ThumbnailStrip &strip = f.strip();
    ASSERT_EQ(strip.count(), 3);
    EXPECT_EQ(strip.caption(0), u"1-1 - 1"_s);
    EXPECT_EQ(strip.caption(1), u"Connection lost."_s);
    EXPECT_EQ(strip.caption(2), u"Connection lost."_s);
    // Only row 1's file, cached before the window opened, is in the folder.
    EXPECT_EQ(QDir(f.cacheFolder()).entryList(QDir::Files).size(), 1);
}

// Each thumbnail has a black line round it; the selected one a red frame 3 pixels wide.
TEST(PrintSelected, ThumbnailFrames)
{
    PrintFixture f;
    f.addRow(1, pageArchive(u"D1"_s));
    f.addRow(2, pageArchive(u"D2"_s));
    f.open();
    ui::ThumbnailStrip &strip = f.strip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.idle() && strip.madeCount() == 2; }, 10000));
    ASSERT_EQ(strip.currentThumbnail(), 0);
    const QImage shown = strip.viewport()->grab().toImage();
    // Samples the grabbed viewport 20 pixels below a thumbnail's top edge, dx pixels left of it.
    const auto colourAt = [&](int index, int dx) {
        const QRect area = strip.thumbnailRect(index);
        return QColor(shown.pixel(area.left() + dx, area.top() + 20));
    };
    // The red frame covers the 3 pixels left of the first thumbnail (dx -1 to -3), and dx -4 is no
    // longer red.
    for (const int dx : {-1, -3})
        EXPECT_EQ(colourAt(0, dx), QColor(Qt::red)) << dx;
    EXPECT_NE(colourAt(0, -4), QColor(Qt::red));
    EXPECT_NE(colourAt(1, -1), QColor(Qt::red));
    // At dx 0, the thumbnail's own edge, both thumbnails show the black line.
    for (const int index : {0, 1})
        EXPECT_EQ(colourAt(index, 0), QColor(Qt::black)) << index;
}

// The grid's column widths come back in the next window, in characters of its font.
TEST(PrintSelected, GridColumnWidthsAreKept)
{
    PrintFixture f;
    f.addRow(1, pageArchive(u"D1"_s));
    f.open();
    auto *grid = f.control<QTableView>(u"wwDBGrid1"_s);
    // The column index is looked up by field name, so the test does not rely on the column order.
    const int fileName = int(SelectedPagesModel::fields().indexOf(QLatin1StringView("FileName")));
    const int before = grid->columnWidth(fileName);
    // Widened by 10 average characters of the grid's font; the stored 40 counts characters, not
    // pixels.
    grid->setColumnWidth(fileName, before + 10 * grid->fontMetrics().averageCharWidth());
    f.window->close();
    const QString iniPath = vellix::settings::settingsFilePath(f.home.path());
    EXPECT_EQ(IniFile(iniPath).readInteger(u"PrintSelectedGrid1"_s, u"FileName"_s, 0), 40);
    EXPECT_EQ(IniFile(iniPath).readInteger(u"PrintSelectedGrid1"_s, u"FileDrawer"_s, 0), 0);

    // Closing the window closed the list, so it is opened again before a row is added for the
    // second window.
    f.list.open();
    f.addRow(2, pageArchive(u"D2"_s));
    f.open();
    grid = f.control<QTableView>(u"wwDBGrid1"_s);
    // The width read back in characters is turned into pixels with the same font, giving the
    // widened width again.
    EXPECT_EQ(grid->columnWidth(fileName), before + 10 * grid->fontMetrics().averageCharWidth());
}

TEST(PrintSelected, SavesAllPagesInListOrderAsTiffOrPdf)
{
    struct Case
    {
        Edition edition;
        bool pdf;
        QStringList endTexts; // before the saved path's message
    };
    // Only the local edition saving PDF shows "End Code 0" before the saved-to message.
    const QList<Case> cases {{Edition::Online, false, {}}, {Edition::Online, true, {}},
        {Edition::Local, false, {}}, {Edition::Local, true, {u"End Code 0"_s}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pdf ? "pdf" : "tiff");
        PrintFixture f;
        f.addRow(1, pageArchive(u"D1"_s));
        f.addRow(2, grayArchive(u"D2"_s));
        f.addRow(3, pageArchive(u"D3"_s));
        PrintSelected &window = f.open(c.edition);
        // Button 0 of the group saves TIFF and button 1 PDF.
        window.findChild<QButtonGroup *>()->button(c.pdf ? 1 : 0)->setChecked(true);
        const QString path = f.home.file(c.pdf ? u"out.pdf"_s : u"out.tif"_s);
        // The first click gets path and the second click gets second.tif.
        f.picks = {path, f.home.file(u"second.tif"_s)};
        f.control<QPushButton>(u"bSave"_s)->click();
        // The first dialog starts in SavedImages, made for it; the second offers the first
        // file's name without its extension.
        f.control<QPushButton>(u"bSave"_s)->click();
        ASSERT_EQ(f.proposed.size(), 2);
        // The first offer is the SavedImages folder with a trailing slash and no file name.
        EXPECT_EQ(f.proposed.at(0), f.home.file(u"SavedImages"_s) + u'/');
        EXPECT_EQ(f.proposed.at(1), f.home.file(u"out"_s));
        QStringList expected = c.endTexts;
        expected << u"Image(s) Saved to "_s + path;
        // Only as many texts as expected are compared, from the start; later prompts are not
        // checked.
        EXPECT_EQ(f.prompter.texts().mid(0, expected.size()), expected);

        // The local window's Button1 writes output.pdf in the program folder without asking.
        auto *button1 = f.control<QPushButton>(u"Button1"_s);
        EXPECT_EQ(button1 != nullptr, c.edition == Edition::Local);
        const QString output = f.home.file(u"output.pdf"_s);
        if (button1) {
            // Reset so shown() below holds only what Button1 asks.
            f.prompter.reset();
            button1->click();
            EXPECT_TRUE(f.prompter.shown().isEmpty());
            EXPECT_EQ(pdfPages(output), 3);
        }

        if (c.pdf) {
            EXPECT_EQ(pdfPages(path), 3);
            // pdfimages lists the two black-and-white pages as 1-bit CCITT images and the gray
            // page as one 8-bit image.
            const QString images = run(u"pdfimages"_s, {u"-list"_s, path});
            EXPECT_EQ(images.count(QRegularExpression(u"gray +1 +1 +ccitt"_s)), 2)
                << images.toStdString();
            EXPECT_EQ(images.count(QRegularExpression(u"gray +1 +8 +image"_s)), 1)
                << images.toStdString();
        } else {
            // One TIFF directory per page: two Group 4 pages and one with 8 bits per sample.
            const QString info = run(u"tiffinfo"_s, {path});
            EXPECT_EQ(info.count(u"TIFF Directory"_s), 3);
            EXPECT_EQ(info.count(u"CCITT Group 4"_s), 2) << info.toStdString();
            EXPECT_EQ(info.count(u"Bits/Sample: 8"_s), 1) << info.toStdString();
        }
    }
}

TEST(PrintSelected, AFailingSaveIsReportedAndLeavesNoFile)
{
    struct Case
    {
        bool unreadablePage; // the whole file is refused
        QString file;
        QString textStart;
    };
    // A row with no archive refuses the whole file, with a warning that starts "Page 2 "; a path
    // in a missing folder gives a warning with any text, since every text starts with an empty
    // string.
    const QList<Case> cases {
        {true, u"out.tif"_s, u"Page 2 "_s}, {false, u"missing/folder/out.pdf"_s, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        PrintFixture f;
        f.addRow(1, pageArchive(u"D1"_s));
        if (c.unreadablePage)
            f.addRow(2, {});
        f.open();
        const QString path = f.home.file(c.file);
        f.picks = {path};
        f.control<QPushButton>(u"bSave"_s)->click();
        // Neither case leaves a file at the chosen path.
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_EQ(f.prompter.shown().size(), 1);
        EXPECT_EQ(f.prompter.shown().at(0).kind, PromptKind::Warning);
        EXPECT_TRUE(f.prompter.shown().at(0).text.startsWith(c.textStart));
    }
}

TEST(PrintSelected, AFolderPickedOnAReadOnlyProgramDriveIsRememberedForLaterSaves)
{
    PrintFixture f;
    // The program folder counts as read-only, so the first save asks for another drive.
    f.state.ProgramFolderWritable = false;
    f.addRow(1, pageArchive(u"D1"_s));
    f.open();
    // Cancel first: nothing is asked of the save dialog.
    f.prompter.answerCancel();
    f.control<QPushButton>(u"bSave"_s)->click();
    EXPECT_TRUE(f.proposed.isEmpty());
    // Cancel ends the save at once, with the unable-to-save message last.
    EXPECT_EQ(f.prompter.texts().last(), u"Drive Is Write-Protected.\nUnable to Save File."_s);

    const QString out = f.home.file(u"Out"_s);
    QDir().mkpath(out);
    f.prompter.reset();
    // OK leads to the folder dialog, which returns out; the save dialog then opens there and takes
    // a.tif.
    f.prompter.answerOk();
    f.browsed = {out};
    f.picks = {QDir(out).filePath(u"a.tif"_s), QDir(out).filePath(u"b.tif"_s)};
    f.control<QPushButton>(u"bSave"_s)->click();
    EXPECT_EQ(f.prompter.texts().first(),
        u"Current Drive Is Write-Protected.\nClick OK To Select Drive To Save Files To."_s);
    EXPECT_EQ(f.proposed.last(), out + u'/');
    // The picked folder is kept in the login state and marked writable, which the next window
    // uses.
    EXPECT_EQ(f.state.SaveFolder, out);
    EXPECT_TRUE(f.state.SaveDriveWritable);
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(u"a.tif"_s)));

    // The next window saves there without asking.
    f.window.reset();
    f.list.open();
    f.addRow(2, pageArchive(u"D2"_s));
    f.prompter.reset();
    f.open();
    f.control<QPushButton>(u"bSave"_s)->click();
    EXPECT_EQ(f.proposed.last(), out + u'/');
    EXPECT_EQ(
        f.prompter.texts(), QStringList {u"Image(s) Saved to "_s + QDir(out).filePath(u"b.tif"_s)});
}

TEST(PrintSelected, PrintsOnePagePerRowInsideTheMargins)
{
    PrintFixture f;
    f.addRow(1, pageArchive(u"D1"_s));
    f.addRow(2, {}); // unreadable: its page stays blank
    f.addRow(3, grayArchive(u"D3"_s));
    f.open();
    const QString pdf = f.home.file(u"printed.pdf"_s);
    bool previewed = false;
    // Runs while the preview dialog is up: it checks the title, document name, 4 mm margins and
    // two size modes, then prints to a PDF file instead of a printer.
    f.preview = [&](QPrintPreviewDialog &dialog) {
        previewed = true;
        EXPECT_EQ(dialog.windowTitle(), u"Vellix by Brackenvale Image Print"_s);
        QPrinter &printer = *dialog.printer();
        EXPECT_EQ(printer.docName(), u"Print Selected Images"_s);
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
        EXPECT_EQ(margins, QMarginsF(4, 4, 4, 4));
        auto *mode = dialog.findChild<QComboBox *>(u"SizeMode"_s);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->count(), 2);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        dialog.findChild<QPrintPreviewWidget *>()->print();
    };
    f.control<QPushButton>(u"bPrint"_s)->click();
    ASSERT_TRUE(previewed);
    // Three pages, the blank one for the unreadable row included.
    EXPECT_EQ(pdfPages(pdf), 3);

    // Page 1 drawn, inside a white band of 0.4 cm (at 100 dpi about 15 pixels).
    run(u"pdftoppm"_s,
        {u"-r"_s, u"100"_s, u"-gray"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s, pdf,
            f.home.file(u"page"_s)});
    // pdftoppm with -gray and -singlefile writes page.pgm.
    const QImage page(f.home.file(u"page.pgm"_s));
    ASSERT_FALSE(page.isNull());
    auto dark = [&](const QRect &r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (qGray(page.pixel(x, y)) < 128)
                    return true;
            }
        }
        return false;
    };
    // At 100 dpi the 4 mm margin is 15.7 pixels, so a 14-pixel band stays inside it despite
    // rounding at the edge.
    const int band = 14;
    EXPECT_FALSE(dark({0, 0, page.width(), band}));
    EXPECT_FALSE(dark({0, 0, band, page.height()}));
    EXPECT_FALSE(dark({page.width() - band, 0, band, page.height()}));
    EXPECT_FALSE(dark({0, page.height() - band, page.width(), band}));
    // Something dark lies inside the margins, so page 1 was drawn.
    EXPECT_TRUE(dark(page.rect().adjusted(band, band, -band, -band)));
}

// The window's own save dialog: the first opens in SavedImages with no name in its box, so
// Save alone writes nothing; the next offers the name saved before, without its extension.
TEST(PrintSelected, TheSaveDialogOffersOnlyANameSavedBeforeInThisWindow)
{
    PrintFixture f;
    f.standardSaveDialog = true;
    f.addRow(1, pageArchive(u"D1"_s));
    f.open();
    const QString saved = f.home.file(u"SavedImages"_s);
    struct Seen
    {
        QString folder;
        QString name;
    };
    QList<Seen> seen;
    // Looks at the dialog when it shows, presses Save, then types the name when it is empty.
    const auto answer = [&](const QString &typed) {
        QTimer::singleShot(0, [&, typed] {
            ASSERT_TRUE(QTest::qWaitFor(
                [] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()); },
                10000));
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            ASSERT_NE(name, nullptr);
            seen << Seen {dialog->directory().absolutePath(), name->text()};
            // A non-empty name means the second dialog, which is only looked at and then rejected.
            if (!name->text().isEmpty()) {
                dialog->reject();
                return;
            }
            // accept is invoked by name as a slot; the wait lets an accepted dialog close before
            // the visibility check.
            QMetaObject::invokeMethod(dialog, "accept");
            QTest::qWait(50);
            // Still open after Save with an empty name, so the name is typed and Save pressed
            // again.
            if (dialog->isVisible()) {
                name->setText(typed);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
    };
    answer(u"first"_s);
    f.control<QPushButton>(u"bSave"_s)->click();
    answer({});
    f.control<QPushButton>(u"bSave"_s)->click();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(0).folder, saved);
    EXPECT_EQ(seen.at(0).name, QString());
    // Only the named save wrote a file; the rejected second dialog wrote nothing.
    EXPECT_EQ(QDir(saved).entryList(QDir::Files), QStringList {u"first.tif"_s});
    EXPECT_EQ(seen.at(1).folder, saved);
    EXPECT_EQ(seen.at(1).name, u"first"_s);
    // One message only: the rejected dialog adds none.
    EXPECT_EQ(f.prompter.texts(), QStringList {u"Image(s) Saved to "_s + saved + u"/first.tif"_s});
}

// The strip follows the grid: keys pressed in it move neither its frame nor the grid's row.
TEST(PrintSelected, KeysInTheThumbnailsDoNothing)
{
    PrintFixture f;
    for (int id : {1, 2, 3, 4})
        f.addRow(id, pageArchive(u"D%1"_s.arg(id)));
    f.open();
    ui::ThumbnailStrip &strip = f.strip();
    auto *grid = f.control<QTableView>(u"wwDBGrid1"_s);
    grid->selectRow(1);
    strip.setFocus();
    // Navigation keys, a letter and space: none moves the strip's current thumbnail or the grid's
    // row away from row 1.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown,
             Qt::Key_Left, Qt::Key_Home, Qt::Key_D, Qt::Key_Space}) {
        QTest::keyClick(&strip, key);
        EXPECT_EQ(strip.currentThumbnail(), 1) << key;
        EXPECT_EQ(grid->currentIndex().row(), 1) << key;
    }
    // Still exactly one thumbnail selected.
    EXPECT_EQ(strip.selectionModel()->selectedIndexes().size(), 1);
    // Tab still leaves the strip.
    QTest::keyClick(&strip, Qt::Key_Tab);
    EXPECT_FALSE(strip.hasFocus());
}

// A fax page (204 by 98 dpi) keeps its upright shape in its thumbnail and on paper.
TEST(PrintSelected, PagesOfUnequalResolutionsAreEvenedOut)
{
    PrintFixture f;
    f.addRow(1, faxArchive(u"D1"_s));
    f.open();
    ui::ThumbnailStrip &strip = f.strip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.idle() && strip.madeCount() == 1; }, 10000));
    // The thumbnail is read from the strip's model, the pixmap it shows for row 0.
    const QImage thumbnail
        = strip.model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    const QRect drawn = darkArea(thumbnail);
    ASSERT_FALSE(drawn.isEmpty());
    // The black page's drawn box must be 11 by 8.5, about 1.294; drawing the raw pixels would give
    // 1078 / 1734, about 0.62.
    EXPECT_NEAR(double(drawn.height()) / drawn.width(), 11 / 8.5, 0.03)
        << drawn.width() << "x" << drawn.height();

    const QString pdf = f.home.file(u"printed.pdf"_s);
    f.preview = [&](QPrintPreviewDialog &dialog) {
        QPrinter &printer = *dialog.printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        dialog.findChild<QPrintPreviewWidget *>()->print(); // Fit Page, as it starts
    };
    f.control<QPushButton>(u"bPrint"_s)->click();
    // Renders the printed PDF at 50 dpi to fax.pgm so the drawn box can be measured.
    run(u"pdftoppm"_s,
        {u"-r"_s, u"50"_s, u"-gray"_s, u"-singlefile"_s, pdf, f.home.file(u"fax"_s)});
    const QRect printed = darkArea(QImage(f.home.file(u"fax.pgm"_s)));
    ASSERT_FALSE(printed.isEmpty());
    // On paper the page keeps the same upright ratio as in its thumbnail.
    EXPECT_NEAR(double(printed.height()) / printed.width(), 11 / 8.5, 0.03)
        << printed.width() << "x" << printed.height();
}

// The local window's Button1 waits for the pages: before, it is off and writes nothing.
TEST(PrintSelected, Button1WorksOnceThePagesAreIn)
{
    PrintFixture f;
    f.addRow(1, pageArchive(u"D1"_s));
    f.addRow(2, pageArchive(u"D2"_s));
    // With holdArchives set, the pages stay unloaded until release is called below.
    f.backend.holdArchives = true;
    f.open(Edition::Local, false);
    auto *button1 = f.control<QPushButton>(u"Button1"_s);
    ASSERT_NE(button1, nullptr);
    const QString output = f.home.file(u"output.pdf"_s);
    EXPECT_FALSE(f.window->pagesLoaded());
    EXPECT_FALSE(button1->isEnabled());
    // Calling the slot directly gets past the disabled button; it still writes no file and asks
    // nothing.
    f.window->Button1Click();
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(f.prompter.shown().isEmpty());

    f.backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window->pagesLoaded(); }, 10000));
    EXPECT_TRUE(button1->isEnabled());
    button1->click();
    EXPECT_EQ(pdfPages(output), 2);
    EXPECT_TRUE(f.prompter.shown().isEmpty());
}

TEST(PrintSelected, SettingsAreReadAtCreationAndWrittenOnlyWhenChanged)
{
    PrintFixture f;
    f.addRow(1, pageArchive(u"D1"_s));
    const QString iniPath = vellix::settings::settingsFilePath(f.home.path());
    {
        IniFile ini(iniPath);
        // FileFormat 2 is in the settings before the window opens, so the window must read it at
        // creation.
        ini.writeInteger(u"SaveFiles"_s, u"FileFormat"_s, 2);
    }
    PrintSelected &window = f.open(Edition::Local);
    {
        IniFile ini(iniPath);
        // Only FileFormat was written before, so opening the window is what put these values in
        // the file.
        EXPECT_EQ(ini.readString(u"PrintPaneSplitters"_s, u"Pane1"_s), u"0.1589595"_s);
        EXPECT_EQ(ini.readString(u"SaveFiles"_s, u"Zoom"_s), u"100.0"_s);
        EXPECT_EQ(ini.readString(u"SaveFiles"_s, u"Columns"_s), u"2"_s);
    }
    // The stored 2 shows as button 1, PDF.
    EXPECT_TRUE(window.findChild<QButtonGroup *>()->button(1)->isChecked());
    auto *zoom = f.control<QSpinBox>(u"seZoom"_s);
    // 500 by 650 at a zoom of 100; at 50 each side halves to 250 by 325.
    EXPECT_EQ(zoom->minimum(), 50);
    EXPECT_EQ(f.strip().thumbnailSize(), QSize(500, 650));
    zoom->setValue(50);
    EXPECT_EQ(f.strip().thumbnailSize(), QSize(250, 325));
    // Closing writes FileFormat as 1, the index shown, not the 2 read.
    window.close();
    // The index shown differs from the 2 read: all four are written, the index as shown.
    EXPECT_EQ(IniFile(iniPath).readInteger(u"SaveFiles"_s, u"FileFormat"_s, -1), 1);

    // Nothing changed: nothing written. Columns changed: written.
    for (const int columns : {2, 4}) {
        // Columns 2 is the value just written on opening, so setting it changes nothing and the
        // file's bytes stay the same; 4 changes them.
        PrintFixture g;
        g.addRow(1, pageArchive(u"D1"_s));
        const QString path = vellix::settings::settingsFilePath(g.home.path());
        g.open();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Taken after the window opened, so what opening writes is already in before.
        const QByteArray before = file.readAll();
        file.close();
        g.control<QSpinBox>(u"seColumns"_s)->setValue(columns);
        g.window->close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() == before, columns == 2);
        EXPECT_EQ(IniFile(path).readInteger(u"SaveFiles"_s, u"Columns"_s, 0), columns);
    }
}

} // namespace
