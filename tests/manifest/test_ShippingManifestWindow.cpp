/*
 * Drives the shipping manifest window against an in-memory store, shown offscreen. Each test seeds
 * headers or documents in the fake store, opens the window through WindowHarness, and checks one
 * area: captions, tab visibility, splitter ratios and column widths in the settings ini,
 * finalizing, failed posts, busy handling, layout at the design size, and accessibility. The
 * harness moves the store into the window through ManifestDeps but keeps a raw pointer, so tests
 * can still seed it, inject failures and read back what was posted. Questions and messages go to
 * the scripted prompter, whose texts() the tests compare, and every report call ends as Cancelled.
 */
#include "FakeManifestStore.h"
#include "data/SettingsKeys.h"
#include "manifest/ManifestInputPane.h"
#include "manifest/ManifestTexts.h"
#include "manifest/ShippingManifest1.h"
#include "platform/ini/IniFile.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"
#include "ui/ProportionalSplitter.h"
#include "ui/WindowLook.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <optional>

using namespace vellix;
using namespace vellix::manifest;
using namespace vellix::manifest::testing;
using namespace Qt::StringLiterals;

namespace {

// The window on an in-memory store, shown offscreen, with the report answered by the test.
struct WindowHarness
{
    // Each harness gets its own temporary home, so the settings ini and ProgramFolder never leak
    // between tests.
    test::TempHome home;
    ScriptedPrompter prompter;
    LoginRecord login;
    HistoryLists history;
    // open() moves owned into the window and leaves it empty, while store keeps pointing at the
    // same object; to open again a test must set both to a new store.
    std::unique_ptr<FakeManifestStore> owned = std::make_unique<FakeManifestStore>();
    FakeManifestStore *store = owned.get();
    std::unique_ptr<TShippingManifest> w;
    std::optional<QFont> font; ///< the main window's, when set

    QString ini() const { return settings::settingsFilePath(home.path()); }
    // The font is applied before show so the first layout uses it. The method returns only after
    // the store has logged a "list" call, that is, once the window has loaded its list.
    TShippingManifest &open()
    {
        ManifestDeps deps;
        deps.CustomerId = store->customerId;
        deps.ProgramFolder = home.path();
        deps.mdLogin = &login;
        deps.history = &history;
        deps.prompter = &prompter;
        deps.store = std::move(owned);
        // The report always succeeds with Cancelled, so printing or finalizing follows the path
        // where the output was cancelled.
        deps.report = [](const ManifestPrintData &, const QString &, QWidget *) {
            return Result<ReportEnd>::success(ReportEnd::Cancelled);
        };
        w = std::make_unique<TShippingManifest>(std::move(deps));
        if (font)
            w->setFont(*font);
        w->resize(1000, 700);
        w->show();
        // This is an EXPECT, not an ASSERT, so a timeout is reported and the window is still
        // returned to the caller.
        EXPECT_TRUE(QTest::qWaitFor([&] { return store->calls.contains(u"list"_s); }));
        return *w;
    }
    // Selects the row in column 0 and clicks Edit, the same way a user would, so Edit acts on that
    // row.
    void edit(int row)
    {
        w->wwDBGrid3->setCurrentIndex(w->wwDBGrid3->model()->index(row, 0));
        w->bTab1Edit->click();
    }
};

} // namespace

TEST(ShippingManifestWindow, OpensOnTheListWithItsCaptionsAndTheInputTabHidden)
{
    WindowHarness h;
    // Seeds one header; its argument is the manifest number shown in messages.
    h.store->addHeader(3);
    TShippingManifest &w = h.open();
    EXPECT_EQ(w.windowTitle(), u"Customer Shipping Manifest"_s);
    EXPECT_EQ(w.property("helpContext").toInt(), 60);
    ASSERT_EQ(w.PageControl1->count(), 3);
    EXPECT_EQ(w.PageControl1->tabText(0), u"&Manifest List"_s);
    EXPECT_EQ(w.PageControl1->tabText(2), u"Company Info"_s);
    // Index 1 is the input tab, which stays hidden until Edit.
    EXPECT_FALSE(w.PageControl1->isTabVisible(1));
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    EXPECT_EQ(w.wwDBGrid3->model()->rowCount(), 1);
    EXPECT_EQ(
        w.wwDBGrid3->model()->headerData(0, Qt::Horizontal).toString(), u"Manifest\nNumber"_s);
    EXPECT_EQ(w.wwDBGrid3->model()->headerData(1, Qt::Horizontal).toString(),
        u"Date (Pacific Time)\nCreated"_s);
    // For each list button the tooltip is also the accessible description, and the accessible name
    // is the caption without its mnemonic ampersand (for example, "&Edit" gives "Edit").
    for (QPushButton *b : {w.bTab1Add, w.bTab1Edit, w.bTab1Delete, w.bTab1Print, w.bTab1Exit}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_EQ(b->accessibleDescription(), b->toolTip());
        EXPECT_EQ(b->accessibleName(), b->text().remove(u'&'));
    }
    EXPECT_EQ(w.bTab1Add->toolTip(), u"Create New Shipping Manifest"_s);
    EXPECT_EQ(w.cbCompleted->text(), u"Show Completed Manifests"_s);
    EXPECT_TRUE(w.bTab1Edit->isEnabled());

    h.edit(0);
    EXPECT_TRUE(w.PageControl1->isTabVisible(1));
    EXPECT_EQ(w.PageControl1->currentIndex(), 1);
    // Leaving the input tab posts, ends input mode and hides its tab again.
    w.PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(w.PageControl1->isTabVisible(1));
    EXPECT_FALSE(w.controller().inInput());
}

