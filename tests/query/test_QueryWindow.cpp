#include "QueryWindowFixture.h"
#include "data/SettingsKeys.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/FindReplaceDialog.h"
#include "platform/ui/RichTextEditor.h"
#include "query/GridLayouts.h"
#include "query/OcrTextDialog.h"
#include "query/QueryTexts.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;

namespace {

QList<DocumentRow> documents(int count, int withoutPages = 0)
{
    QList<DocumentRow> rows;
    for (int i = 1; i <= count; ++i)
        rows << document(i, i <= withoutPages ? 0 : 1);
    return rows;
}

} // namespace

// A search finds the documents with pages, shows the first document's pages and loads its
// first page; the labels name it.
TEST(QueryWindow, SearchShowsDocumentsAndLoadsTheFirstPage)
{
    OnlineWindow w;
    w.store({document(1, 2), document(2, 0), document(3, 1)});
    w.search(u"word"_s);
    EXPECT_TRUE(w.prompter.texts().isEmpty()) << w.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(w.documentsGrid()->model()->rowCount(), 2); // the document without pages is hidden
    ASSERT_TRUE(w.waitForLoad());
    EXPECT_EQ(w.pagesGrid()->model()->rowCount(), 2);
    EXPECT_EQ(w.control<QLabel>("lDocumentNum")->text(), u"2-1"_s);
    EXPECT_EQ(w.control<QLabel>("lPageNum2")->text(), u"1"_s);
    EXPECT_TRUE(w.control<ui::PageView>("ImageEnView2")->hasImage());
    EXPECT_EQ(w.window->SearchWords, QStringList {u"word"_s});
    // Thumbnails are on in a new settings file: the first document's strip was built.
    EXPECT_EQ(w.window->shownDocumentId, 101);
    EXPECT_TRUE(QFile::exists(w.state.QueryCacheFolder + u"/M0002D0001P0001.zip"_s));
}

// The 100-document notice counts every document the statement returned, also those without
// pages, and comes before the pages are asked for.
TEST(QueryWindow, NoticeAboveOneHundredDocuments)
{
    struct Case
    {
        int documents;
        int withoutPages;
        bool notice;
    };
    for (const Case c : {Case {100, 0, false}, Case {101, 0, true}, Case {101, 5, true}}) {
        OnlineWindow w;
        w.store(documents(c.documents, c.withoutPages));
        w.search(u"word"_s);
        const QStringList expected
            = c.notice ? QStringList {texts::tooManyDocuments()} : QStringList {};
        EXPECT_EQ(w.prompter.texts(), expected) << c.documents;
        EXPECT_EQ(w.documentsGrid()->model()->rowCount(), c.documents - c.withoutPages);
    }
}

