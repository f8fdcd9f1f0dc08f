// The batch window offscreen, without a scanner: opening, the enabling rules, batches, filing,
// the one-user lock and the settings written at closing.

#include "tests/scan/BatchWindowTest.h"

#include "platform/ui/ThumbnailStrip.h"
#include "scan/BatchModels.h"
#include "scan/FolderTree.h"
#include "scan/PageThumbnails.h"
#include "scan/ScanTexts.h"
#include "ui/ProportionalSplitter.h"
#include "ui/WindowLook.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::scan;
using vellix::test::BatchWindowTest;
using enum vellix::scan::BatchControl;

namespace {

const auto *const g_noScanners = ::testing::AddGlobalTestEnvironment(new vellix::test::NoScanners);

const QString kLetter = u"US Letter 8.5 x 11.0 inch (216 x 280 cm)"_s;

class BatchWindowGui : public BatchWindowTest
{
protected:
    // Opens and shows the window; without a scanner it asks whether one is turned on.
    void openAndShow()
    {
        prompter.answerNo();
        ASSERT_TRUE(open());
        show();
    }

    struct Buttons
    {
        bool scan, setFolder, deleteBatch, edit, upload, scansTab;
        bool operator==(const Buttons &) const = default;
    };
    Buttons buttons() const
    {
        return {button(bScan)->isEnabled(), button(bSetFolder)->isEnabled(),
            button(bDelete)->isEnabled(), button(bEdit)->isEnabled(), button(bUpload)->isEnabled(),
            tabs().isTabVisible(1)};
    }
    void selectBatch(int row)
    {
        grid(wwDBGrid1)->setCurrentIndex(grid(wwDBGrid1)->model()->index(row, 0));
    }
};

} // namespace

TEST_F(BatchWindowGui, OpensWithoutBatchOnItsBatchListAlone)
{
    openAndShow();

    EXPECT_EQ(prompter.texts(),
        (QStringList {texts::scannerTurnedOn(), u"Be sure to select the scanner."_s,
            u"Be sure to select the paper size."_s}));
    EXPECT_EQ(window->windowTitle(), u"Scan And Post"_s);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(231, 230, 217));
    EXPECT_EQ(statusBar.painted, (QMap<int, QColor> {{2, ui::windowColour()}}))
        << "status panel 2 in the main window's colour";
    EXPECT_EQ(at<QLabel>(Label1)->text(), u"Active (UnPosted) Batches"_s);
    EXPECT_EQ(tabs().currentIndex(), 0);
    EXPECT_TRUE(tabs().isTabVisible(0));
    EXPECT_FALSE(tabs().isTabVisible(1)); // "&Scans"
    EXPECT_FALSE(tabs().isTabVisible(2)); // "Full Page"
    EXPECT_EQ(tabs().tabText(1), u"&Scans"_s);
    EXPECT_EQ(tabs().tabToolTip(0), u"Create Batch/Set Folder to enable Scan tab"_s);
    EXPECT_TRUE(button(bNew)->isEnabled());
    EXPECT_TRUE(button(bExit)->isEnabled());
    EXPECT_EQ(buttons(), (Buttons {false, false, false, false, false, false}));
    EXPECT_EQ(grid(wwDBGrid1)->model()->rowCount(), 0);
    // The folder tree starts at the program folder.
    EXPECT_EQ(window->treeFolder(), QDir::cleanPath(home.path()));
    // The file grid's PDF entry waits for the PDF writer.
    EXPECT_FALSE(at<QAction>(WritetoPdf1)->isEnabled());
}

// The folder tree opens at the program folder: its row at the top of the view (or the view
// scrolled as far as it goes), opened on its own folders, also once the tree has loaded.
// The window opens maximised inside the main window, whose design width is 1000 pixels; a
// wider minimum cut off its right edge (Exit, Stop) at that size.
TEST_F(BatchWindowGui, FitsTheMainWindowsDesignWidth)
{
    openAndShow();
    EXPECT_LE(window->minimumSizeHint().width(), 1000);
}