TEST(ShippingManifestWindow, SplitterKeysGetDefaultsWhenMissingAndAllFourWhenOneMoved)
{
    WindowHarness h;
    {
        // Only Pane1 is present before opening. The block ends this IniFile before the window
        // reads the same file.
        IniFile ini(h.ini());
        ini.writeFloat(u"PaneSplitters"_s, u"Pane1"_s, 0.0969); // the query windows' own
    }
    h.open();
    const auto pane = [&](const char *key) {
        return IniFile(h.ini()).readString(u"PaneSplitters"_s, QString::fromLatin1(key));
    };
    // At opening, missing keys get their defaults while a key already present keeps its value.
    EXPECT_EQ(pane("Pane1"), u"0.0969"_s);
    EXPECT_EQ(pane("Pane2"), u"0.57"_s);
    EXPECT_EQ(pane("Pane4"), u"0.37"_s);
    EXPECT_EQ(pane("Pane5"), u"0.36"_s);

    // Nothing moved: nothing written at closing.
    IniFile(h.ini()).writeString(u"PaneSplitters"_s, u"Pane2"_s, u"0.5"_s);
    EXPECT_TRUE(h.w->close());
    // The 0.5 written behind the window's back survives, which shows that a close with no moved
    // splitter writes nothing.
    EXPECT_EQ(pane("Pane2"), u"0.5"_s);

    // PTSplitter5 moved: all four keys take the window's ratios.
    h.owned = std::make_unique<FakeManifestStore>();
    h.store = h.owned.get();
    TShippingManifest &w = h.open();
    const int extent = w.PTSplitter5->extent();
    ASSERT_GT(extent, 0);
    // The extent is split in halves (for example, 600 gives 300 and 300), so the saved ratio
    // should be close to 0.5.
    w.PTSplitter5->setSizes({extent / 2, extent - extent / 2});
    // QSplitter::setSizes does not emit splitterMoved, so the signal is emitted by hand to mark
    // the pane as moved.
    emit w.PTSplitter5->splitterMoved(extent / 2, 1);
    EXPECT_TRUE(w.close());
    EXPECT_NEAR(pane("Pane5").toDouble(), 0.5, 0.01);
    // All four keys are rewritten from the window's current ratios. These match what it read at
    // opening: 0.0969, the external 0.5 and the default for Pane4.
    EXPECT_EQ(pane("Pane1"), u"0.0969"_s);
    EXPECT_EQ(pane("Pane2"), u"0.5"_s);
    EXPECT_EQ(pane("Pane4"), u"0.37"_s);
}

TEST(ShippingManifestWindow, FinalizeWithTheOutputCancelledStampsAndCloses)
{
    WindowHarness h;
    h.store->addHeader(6);
    TShippingManifest &w = h.open();
    QSignalSpy closed(&w, &TShippingManifest::closed);
    h.edit(0);
    // Scripts a yes for the question that finalizing asks.
    h.prompter.answerYes();
    // Raises the pane's signal directly, as its own control would.
    emit w.inputPane().finalizeRequested();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }));
    EXPECT_FALSE(w.isVisible());
    // Finalizing stamped the completion time on the stored header.
    EXPECT_FALSE(h.store->headers.first().DateCustomerCompleted.isNull());
    EXPECT_EQ(h.prompter.texts().last(), u"Shipping Manifest # 6 Completed..."_s);
    EXPECT_NO_THROW(h.prompter.verifyDone());
}