// While a search runs, Search and closing are refused; at its end the window is whole again.
TEST(QueryWindow, SecondSearchAndCloseRefusedWhileASearchRuns)
{
    OnlineWindow w;
    w.store(documents(3));
    w.backend->hold = true;
    w.control<QLineEdit>("dbTextSearch")->setText(u"word"_s);
    w.control<QPushButton>("bSearch")->click();
    QTest::qWait(50);
    ASSERT_TRUE(w.window->isBusy());
    EXPECT_FALSE(w.documentsGrid()->isEnabled());
    EXPECT_TRUE(w.control<QLabel>("Label12")->isVisible());
    w.control<QPushButton>("bSearch")->click();
    EXPECT_FALSE(w.window->close());
    EXPECT_EQ(w.backend->searches, 1);
    w.backend->release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !w.backend->pages.isEmpty() && w.backend->held.isEmpty() && !w.window->isBusy();
        },
        5000));
    w.backend->release(); // the page answer
    ASSERT_TRUE(w.waitForLoad());
    EXPECT_EQ(w.backend->searches, 1);
    EXPECT_TRUE(w.documentsGrid()->isEnabled());
    EXPECT_FALSE(w.control<QLabel>("Label12")->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A failing statement shows its text and leaves the window usable: grids, busy label, cursor.
TEST(QueryWindow, FailingStatementRestoresTheWindow)
{
    OnlineWindow w;
    w.store(documents(2));
    w.backend->searchError = u"Invalid object name 'DocNotes'."_s;
    w.search(u"word"_s);
    EXPECT_EQ(w.prompter.texts(), QStringList {u"Invalid object name 'DocNotes'."_s});
    EXPECT_FALSE(w.window->isBusy());
    EXPECT_TRUE(w.documentsGrid()->isEnabled());
    EXPECT_FALSE(w.control<QLabel>("Label12")->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    w.backend->searchError.clear();
    w.search(u"word"_s);
    EXPECT_EQ(w.documentsGrid()->model()->rowCount(), 2);
}

// A long document loads without holding the GUI thread: a timer there keeps firing between the
// search and the first page shown, and the page list holds every page.
TEST(QueryWindow, LongDocumentLoadsWhileTheEventLoopTurns)
{
    OnlineWindow w;
    const DocumentRow longDocument = document(1, 500);
    w.backend->documents = {longDocument};
    for (int p = 1; p <= longDocument.PageCount; ++p)
        w.backend->pages << page(longDocument.ManifestDocsId, p);
    const PageResultRow &first = w.backend->pages.first();
    w.backend->archives[first.DocImageId] = pageArchive(first.TiffName);
    const auto loaded = [&] {
        return !w.window->isBusy() && w.pagesGrid()->model()->rowCount() == 500
            && w.control<ui::PageView>("ImageEnView1")->hasImage();
    };
    int ticksDuringLoad = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!loaded())
            ++ticksDuringLoad;
    });
    tick.start(0);
    w.control<QLineEdit>("dbTextSearch")->setText(u"word"_s);
    w.control<QPushButton>("bSearch")->click();
    ASSERT_TRUE(QTest::qWaitFor(loaded, 20000));
    tick.stop();
    EXPECT_GE(ticksDuringLoad, 3);
    EXPECT_EQ(w.backend->fetched.value(0), first.DocImageId);
    EXPECT_EQ(w.control<QLabel>("lPageNum2")->text(), u"1"_s);
    EXPECT_TRUE(w.prompter.texts().isEmpty()) << w.prompter.texts().join(u'|').toStdString();
}

// Delete or Backspace in an online lookup clears its value; the lists follow at the next close-up.
TEST(QueryWindow, OnlineLookupClearsFromTheKeyboard)
{
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        OnlineWindow w;
        auto *drawer = w.control<QComboBox>("lcDrawer");
        w.window->comboCloseUp(IndexLevel::Drawer, u"Owner's"_s);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return w.control<QComboBox>("lcFile")->count() == 2; }, 5000));
        ASSERT_EQ(drawer->currentText(), u"Owner's"_s);
        QTest::keyClick(drawer, key);
        EXPECT_EQ(w.choice.FileDrawer, QString()) << key;
        EXPECT_EQ(drawer->currentText(), QString()) << key;
    }
}