TEST_F(BatchWindowGui, FolderTreeOpensAtTheProgramFolder)
{
    ASSERT_TRUE(QDir(home.path()).mkpath(u"Scans"_s));
    openAndShow();
    prompter.reset();
    QTreeView &tree = *at<FolderTree>(PTShellTree1);
    const auto atTop = [&tree] {
        const QModelIndex current = tree.currentIndex();
        const QRect row = tree.visualRect(current);
        const QScrollBar &bar = *tree.verticalScrollBar();
        return current.isValid() && tree.isExpanded(current) && row.top() >= 0
            && (row.top() < row.height() || bar.value() == bar.maximum());
    };
    EXPECT_EQ(window->treeFolder(), QDir::cleanPath(home.path()));
    ASSERT_TRUE(QTest::qWaitFor(atTop, 10000));
    // The model goes on loading and sorting folders, and other folders come and go: the
    // program folder comes back to the top each time.
    QTest::qWait(500);
    EXPECT_TRUE(QTest::qWaitFor(atTop, 10000));

    // Once the user scrolls, the tree is theirs.
    tree.verticalScrollBar()->setValue(0);
    QWheelEvent wheel(QPointF(5, 5), tree.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
        QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(tree.viewport(), &wheel);
    window->resize(1200, 800);
    QTest::qWait(200);
    EXPECT_EQ(tree.verticalScrollBar()->value(), 0);
}

// Every control the window names is there under its design name, and each box, button, list
// and grid carries a name a screen reader can say.
TEST_F(BatchWindowGui, ControlsAreThereByNameAndReadable)
{
    openAndShow();
    prompter.reset();
    for (int i = 0; i < BatchControlCount; ++i) {
        QObject *control = window->control(BatchControl(i));
        ASSERT_NE(control, nullptr) << "control " << i;
        auto *widget = qobject_cast<QWidget *>(control);
        const bool operated = qobject_cast<QAbstractButton *>(widget)
            || qobject_cast<QComboBox *>(widget) || qobject_cast<QLineEdit *>(widget)
            || qobject_cast<QAbstractSpinBox *>(widget)
            || qobject_cast<QAbstractItemView *>(widget);
        if (!operated)
            continue;
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(reader, nullptr) << widget->objectName().toStdString();
        EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty())
            << widget->objectName().toStdString();
    }
}

TEST_F(BatchWindowGui, EnablingRulesFollowTheCurrentBatch)
{
    const QString folderA = pageFolder(u"a"_s, {u"D00001.tif"_s});
    const QString folderC = pageFolder(u"c"_s, {});
    seed([&](BatchStore &store) {
        const int a = addBatch(store, u"Ready"_s, folderA);
        QList<BatchLine> lines(1);
        lines[0].UpLoad1Id = a;
        lines[0].FileDrawer = u"Tax"_s;
        lines[0].FileName = u"Letters"_s;
        lines[0].TiffName = u"D00001.tif"_s;
        lines[0].DateCreated = QDateTime::currentDateTime();
        ASSERT_TRUE(store.addLines(lines).ok());
        addBatch(store, u"No folder yet"_s);
        const int c = addBatch(store, u"Posted"_s, folderC);
        ASSERT_TRUE(store.markPosted(c, QDateTime::currentDateTime()).ok());
        addBatch(store, u" "_s, folderC); // a blank name never starts the window
    });
    state.LoggedIn = true;
    saveScannerChoice(QString(), kLetter);
    prompter.answerNo();
    ASSERT_TRUE(open());
    show();
    EXPECT_EQ(prompter.texts().last(), u"Be sure to select the scanner."_s);

    // The last unposted batch with a name and a folder is current at opening.
    EXPECT_EQ(grid(wwDBGrid1)->currentIndex().row(), 0);
    EXPECT_EQ(at<QLineEdit>(wwDBEdit1)->text(), QDir::toNativeSeparators(folderA));
    EXPECT_EQ(window->treeFolder(), folderA);
    EXPECT_EQ(at<QLineEdit>(dbEditFolder)->text(), QDir::toNativeSeparators(folderA));
    EXPECT_EQ(tabs().tabToolTip(0), QString());

    struct Case
    {
        int row;
        Buttons expected;
    };
    // Post to DB only for a logged-in customer's unposted batch with a name, folder and lines.
    const Case cases[] = {
        {0, {true, true, true, true, true, true}}, {1, {false, true, true, true, false, false}},
        {2, {false, false, false, false, false, false}}, // posted: nothing
        {3, {true, false, true, false, false, true}}, // a blank name counts as a name of " "
    };
    for (const Case &c : cases) {
        selectBatch(c.row);
        EXPECT_EQ(buttons(), c.expected) << "row " << c.row;
        EXPECT_EQ(tabs().isTabVisible(2), c.expected.scansTab) << "row " << c.row;
    }
    // Rows without their own open folder send the tree back to the program folder.
    selectBatch(1);
    EXPECT_EQ(window->treeFolder(), QDir::cleanPath(home.path()));
}