TEST(ShippingManifestWindow, AFailedPostAtClosingKeepsTheWindowOpenWithItsEdits)
{
    WindowHarness h;
    // A pricing date older than the price list's makes Edit reprice, which leaves the header with
    // edits that are not yet posted.
    h.store->addHeader(2).PricingDate = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    TShippingManifest &w = h.open();
    h.edit(0); // older prices: taken as an edit not yet posted
    ASSERT_TRUE(w.inputPane().hasPendingEdits());
    // The fake fails the store method named by the key with that message.
    h.store->fail[u"saveHeader"_s] = u"connection lost"_s;
    // Closing posts first; when the post fails, the close is refused and the window stays on the
    // input tab with the edits kept.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.PageControl1->currentIndex(), 1);
    EXPECT_TRUE(w.inputPane().hasPendingEdits());

    // With failures cleared, closing posts the repriced header, so its pricing date now equals the
    // price list's.
    h.store->fail.clear();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(h.store->headers.first().PricingDate, h.store->priceList->PriceDate);
    // Exactly two messages in order: the repricing notice, then the host failure carrying the
    // store's text.
    EXPECT_EQ(h.prompter.texts(),
        (QStringList {texts::pricesChanged(), texts::hostFailed(u"connection lost"_s)}));
}

TEST(ShippingManifestWindow, ColumnWidthsAreKeptInTheGridsSections)
{
    WindowHarness h;
    TShippingManifest &w = h.open();
    // The designed width is read before any change so the restored width can be compared with
    // twice that value.
    const int designed = w.wwDBGrid3->columnWidth(5);
    w.wwDBGrid3->setColumnWidth(5, designed * 2); // "Completed By"
    auto *input = w.inputPane().findChild<QTableView *>(u"wwDBGrid1"_s);
    ASSERT_TRUE(input);
    const int designedInput = input->columnWidth(3);
    input->setColumnWidth(3, designedInput * 2); // "Document #"
    EXPECT_TRUE(w.close());
    const IniFile ini(h.ini());
    // Wider columns are saved per grid section and key. The thresholds only check that a widened
    // value was written.
    EXPECT_GT(ini.readInteger(u"ShippingManifestInProcess"_s, u"CompletedBy"_s, 0), 15);
    EXPECT_GT(ini.readInteger(u"ShippingManifestDocuments"_s, u"DocNum"_s, 0), 12);

    h.owned = std::make_unique<FakeManifestStore>();
    h.store = h.owned.get();
    TShippingManifest &again = h.open();
    // After reopening on a fresh store, the saved widths are restored within rounding.
    EXPECT_NEAR(again.wwDBGrid3->columnWidth(5), designed * 2, 2);
    EXPECT_NEAR(again.inputPane().findChild<QTableView *>(u"wwDBGrid1"_s)->columnWidth(3),
        designedInput * 2, 2);
}

TEST(ShippingManifestWindow, WhileTheHostWorksTheWindowIsBusyAndRefusesAnotherStepAndClosing)
{
    WindowHarness h;
    h.store->addHeader(4);
    TShippingManifest &w = h.open();
    // A deferred store holds its answer until answerPending(), so Edit stays mid-step and the
    // controller stays busy.
    h.store->deferred = true;
    h.edit(0);
    ASSERT_TRUE(w.controller().busy());
    for (QWidget *control : std::initializer_list<QWidget *> {
             w.bTab1Add, w.bTab1Edit, w.bTab1Delete, w.bTab1Print, w.bTab1Exit, w.cbCompleted})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(w.cursor().shape(), Qt::BusyCursor);
    w.controller().add(); // refused before its question
    // Closing is refused while a host step is running, and the window stays visible.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());

    // Releasing the held answer lets Edit finish into input mode, and the list controls are
    // enabled again.
    h.store->answerPending();
    EXPECT_FALSE(w.controller().busy());
    EXPECT_TRUE(w.controller().inInput());
    EXPECT_TRUE(w.PageControl1->isTabVisible(1));
    EXPECT_TRUE(w.bTab1Add->isEnabled());
    EXPECT_NO_THROW(h.prompter.verifyDone());
}

namespace {

// The window as the main window shows it, in its font, at its design size.
TShippingManifest &openAtDesignSize(WindowHarness &h)
{
    // The 8-point main-window font matches the design size that the column checks assume.
    h.font = ui::windowFont(8);
    TShippingManifest &w = h.open();
    // Lets pending layout and resize events run before columns are measured.
    QApplication::processEvents();
    return w;
}

// Whether a column lies whole inside the grid's view, unscrolled, and its text fits it.
void expectWhole(const QTableView &grid, int column)
{
    // The position is relative to the viewport, so a negative value means the column is scrolled
    // off to the left.
    const int left = grid.columnViewportPosition(column);
    EXPECT_GE(left, 0);
    EXPECT_LE(left + grid.columnWidth(column), grid.viewport()->width())
        << grid.objectName().toStdString() << " column " << column;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        const QString text = grid.model()->index(row, column).data().toString();
        // The 6 pixels leave room for the cell's padding, so text that touches the edges counts as
        // not fitting.
        EXPECT_LE(grid.fontMetrics().horizontalAdvance(text) + 6, grid.columnWidth(column))
            << text.toStdString();
    }
}