// Each lookup's drop-down shows its level's title above the values, in both editions, and
// every close of a drop-down runs the two other lists again: after a choice, and after Escape or
// a click elsewhere that chose nothing.
TEST(QueryWindow, LookupDropDownsHaveTitlesAndRefreshAtEveryClose)
{
    OnlineWindow online;
    LocalWindow local;
    const std::pair<QueryWindowBase *, FakeStoreParts *> windows[]
        = {{online.window.get(), &online}, {local.window.get(), &local}};
    const std::pair<const char *, QString> titles[] = {{"lcDrawer", u"File Drawer"_s},
        {"lcFile", u"File Name"_s}, {"lcDocument", u"Document Name"_s}};
    for (const auto &[window, parts] : windows) {
        for (const auto &[name, title] : titles) {
            SCOPED_TRACE(name);
            auto *combo = window->findChild<QComboBox *>(QString::fromLatin1(name));
            auto *list = qobject_cast<QTreeView *>(combo->view());
            EXPECT_TRUE(list && !list->isHeaderHidden());
            EXPECT_EQ(combo->model()->headerData(0, Qt::Horizontal).toString(), title);
        }
        auto *drawer = window->findChild<QComboBox *>(u"lcDrawer"_s);
        int filled = 0;
        auto counting = QObject::connect(window, &QueryWindowBase::listsFilled, [&] { ++filled; });
        // Closed without a choice.
        qsizetype before = parts->backend->asked.size();
        drawer->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawer->view()->isVisible(); }, 5000));
        drawer->hidePopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return filled == 1; }, 5000));
        ASSERT_EQ(parts->backend->asked.size(), before + 2);
        EXPECT_EQ(parts->backend->asked.at(before).level, IndexLevel::File);
        EXPECT_EQ(parts->backend->asked.at(before + 1).level, IndexLevel::Document);
        // A choice made in the drop-down with the keyboard: the lists follow it, once.
        before = parts->backend->asked.size();
        drawer->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawer->view()->isVisible(); }, 5000));
        drawer->view()->setCurrentIndex(drawer->model()->index(drawer->findText(u"Owner's"_s), 0));
        QTest::keyClick(drawer->view(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return filled == 2; }, 5000));
        QTest::qWait(50);
        QObject::disconnect(counting);
        EXPECT_EQ(filled, 2);
        ASSERT_EQ(parts->backend->asked.size(), before + 2);
        EXPECT_EQ(parts->backend->asked.at(before).first, u"Owner's"_s);
        EXPECT_EQ(parts->choice.FileDrawer, u"Owner's"_s);
        EXPECT_EQ(drawer->currentText(), u"Owner's"_s);
        // Filled again, the lists keep their titles.
        EXPECT_EQ(window->findChild<QComboBox *>(u"lcFile"_s)
                      ->model()
                      ->headerData(0, Qt::Horizontal)
                      .toString(),
            u"File Name"_s);
    }
}

// The grids' column widths live in the settings file: only a changed width is written at close,
// a stored one comes back at creation, and a scaled window widens its columns with its font.
TEST(QueryWindow, GridColumnWidthsKeptInTheSettingsFile)
{
    const auto chars = [](QTableView *grid, int column) {
        return columnChars(grid->columnWidth(column), grid->fontMetrics().averageCharWidth());
    };
    qreal plainPoints = 0;
    int plainDrawerPixels = 0;
    {
        OnlineWindow w;
        EXPECT_EQ(chars(w.documentsGrid(), 2), 30);
        EXPECT_EQ(chars(w.pagesGrid(), 1), 10);
        plainPoints = w.documentsGrid()->font().pointSizeF();
        plainDrawerPixels = w.documentsGrid()->columnWidth(2);
        w.documentsGrid()->setColumnWidth(
            2, columnPixels(41, w.documentsGrid()->fontMetrics().averageCharWidth()));
        ASSERT_TRUE(w.window->close());
        const IniFile ini(vellix::settings::settingsFilePath(w.home.path()));
        EXPECT_EQ(ini.readInteger(u"wwDBGrid1"_s, u"FileDrawer"_s, 0), 41);
        EXPECT_FALSE(ini.valueExists(u"wwDBGrid1"_s, u"FileName"_s));
        EXPECT_FALSE(ini.valueExists(u"wwDBGrid2"_s, u"PageNumber"_s));
    }
    OnlineWindow w(1, false, "[wwDBGrid1]\r\nFileDrawer=41\r\n", 150);
    EXPECT_DOUBLE_EQ(w.documentsGrid()->font().pointSizeF(), plainPoints * 1.5);
    EXPECT_EQ(chars(w.documentsGrid(), 2), 41);
    EXPECT_EQ(chars(w.documentsGrid(), 3), 30);
    EXPECT_GT(w.documentsGrid()->columnWidth(3), plainDrawerPixels);
    const QByteArray before = vellix::test::fileBytes(w.home.file(u"Vellix.ini"_s));
    ASSERT_TRUE(w.window->close());
    EXPECT_EQ(vellix::test::fileBytes(w.home.file(u"Vellix.ini"_s)),
        before); // nothing changed, nothing written
}

