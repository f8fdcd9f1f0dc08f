// Write to Pdf from the batch window's file list, offscreen, with the real PDF book and the
// Tesseract engine: the ticked pages of the listed folder in list order, the status pop-up's
// texts, cancel, failures, and the window held open while it writes.

#include "tests/scan/BatchWindowTest.h"

#include "scan/BatchModels.h"
#include "scan/FeedBack1.h"
#include "scan/PdfWriting.h"
#include "scan/ScanTexts.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::scan;
using vellix::test::BatchWindowTest;
using vellix::test::runProgram;
using enum vellix::scan::BatchControl;

namespace {

const auto *const g_noScanners = ::testing::AddGlobalTestEnvironment(new vellix::test::NoScanners);

// A 1-bit page at 200 dpi: a line of words, or as many bars as `bars` when no words are given,
// so pages can be told apart.
scankit::Bitmap page(const QString &words, int bars = 0)
{
    QImage image(1600, 500, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    image.setDotsPerMeterX(7874);
    image.setDotsPerMeterY(7874);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font(u"Liberation Sans"_s);
    font.setPixelSize(100);
    painter.setFont(font);
    painter.drawText(100, 250, words);
    for (int bar = 0; bar < bars; ++bar)
        painter.fillRect(100, 40 + bar * 60, 1400, 30, Qt::black);
    painter.end();
    return scankit::Bitmap::fromImage(image).toBlackWhite();
}

class PdfWritingWindow : public BatchWindowTest
{
protected:
    // A batch with its own folder, and the file list showing `listed` (another folder).
    void openOn(const QString &listed)
    {
        const QString batchFolder = pageFolder(u"batch"_s, {u"B00001.tif"_s});
        seed([&](BatchStore &store) { addBatch(store, u"Mail"_s, batchFolder); });
        saveScannerChoice(u"test:0"_s, u"US Letter"_s);
        prompter.answerNo(); // no scanner turned on
        ASSERT_TRUE(open());
        show();
        window->browseTo(listed);
        ASSERT_EQ(window->filingController().listedFolder(), listed + u'/');
        window->pdfWriting().setSaveDialog([this](QWidget *) {
            ++saveDialogs;
            return target;
        });
        window->pdfWriting().setFileOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        connect();
    }

    void connect()
    {
        QObject::connect(&window->pdfWriting(), &PdfWriting::statusShown,
            [this](const QString &text) { statuses << text; });
    }

    void writePages(const QString &folder, const QList<std::pair<QString, QString>> &pages)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        int bars = 1;
        for (const auto &[name, words] : pages) {
            const scankit::ImageResult written = scankit::writeG4Tiff(
                page(words, words.isEmpty() ? bars++ : 0), folder + u'/' + name);
            ASSERT_TRUE(written.ok()) << written.text.toStdString();
        }
    }

    void tick(int row)
    {
        QAbstractItemModel &files = *grid(wwDBGrid3)->model();
        ASSERT_TRUE(files.setData(
            files.index(row, FileListModel::SelectColumn), Qt::Checked, Qt::CheckStateRole));
    }
    QList<int> ticked() const
    {
        QList<int> rows;
        for (int i = 0; i < window->filingController().files().size(); ++i)
            if (window->filingController().files().at(i).Select)
                rows << i;
        return rows;
    }
    int currentRow() const { return grid(wwDBGrid3)->currentIndex().row(); }
    void setCurrentRow(int row)
    {
        grid(wwDBGrid3)->setCurrentIndex(grid(wwDBGrid3)->model()->index(row, 1));
    }
    QAction *writeToPdf() const { return at<QAction>(WritetoPdf1); }

    // Chooses Write to Pdf and waits until the run, its question included, is over.
    void writeAndWait()
    {
        ASSERT_TRUE(writeToPdf()->isEnabled());
        writeToPdf()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->pdfWriting().isRunning(); }, 300000));
    }

    static TFeedBack *feedBack()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *popUp = qobject_cast<TFeedBack *>(w))
                return popUp;
        return nullptr;
    }

    QStringList folderFiles(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

    QString target;
    int saveDialogs = 0;
    QStringList opened;
    QStringList statuses;
};

} // namespace