// The tab of that caption as a screen reader finds it: on screen, or nowhere.
QAccessibleInterface *tabOnTheBus(QTabWidget &tabs, const QString &caption)
{
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(tabs.tabBar());
    if (!bar)
        return nullptr;
    for (int k = 0; k < bar->childCount(); ++k) {
        QAccessibleInterface *tab = bar->child(k);
        // A hidden tab can still be a child of the tab bar, so it is excluded by its invisible
        // state or empty rectangle.
        if (tab && tab->text(QAccessible::Name) == caption && !tab->state().invisible
            && !tab->rect().isEmpty())
            return tab;
    }
    return nullptr;
}

} // namespace

// At the main window's design size the list shows its last column, Extended Price, and the
// documents' grid its Created dates whole, without scrolling.
TEST(ShippingManifestWindow, GridsShowTheirColumnsAtTheDesignSize)
{
    WindowHarness h;
    // addHeader returns the new header; its id is the key into headers and into the documents
    // added for it.
    const int id = h.store->addHeader(12).ManifestHeaderId;
    // The seeded times and dates are chosen to give long texts, so the width check covers a
    // realistic worst case.
    h.store->headers[id].DateLastEdit = QDateTime(QDate(2026, 12, 30), QTime(23, 59));
    h.store->addDoc(id, 1234).DateCreated = QDateTime(QDate(2026, 12, 30), QTime(11, 58));
    TShippingManifest &w = openAtDesignSize(h);
    ASSERT_EQ(w.wwDBGrid3->model()->rowCount(), 1);
    ASSERT_EQ(w.wwDBGrid5->model()->rowCount(), 1);
    expectWhole(*w.wwDBGrid3, 7); // Extended Price
    expectWhole(*w.wwDBGrid3, 2); // Last Edit
    expectWhole(*w.wwDBGrid5, 4); // Created
}

// A screen reader reads the notes as text boxes, and finds the input tab once Edit shows it,
// also when Edit first says the prices changed.
TEST(ShippingManifestWindow, NotesAndTheInputTabAreOnTheAccessibilityBus)
{
    WindowHarness h;
    h.store->addHeader(2).PricingDate = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    TShippingManifest &w = h.open();
    EXPECT_EQ(tabOnTheBus(*w.PageControl1, texts::inputTab()), nullptr);
    h.edit(0);
    EXPECT_EQ(h.prompter.texts(), QStringList {texts::pricesChanged()});
    // Lets the tab bar's accessibility state update before it is queried.
    QApplication::processEvents();
    EXPECT_NE(tabOnTheBus(*w.PageControl1, texts::inputTab()), nullptr);

    auto *note = w.inputPane().findChild<QWidget *>(u"wwDBRichEdit2"_s);
    ASSERT_NE(note, nullptr);
    QAccessibleInterface *onBus = QAccessible::queryAccessibleInterface(note);
    ASSERT_NE(onBus, nullptr);
    EXPECT_EQ(onBus->role(), QAccessible::EditableText);
    EXPECT_EQ(onBus->text(QAccessible::Name), u"Header Note"_s);
    EXPECT_FALSE(onBus->state().readOnly);

    // Leaving the input tab hides it again.
    w.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(tabOnTheBus(*w.PageControl1, texts::inputTab()), nullptr);
}

// The program's windows are drawn in Tahoma or its stand-in and the main window's 8 points; a
// note typed in the manifest window is kept in Arial at that size, so it prints as it shows.
TEST(ShippingManifestWindow, NotesAreTypedInArialAtTheWindowsSize)
{
    // The application font is changed for this test and restored after the window has posted.
    const QFont before = QApplication::font();
    QApplication::setFont(ui::windowFont());
    WindowHarness h;
    // The window gets the 8-point main-window font, while the application font stays at
    // windowFont's default size.
    h.font = ui::windowFont(8);
    h.store->addHeader(2);
    TShippingManifest &w = h.open();
    h.edit(0);
    auto *note = w.inputPane().findChild<QTextEdit *>(u"wwDBRichEdit2"_s);
    ASSERT_NE(note, nullptr);
    QTest::keyClicks(note, u"Fragile"_s);
    // The note reaches the store only through the post that happens when the input tab is left.
    w.PageControl1->setCurrentIndex(0); // leaving the tab posts the header
    QApplication::setFont(before);
    const QString stored = h.store->headers.first().Comment;
    EXPECT_TRUE(stored.contains(u"Fragile"_s)) << stored.toStdString();
    // The comment is stored as RTF. The font table must name Arial, and \fs counts half-points, so
    // 16 means 8 points, the window's size.
    EXPECT_TRUE(stored.contains(u"\\fnil Arial;"_s)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(u"Tahoma"_s)) << stored.toStdString();
    EXPECT_TRUE(stored.contains(u"\\fs16 "_s)) << stored.toStdString();
}