// No criteria, nothing found: the Part's notices, the grids empty.
TEST(QueryWindow, NoCriteriaAndNothingFound)
{
    OnlineWindow w;
    w.search(u"   "_s);
    EXPECT_EQ(w.prompter.texts(), QStringList {texts::noCriteria()});
    EXPECT_EQ(w.backend->searches, 0);
    w.prompter.reset();
    w.search(u"absent"_s);
    EXPECT_EQ(w.prompter.texts(), QStringList {texts::noRecordsFound()});
    EXPECT_EQ(w.documentsGrid()->model()->rowCount(), 0);
    EXPECT_FALSE(w.window->results().isOpen());
}

// Words holding a control character are refused before anything is searched, in both editions;
// the words stay as typed and the box has the focus.
TEST(QueryWindow, ControlCharactersInTheWordsSearchNothing)
{
    const QStringList typed {u"Lan\0tern"_s, u"Lantern\tHarbor"_s, u"[a\r\nb]"_s, u"\u001b[2J"_s};
    OnlineWindow online;
    LocalWindow local;
    const std::pair<QueryWindowBase *, FakeStoreParts *> windows[]
        = {{online.window.get(), &online}, {local.window.get(), &local}};
    for (const auto &[window, parts] : windows) {
        auto *box = window->findChild<QLineEdit *>(u"dbTextSearch"_s);
        for (const QString &words : typed) {
            SCOPED_TRACE(words.toStdString());
            searchFor(*window, words);
            EXPECT_EQ(parts->prompter.texts(), QStringList {texts::searchWordsRefused()});
            EXPECT_EQ(parts->backend->searches, 0);
            EXPECT_EQ(box->text(), words);
            EXPECT_EQ(window->focusWidget(), box);
            parts->prompter.reset();
        }
    }
}

// Reset empties the words, the choice and both grids; the lists show every value again.
TEST(QueryWindow, ResetClearsChoiceWordsAndResults)
{
    OnlineWindow w;
    auto *drawer = w.control<QComboBox>("lcDrawer");
    ASSERT_EQ(drawer->count(), 3); // none, Drawer, Owner's
    w.window->comboCloseUp(IndexLevel::Drawer, u"Owner's"_s);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w.control<QComboBox>("lcFile")->count() == 2; }, 5000));
    EXPECT_EQ(w.choice.FileDrawer, u"Owner's"_s);
    w.store(documents(2));
    w.search(u"word"_s);
    ASSERT_EQ(w.documentsGrid()->model()->rowCount(), 2);
    w.control<QPushButton>("bReset")->click();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w.control<QComboBox>("lcFile")->count() == 3; }, 5000));
    EXPECT_TRUE(w.control<QLineEdit>("dbTextSearch")->text().isEmpty());
    EXPECT_EQ(w.choice, ChoiceRow {});
    EXPECT_EQ(w.documentsGrid()->model()->rowCount(), 0);
    EXPECT_EQ(w.pagesGrid()->model()->rowCount(), 0);
}