TEST_F(BatchWindowGui, NewBatchGetsItsFolderAndListsItsPages)
{
    const QString folder = pageFolder(u"pages"_s, {u"D00001.tif"_s, u"D00002.tif"_s});
    saveScannerChoice(QString(), kLetter);
    openAndShow();
    prompter.reset();

    int dialogs = 0;
    window->setBatchDialog([&dialogs](QWidget *, const BatchDialogValues &values,
                               bool editing) -> std::optional<BatchDialogValues> {
        ++dialogs;
        EXPECT_FALSE(editing);
        EXPECT_TRUE(values.name.isEmpty());
        EXPECT_TRUE(values.dateCreated.isValid());
        return BatchDialogValues {u"Taxes 2024"_s, values.dateCreated};
    });
    button(bNew)->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(prompter.texts(), QStringList {u"Be sure to set the folder field."_s});
    EXPECT_EQ(buttons(), (Buttons {false, true, true, true, false, false}));

    window->browseTo(folder);
    button(bSetFolder)->click();
    EXPECT_EQ(buttons(), (Buttons {true, true, true, true, false, true}));
    EXPECT_EQ(at<QLineEdit>(wwDBEdit1)->text(), QDir::toNativeSeparators(folder));
    EXPECT_EQ(tabs().tabToolTip(0), QString());

    // The folder's pages: in the file grid and as thumbnails, made without holding the window.
    QAbstractItemModel &files = *grid(wwDBGrid3)->model();
    ASSERT_EQ(files.rowCount(), 2);
    EXPECT_EQ(files.index(1, FileListModel::FileNameColumn).data(), u"D00002.tif"_s);
    QAbstractItemModel &thumbs = *at<QListView>(PTShellList1)->model();
    ASSERT_EQ(thumbs.rowCount(), 2);
    const QVariant placeholder = thumbs.index(0, 0).data(Qt::DecorationRole);
    (void)thumbs.index(1, 0).data(Qt::DecorationRole);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->pageStrip().idle(); }, 60000));
    const QPixmap made = thumbs.index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(made.size(), PageThumbnails::kThumbnailSize);
    EXPECT_NE(made.toImage(), placeholder.value<QPixmap>().toImage());
    // The page's black bar shows in its thumbnail.
    EXPECT_LT(qGray(made.toImage().pixel(75, 30)), 128);

    // Editing renames; the date cannot change.
    window->setBatchDialog([](QWidget *, const BatchDialogValues &values,
                               bool editing) -> std::optional<BatchDialogValues> {
        EXPECT_TRUE(editing);
        EXPECT_EQ(values.name, u"Taxes 2024"_s);
        return BatchDialogValues {u"Taxes 2025"_s, values.dateCreated.addDays(-5)};
    });
    button(bEdit)->click();
    EXPECT_EQ(window->batchController().currentBatch()->BatchName, u"Taxes 2025"_s);

    // Delete asks first; No keeps the batch.
    prompter.answerNo();
    button(bDelete)->click();
    EXPECT_EQ(grid(wwDBGrid1)->model()->rowCount(), 1);
    prompter.answerYes();
    button(bDelete)->click();
    EXPECT_EQ(grid(wwDBGrid1)->model()->rowCount(), 0);
    EXPECT_EQ(buttons(), (Buttons {false, false, false, false, false, false}));
}