// Image-only: the ticked pages of the folder the list shows (not the batch folder), in list
// order whatever row is current; only "OCRing: " texts; the progress bar counts pages; the
// question opens the file; ticks and row are as before.
TEST_F(PdfWritingWindow, WritesTheTickedPagesInListOrder)
{
    const QString listed = QDir(home.path()).filePath(u"other"_s);
    writePages(
        listed, {{u"P1.tif"_s, {}}, {u"P2.tif"_s, {}}, {u"P3.tif"_s, {}}, {u"P4.tif"_s, {}}});
    openOn(listed);
    target = home.file(u"out.pdf"_s);
    EXPECT_EQ(writeToPdf()->text(), u"Write to Pdf"_s);
    EXPECT_EQ(writeToPdf()->toolTip(), u"Write Selected Pages to Pdf file"_s);
    EXPECT_FALSE(writeToPdf()->isEnabled()) << "nothing ticked";
    for (int row : {3, 0, 2})
        tick(row);
    setCurrentRow(1);

    prompter.answerYes();
    writeToPdf()->trigger();
    // While it writes: the pop-up over a disabled window.
    TFeedBack *popUp = feedBack();
    ASSERT_NE(popUp, nullptr);
    EXPECT_TRUE(popUp->isVisible());
    EXPECT_EQ(popUp->windowTitle(), u"Status Update Info"_s);
    EXPECT_TRUE(popUp->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_NEAR(popUp->windowOpacity(), 210 / 255.0, 0.01);
    EXPECT_TRUE(popUp->text().startsWith(u"OCRing: "_s));
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->pdfWriting().isRunning(); }, 300000));

    const QString prefix = listed + u'/';
    EXPECT_EQ(statuses,
        QStringList({u"OCRing: "_s, u"OCRing: "_s + prefix + u"P1.tif"_s,
            u"OCRing: "_s + prefix + u"P3.tif"_s, u"OCRing: "_s + prefix + u"P4.tif"_s}));
    EXPECT_EQ(prompter.texts().last(), u"Open Pdf File Now?"_s);
    EXPECT_EQ(opened, QStringList {target});
    EXPECT_EQ(feedBack(), nullptr);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(statusBar.progress, std::nullopt) << "the bar is taken out again";
    EXPECT_EQ(ticked(), QList<int>({0, 2, 3}));
    EXPECT_EQ(currentRow(), 1);

    QString info;
    ASSERT_EQ(runProgram(u"pdfinfo"_s, {target}, &info), 0) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+3\\n"_s))) << info.toStdString();
    // Page by page the stored image is the ticked file's, in list order.
    const QString images = home.file(u"image"_s);
    ASSERT_EQ(runProgram(u"pdfimages"_s, {target, images}), 0);
    const QStringList expected = {u"P1.tif"_s, u"P3.tif"_s, u"P4.tif"_s};
    for (int i = 0; i < expected.size(); ++i) {
        scankit::Bitmap stored, source;
        ASSERT_TRUE(stored.load(images + u"-%1.pbm"_s.arg(i, 3, 10, QLatin1Char('0'))).ok());
        ASSERT_TRUE(source.load(prefix + expected[i]).ok());
        EXPECT_EQ(stored.toImage().convertToFormat(QImage::Format_Mono),
            source.toImage().convertToFormat(QImage::Format_Mono))
            << "page " << i + 1;
    }
}