// A title click sorts the documents: "Doc #" by manifest and document number numerically,
// "Pages" not at all.
TEST(QueryWindow, TitleClickSortsTheDocuments)
{
    OnlineWindow w;
    w.store({document(10, 1, u"B"_s), document(2, 1, u"A"_s), document(9, 1, u"C"_s)});
    w.search(u"word"_s);
    const auto column = [&](int c) {
        QStringList values;
        for (int r = 0; r < w.documentsGrid()->model()->rowCount(); ++r)
            values << w.documentsGrid()->model()->index(r, c).data().toString();
        return values;
    };
    w.window->wwDBGrid1TitleButtonClick(u"PageCount"_s);
    EXPECT_EQ(column(1), (QStringList {u"4-10"_s, u"3-2"_s, u"3-9"_s}));
    w.window->wwDBGrid1TitleButtonClick(u"DocumentNumber"_s);
    EXPECT_EQ(column(1), (QStringList {u"3-2"_s, u"3-9"_s, u"4-10"_s}));
    w.window->wwDBGrid1TitleButtonClick(u"FileDrawer"_s);
    EXPECT_EQ(column(2), (QStringList {u"A"_s, u"B"_s, u"C"_s}));
}

// The OCR text command: no page rows tell so; a page's text opens in the text dialog, which
// offers print, copy and find on flat buttons whose hints show in its status bar, finds a word,
// prints and closes on Escape.
TEST(QueryWindow, OcrTextDialog)
{
    OnlineWindow w;
    w.window->sbTextClick();
    EXPECT_EQ(w.prompter.texts(), QStringList {texts::noDocumentsSelected()});
    w.store(documents(1));
    w.search(u"word"_s);
    ASSERT_TRUE(w.waitForLoad());
    w.backend->textLines = {u"first line"_s, u"second Lantern line"_s};
    const QString pdf = w.home.file(u"ocr.pdf"_s);
    QString shown;
    QStringList hints;
    QString found;
    QString statusHint;
    bool printDialogOffered = false;
    bool closedByEscape = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        OcrTextDialog *d = w.window->textDialog();
        if (!d || !shown.isEmpty())
            return;
        poll.stop();
        shown = d->textEdit()->toPlainText();
        for (QAction *a : {d->PrintAction, d->CopyAction, d->FindAction}) {
            auto *button
                = qobject_cast<QToolButton *>(d->findChild<QToolBar *>()->widgetForAction(a));
            EXPECT_TRUE(button && button->autoRaise()) << a->text().toStdString();
            hints << a->toolTip();
        }
        QStatusTipEvent tip(d->FindAction->statusTip());
        QApplication::sendEvent(d, &tip);
        statusHint = d->statusBar()->currentMessage();
        // Find
        d->FindAction->trigger();
        ui::FindReplaceDialog *find = d->findDialog();
        EXPECT_TRUE(find->isVisible());
        find->FindText->setText(u"lantern"_s);
        EXPECT_TRUE(find->findNext());
        found = d->textEdit()->textCursor().selectedText();
        find->close();
        // Print: the print dialog is offered; the text goes to the printer.
        QTimer::singleShot(50, [&] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                printDialogOffered = true;
                dialog->reject();
            }
        });
        d->PrintAction->trigger();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        d->printTo(printer);
        QTest::keyClick(d->textEdit(), Qt::Key_Escape);
        closedByEscape = w.window->textDialog() == nullptr || !d->isVisible();
    });
    poll.start(20);
    w.window->sbTextClick();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !shown.isEmpty() && !w.window->textDialog(); }, 10000));
    EXPECT_EQ(shown, u"first line\nsecond Lantern line"_s);
    EXPECT_EQ(hints.size(), 3);
    for (const QString &hint : hints)
        EXPECT_FALSE(hint.isEmpty());
    EXPECT_EQ(statusHint, u"Find text"_s);
    EXPECT_EQ(found, u"Lantern"_s);
    EXPECT_TRUE(printDialogOffered);
    EXPECT_TRUE(vellix::test::fileBytes(pdf).startsWith("%PDF"));
    EXPECT_TRUE(closedByEscape);
}