TEST_F(BatchWindowGui, FilesTickedPagesUnderTheCustomersCaptions)
{
    const QString folder
        = pageFolder(u"pages"_s, {u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s});
    seed([&](BatchStore &store) { addBatch(store, u"Mail"_s, folder); });
    state.LoggedIn = true;
    dm10.mdLogin.FileDrawer = u"Cabinet"_s;
    dm10.mdLogin.FileName = u"Client"_s;
    dm10.history.mdDrawer = {u"Tax"_s, u"Bank"_s};
    dm10.history.mdName = {u"Letters"_s};
    saveScannerChoice(u"test:0"_s, kLetter);
    openAndShow();

    EXPECT_EQ(at<QLabel>(lFileDrawer)->text(), u"Cabinet"_s);
    EXPECT_EQ(at<QLabel>(lFileName)->text(), u"Client"_s);
    EXPECT_EQ(at<QLabel>(lDocName)->text(), u"Document Name"_s); // no caption of its own
    ASSERT_EQ(box(cBoxDrawer2)->count(), 2);
    EXPECT_EQ(box(cBoxDrawer2)->itemText(0), u"Bank"_s); // sorted
    tabs().setCurrentIndex(1);
    EXPECT_EQ(at<QLabel>(Label11)->text(), u"Batch Name: Mail"_s);

    QAbstractItemModel &files = *grid(wwDBGrid3)->model();
    ASSERT_EQ(files.rowCount(), 3);
    ASSERT_TRUE(files.setData(
        files.index(0, FileListModel::SelectColumn), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(files.setData(
        files.index(2, FileListModel::SelectColumn), Qt::Checked, Qt::CheckStateRole));
    box(cBoxDrawer2)->setEditText(u"Tax"_s);
    box(cBoxName2)->setEditText(u"Letters"_s);
    box(cBoxDocName2)->setEditText(u"March"_s);
    prompter.answerOk();
    button(bPostSelected)->click();

    EXPECT_EQ(prompter.texts().last(),
        u"This will post the 2 selected images to\n\nDrawer Name: Tax\nFile Name: "
        "Letters\nDocument Name: March\n\nIs this what you desire?"_s);
    QAbstractItemModel &lines = *grid(wwDBGrid2)->model();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.index(1, BatchLineModel::TiffNameColumn).data(), u"D00003.tif"_s);
    EXPECT_EQ(files.index(0, FileListModel::PostedColumn).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(files.index(0, FileListModel::SelectColumn).data(Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(window->filingController().lines().at(0).Scanner, window->scannerName());
    // The values used are offered from now on.
    EXPECT_GE(box(cBoxDocName2)->findText(u"March"_s), 0);

    // A filed page cannot be ticked again.
    EXPECT_FALSE(files.setData(
        files.index(0, FileListModel::SelectColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(prompter.texts().last(), u"This record is already Posted..."_s);

    // Clicking a line puts its values into the boxes and moves the file list to its page.
    box(cBoxDrawer2)->setEditText(QString());
    grid(wwDBGrid2)->setCurrentIndex(lines.index(1, 0));
    EXPECT_EQ(box(cBoxDrawer2)->currentText(), u"Tax"_s);
    EXPECT_EQ(grid(wwDBGrid3)->currentIndex().row(), 2);
    EXPECT_TRUE(button(bDelete2)->isEnabled());

    // Edit: the line dialog under the customer's captions; the edited line stays current with
    // its new values in the boxes, and the values are offered from now on.
    window->setLineDialog([](QWidget *, const LineDialogSetup &setup,
                              const BatchLine &line) -> std::optional<IndexValues> {
        EXPECT_EQ(setup.captions[0], u"Cabinet"_s);
        EXPECT_EQ(setup.captions[2], u"Doc Name"_s);
        EXPECT_FALSE(setup.showTiffName);
        EXPECT_EQ(line.TiffName, u"D00003.tif"_s);
        return IndexValues {u"Bank"_s, line.FileName, u"April"_s};
    });
    button(bEdit2)->click();
    const int edited = grid(wwDBGrid2)->currentIndex().row();
    EXPECT_EQ(edited, 0); // lines come in index order: Bank before Tax
    EXPECT_EQ(lines.index(edited, BatchLineModel::TiffNameColumn).data(), u"D00003.tif"_s);
    EXPECT_EQ(lines.index(edited, BatchLineModel::DrawerColumn).data(), u"Bank"_s);
    EXPECT_EQ(box(cBoxDrawer2)->currentText(), u"Bank"_s);
    EXPECT_EQ(box(cBoxDocName2)->currentText(), u"April"_s);

    // Delete asks, then the line goes and its page can be filed again.
    prompter.answerOk();
    button(bDelete2)->click();
    EXPECT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(files.index(2, FileListModel::PostedColumn).data(Qt::CheckStateRole), Qt::Unchecked);
}

// Stop and Esc belong to a running scan: idle they do nothing; while a run goes Stop has the
// focus, Esc asks the run to end once, and the window comes back when it has.
TEST_F(BatchWindowGui, StopAndEscActOnlyWhileAScanRuns)
{
    const QString folder = pageFolder(u"pages"_s, {});
    seed([&](BatchStore &store) { addBatch(store, u"Mail"_s, folder); });
    saveScannerChoice(u"test:0"_s, kLetter);
    openAndShow();
    prompter.reset();
    tabs().setCurrentIndex(1);

    QPushButton &stop = *button(bStop);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&stop);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), u"Stop"_s);
    EXPECT_FALSE(stop.isEnabled());
    QTest::keyClick(box(cbScanner), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(prompter.texts().isEmpty());

    box(cbScanner)->setEditText(u"nosuch:0"_s);
    prompter.answerYes();
    button(bScan)->click();
    ASSERT_TRUE(window->scanRunning());
    EXPECT_TRUE(stop.isEnabled());
    EXPECT_EQ(window->focusWidget(), &stop);
    EXPECT_FALSE(button(bScan)->isEnabled());
    EXPECT_FALSE(box(cbScanner)->isEnabled());
    QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(window->scanRunController().stopping());
    EXPECT_FALSE(stop.isEnabled());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->scanRunning(); }, 60000));
    EXPECT_FALSE(window->scanRunController().stopping());
    EXPECT_FALSE(stop.isEnabled());
    EXPECT_TRUE(button(bScan)->isEnabled());
    EXPECT_TRUE(box(cbScanner)->isEnabled());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(BatchWindowGui, AnotherInstanceHoldingTheBatchTablesKeepsTheWindowShut)
{
    BatchStore other(home.path());
    ASSERT_TRUE(other.open().ok());
    EXPECT_FALSE(open());
    EXPECT_EQ(prompter.texts(),
        QStringList {u"Only One User Can be in the\nScanAndUpload module at a time."
                     "\n\nSorry..."_s});
    window.reset(); // never shown, never closed
    other.close();
}

TEST_F(BatchWindowGui, ClosingWritesItsSettingsAndDropsPostedTables)
{
    saveScannerChoice(QString(), QString());
    openAndShow(); // with the two reminders
    prompter.reset();
    box(cbScanner)->setEditText(u"test:1"_s);
    at<ui::ProportionalSplitter>(PTSplitter2)->setProportion(0.5);
    int closed = 0;
    QObject::connect(window.get(), &TScanAndUpload::closed, [&closed] { ++closed; });

    EXPECT_TRUE(window->close());
    EXPECT_EQ(closed, 1);
    // Panels 2 and 3 emptied, the hint panel back in the window colour.
    EXPECT_EQ(statusBar.hintResets, QList<QColor> {ui::windowColour()});
    EXPECT_TRUE(statusBar.panels.value(2).isEmpty());
    EXPECT_TRUE(statusBar.panels.value(3).isEmpty());
    const IniFile ini(QDir(home.path()).filePath(u"Vellix.ini"_s));
    EXPECT_EQ(ini.readString(u"Scanner"_s, u"Scanner"_s), u"test:1"_s);
    EXPECT_EQ(ini.readString(u"Scanner"_s, u"ImageFolder"_s),
        QDir::toNativeSeparators(QDir::cleanPath(home.path())));
    EXPECT_EQ(ini.readInteger(u"Scanner"_s, u"ImageSize"_s, 0), 400);
    EXPECT_NEAR(ini.readFloat(u"Upload"_s, u"Pane2"_s, 0), 0.5, 0.01);
    // The "&Scans" splitters were never laid out: their proportions stay as read (none: 0).
    EXPECT_TRUE(ini.valueExists(u"Upload"_s, u"Pane3"_s));
    EXPECT_EQ(ini.readFloat(u"Upload"_s, u"Pane3"_s, -1), 0.0);
    // No unposted batch: the batch tables go.
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(BatchStore::fileName())));
    window.reset();

    // The next opening takes the proportion back.
    prompter.answerNo();
    ASSERT_TRUE(open());
    show();
    EXPECT_NEAR(at<ui::ProportionalSplitter>(PTSplitter2)->proportion(), 0.5, 0.02);
}