// With the OCR engine: each page is recognised, then written ("Writing: ... to Pdf File"),
// and the file carries the words; a page without characters gets an empty text layer.
TEST_F(PdfWritingWindow, SearchablePdfCarriesThePagesWords)
{
    const QString listed = QDir(home.path()).filePath(u"text"_s);
    writePages(listed,
        {{u"T1.tif"_s, u"Invoice 4721 paid"_s}, {u"T2.tif"_s, {}},
            {u"T3.tif"_s, u"Brackenvale Storage"_s}});
    state.OcrAvailable = true;
    openOn(listed);
    EXPECT_EQ(writeToPdf()->text(), u"Write to Searchable Pdf"_s);
    EXPECT_EQ(writeToPdf()->toolTip(), u"Write Selected Pages to Searchable Pdf file"_s);
    target = home.file(u"searchable.pdf"_s);
    for (int row : {0, 1, 2})
        tick(row);

    prompter.answerNo();
    writeAndWait();
    EXPECT_TRUE(opened.isEmpty());
    QStringList want {u"OCRing: "_s};
    for (const QString &name : {u"T1.tif"_s, u"T2.tif"_s, u"T3.tif"_s}) {
        want << texts::ocringStatus(listed + u'/' + name)
             << u"Writing: "_s + listed + u'/' + name + u" to Pdf File"_s;
    }
    EXPECT_EQ(statuses, want);
    const QStringList words = {u"Invoice 4721 paid"_s, QString(), u"Brackenvale Storage"_s};
    for (int i = 0; i < words.size(); ++i) {
        QString text;
        const QString number = QString::number(i + 1);
        ASSERT_EQ(
            runProgram(u"pdftotext"_s, {u"-f"_s, number, u"-l"_s, number, target, u"-"_s}, &text),
            0);
        EXPECT_EQ(text.simplified(), words[i]) << "page " << i + 1;
    }
}

// Cancelling the save dialog writes nothing and leaves ticks and row as they were.
TEST_F(PdfWritingWindow, CancelKeepsTicksAndRow)
{
    const QString listed = QDir(home.path()).filePath(u"other"_s);
    writePages(listed, {{u"P1.tif"_s, {}}, {u"P2.tif"_s, {}}, {u"P3.tif"_s, {}}});
    openOn(listed);
    tick(1);
    setCurrentRow(2);
    prompter.reset();
    writeAndWait();
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(ticked(), QList<int> {1});
    EXPECT_EQ(currentRow(), 2);
    EXPECT_TRUE(window->isEnabled());
}

// A page that cannot be read, or a file that cannot be written: the kit's text naming it, no
// question, no file left, and an older file of that name kept.
TEST_F(PdfWritingWindow, FailuresLeaveNoFileAndKeepAnOlderOne)
{
    const QString listed = QDir(home.path()).filePath(u"other"_s);
    writePages(listed, {{u"P1.tif"_s, {}}, {u"P3.tif"_s, {}}});
    QFile junk(listed + u"/P2.tif"_s);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();
    const QString out = QDir(home.path()).filePath(u"out"_s);
    ASSERT_TRUE(QDir().mkpath(out));
    QFile older(out + u"/old.pdf"_s);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older file");
    older.close();
    openOn(listed);

    struct Case
    {
        const char *name;
        bool searchable;
        QList<int> rows;
        QString target, named;
    };
    const QList<Case> cases = {
        {"unreadable page", false, {0, 1, 2}, out + u"/old.pdf"_s, listed + u"/P2.tif"_s},
        {"unreadable page, searchable", true, {0, 1, 2}, out + u"/old.pdf"_s,
            listed + u"/P2.tif"_s},
        {"no such folder", false, {0, 2}, out + u"/missing/new.pdf"_s, out + u"/missing/new.pdf"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->filingController().selectAll(false);
        for (int row : c.rows)
            tick(row);
        window->pdfWriting().setSearchable(c.searchable);
        target = c.target;
        prompter.reset();
        writeAndWait();
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().first().kind, PromptKind::Warning);
        EXPECT_TRUE(prompter.texts().first().contains(c.named))
            << prompter.texts().first().toStdString();
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(folderFiles(out), QStringList {u"old.pdf"_s});
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), QByteArray("older file"));
        older.close();
        EXPECT_TRUE(window->isEnabled());
    }
}

// The window cannot be closed while the pages are written; it says why and stays.
TEST_F(PdfWritingWindow, RefusesToCloseWhileWriting)
{
    const QString listed = QDir(home.path()).filePath(u"other"_s);
    writePages(listed, {{u"P1.tif"_s, {}}, {u"P2.tif"_s, {}}});
    openOn(listed);
    target = home.file(u"out.pdf"_s);
    tick(0);
    tick(1);
    prompter.reset();
    writeToPdf()->trigger();
    ASSERT_TRUE(window->pdfWriting().isRunning());
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompter.texts(), QStringList {texts::pdfWriting()});

    prompter.answerNo();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->pdfWriting().isRunning(); }, 300000));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(window->close());
}