// A note saved in the notes window flags the shown page row before the editor's close returns;
// emptied, the flag goes.
TEST(QueryWindow, SavedNoteFlagsThePageRow)
{
    OnlineWindow w(1, true);
    w.store(documents(1));
    w.search(u"word"_s);
    ASSERT_TRUE(w.waitForLoad());
    TNotes1 *notes = w.window->notesWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes->editButton()->isEnabled(); }, 5000));
    for (const bool typed : {true, false}) {
        notes->editButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return notes->editor() != nullptr; }, 5000));
        if (typed)
            notes->editor()->textEdit()->insertPlainText(u"See the owner"_s);
        else
            notes->editor()->textEdit()->clear();
        notes->editor()->accept();
        ASSERT_TRUE(QTest::qWaitFor([&] { return notes->editor() == nullptr; }, 5000));
        EXPECT_EQ(w.window->results().page(0).Note, typed);
    }
}

// The notes switches by security level with Show set: levels 1 and 2 show the notes window
// and may switch it; level 3 keeps it hidden. Edit follows the page results.
TEST(QueryWindow, NotesWindowByLevel)
{
    for (const int level : {1, 2, 3}) {
        OnlineWindow w(level, true);
        auto *notes1 = w.window->findChild<QAction *>(u"Notes1"_s);
        EXPECT_EQ(notes1->isEnabled(), level < 3) << level;
        EXPECT_EQ(notes1->isChecked(), level < 3) << level;
        EXPECT_EQ(w.window->notesWindow()->isVisible(), level < 3) << level;
        if (level == 3)
            continue;
        w.store(documents(1));
        w.search(u"word"_s);
        ASSERT_TRUE(w.waitForLoad());
        // The note is read after the page shows.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return w.window->notesWindow()->editButton()->isEnabled(); }, 5000));
        w.control<QPushButton>("bReset")->click();
        EXPECT_FALSE(w.window->notesWindow()->editButton()->isEnabled());
        notes1->trigger();
        EXPECT_FALSE(w.window->notesWindow()->isVisible());
    }
}

// The online page grid tells how page notes are reached, as a hint and on the accessibility
// bus; the local one has no hint.
TEST(QueryWindow, PageGridHint)
{
    OnlineWindow online;
    LocalWindow local;
    const QString hint = u"Right-Click To Add/Edit Page Notes"_s;
    EXPECT_EQ(online.pagesGrid()->toolTip(), hint);
    QAccessibleInterface *bus = QAccessible::queryAccessibleInterface(online.pagesGrid());
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->text(QAccessible::Description), hint);
    EXPECT_TRUE(local.pagesGrid()->toolTip().isEmpty());
}

// In the local edition the File button closes the results, blanks the page and points the
// page cache at the local database; the index choice and the lists stay as they were.
TEST(QueryWindow, LocalFileButtonKeepsTheChoiceAndLists)
{
    LocalWindow w;
    w.window->comboCloseUp(IndexLevel::Drawer, u"Owner's"_s);
    auto *file = w.window->findChild<QComboBox *>(u"lcFile"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->count() == 2; }, 5000));
    w.store(documents(2));
    w.search(u"word"_s);
    ASSERT_TRUE(waitForPage(*w.window));
    const qsizetype asked = w.backend->asked.size();
    w.state.LocalQueryCacheFolder.clear();

    w.window->findChild<QPushButton *>(u"bdbLocation"_s)->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.window->results().isOpen());
    EXPECT_EQ(w.documentsGrid()->model()->rowCount(), 0);
    EXPECT_FALSE(w.window->findChild<ui::PageView *>(u"ImageEnView1"_s)->hasImage());
    EXPECT_EQ(w.state.LocalQueryCacheFolder, w.home.file(u"QueryCache/Vellix"_s));
    EXPECT_TRUE(QDir(w.state.LocalQueryCacheFolder).exists());
    EXPECT_EQ(w.backend->asked.size(), asked);
    EXPECT_EQ(w.choice.FileDrawer, u"Owner's"_s);
    EXPECT_EQ(w.window->findChild<QComboBox *>(u"lcDrawer"_s)->currentText(), u"Owner's"_s);
    EXPECT_EQ(file->count(), 2);
}
