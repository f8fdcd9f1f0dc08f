#include "QueryWindowFixture.h"
#include "query/Query2.h"
#include "query/QueryTexts.h"

#include <QAction>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;

namespace {

// Both windows through one interface.
struct Harness
{
    QueryWindowBase *window;
    FakeBackend *backend;
    ScriptedPrompter *prompter;

    template<class W>
    explicit Harness(W &w)
        : window(w.window.get())
        , backend(w.backend)
        , prompter(&w.prompter)
    { }

    template<class T = QWidget>
    T *control(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    QTableView *grid(int n) const { return control<QTableView>(u"wwDBGrid%1"_s.arg(n)); }
    ui::PageView *view(int n) const { return control<ui::PageView>(u"ImageEnView%1"_s.arg(n)); }

    // Documents of manifest 1 numbered from 1, with these page counts.
    void store(const QList<int> &pageCounts)
    {
        backend->documents.clear();
        backend->pages.clear();
        for (int i = 0; i < pageCounts.size(); ++i) {
            const DocumentRow d = document(i + 1, pageCounts[i]);
            backend->documents << d;
            for (int p = 1; p <= d.PageCount; ++p) {
                backend->pages << page(d.ManifestDocsId, p);
                backend->archives[backend->pages.last().DocImageId]
                    = pageArchive(backend->pages.last().TiffName);
            }
        }
    }
    // Searches and waits for the first page.
    bool search()
    {
        control<QLineEdit>(u"dbTextSearch"_s)->setText(u"word"_s);
        control<QPushButton>(u"bSearch"_s)->click();
        return QTest::qWaitFor([&] { return window->results().isOpen(); }, 10000) && settle();
    }
    // No timer waits and no load runs.
    bool settle() const
    {
        return QTest::qWaitFor(
            [&] {
                return !window->isBusy() && !window->pageTimerRunning()
                    && !window->documentTimerRunning();
            },
            10000);
    }
    // The shown page as "document number/page number".
    QString shown() const
    {
        return control<QLabel>(u"lDocumentNum"_s)->text() + u'/'
            + control<QLabel>(u"lPageNum"_s)->text();
    }
    void clickPageRow(int row) const { grid(2)->setCurrentIndex(grid(2)->model()->index(row, 1)); }
    void click(const QString &button) const { control<QToolButton>(button)->click(); }
};

struct Command
{
    const char *button;
    const char *shows; // after the command
    QString message; // an information box, or empty
};

struct NavCase
{
    const char *name;
    QList<int> pageCounts;
    int startRow; // the page row clicked before the commands
    std::vector<Command> commands;
};

// With the thumbnails off: the document timer shows a document's first page.
void runNavigation(Harness h, const NavCase &c)
{
    SCOPED_TRACE(c.name);
    h.control<QAction>(u"ThumbNails1"_s)->setChecked(false);
    h.store(c.pageCounts);
    ASSERT_TRUE(h.search());
    h.clickPageRow(c.startRow);
    ASSERT_TRUE(h.settle());
    for (const Command &command : c.commands) {
        SCOPED_TRACE(command.button);
        h.prompter->reset();
        h.click(QString::fromLatin1(command.button));
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.shown(), QString::fromLatin1(command.shows));
        EXPECT_EQ(h.prompter->texts(),
            command.message.isEmpty() ? QStringList {} : QStringList {command.message});
    }
}

void wheel(ui::PageView *view, int delta)
{
    const QPointF at(50, 50);
    QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &event);
}

} // namespace

// The navigation steps, online: the document results step only when the page results refuse,
// and a document change shows the new document's first page.
TEST(QueryWindowNavigation, Online)
{
    const QString first = texts::firstDocumentShown();
    const QString last = texts::lastDocumentShown();
    const NavCase cases[] = {
        {"one document of four pages, page 2 shown", {4}, 1,
            {{"sbLast", "2-1/4", {}}, {"sbNext", "2-1/1", {}}, {"sbFirst", "2-1/1", {}},
                {"sbLast2", "2-1/4", {}}, {"sbNext", "2-1/4", last}}},
        {"two documents", {2, 2}, 0,
            {{"sbPrior", "2-1/1", first}, {"sbNext", "2-1/2", {}}, {"sbNext", "3-2/1", {}},
                {"sbPrior", "2-1/1", {}}, {"sbLast", "3-2/1", {}}, {"sbFirst2", "2-1/1", {}}}},
    };
    for (const NavCase &c : cases) {
        OnlineWindow w;
        runNavigation(Harness(w), c);
    }
}

TEST(QueryWindowNavigation, Local)
{
    const NavCase cases[] = {
        // The first command reloads the one document from its first page.
        {"one document", {3}, 2, {{"sbFirst", "2-1/1", {}}, {"sbLast", "2-1/1", {}}}},
        {"two documents", {2, 2}, 0,
            {{"sbLast", "3-2/1", {}}, {"sbPrior", "2-1/1", {}}, {"sbNext", "2-1/2", {}},
                {"sbNext", "3-2/1", {}}}},
    };
    for (const NavCase &c : cases) {
        LocalWindow w;
        runNavigation(Harness(w), c);
    }
}

// With thumbnails on, the Last command's strip keeps the last page of the last document, and
// Next then finds both results at their end.
TEST(QueryWindowNavigation, StripKeepsTheLastPageAndNextSaysSo)
{
    OnlineWindow w;
    Harness h(w);
    ASSERT_NE(w.window->findChild<QWidget *>(u"ImageEnMView1"_s), nullptr);
    h.control<QAction>(u"ThumbNails1"_s)->setChecked(true);
    h.store({2, 3});
    ASSERT_TRUE(h.search());
    h.click(u"sbLast"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() == u"3-2/3"_s; }, 10000))
        << h.shown().toStdString();
    ASSERT_TRUE(h.settle());
    w.prompter.reset();
    h.click(u"sbNext"_s);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(w.prompter.texts(), QStringList {texts::lastDocumentShown()});
    EXPECT_EQ(h.shown(), u"3-2/3"_s);
}

// What a command starts, seen at once: the document timer for a document change, the page
// timer otherwise; the keep-last-page flag only when the online Last changes the document.
TEST(QueryWindowNavigation, TimersAndKeepLastPage)
{
    struct Case
    {
        const char *name;
        bool online;
        bool thumbnails;
        QList<int> pageCounts;
        const char *button;
        bool documentTimer;
        bool keepLastPage;
    };
    const Case cases[] = {
        {"online last, thumbnails on", true, true, {2, 3}, "sbLast", true, true},
        {"online last, thumbnails off", true, false, {2, 3}, "sbLast", true, true},
        {"online last within one document", true, true, {4}, "sbLast", false, false},
        {"local last", false, true, {2, 3}, "sbLast", true, false},
        {"local first, one document", false, false, {3}, "sbFirst", true, false},
        {"online first, one document", true, false, {3}, "sbFirst", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<OnlineWindow> online;
        std::unique_ptr<LocalWindow> local;
        if (c.online)
            online = std::make_unique<OnlineWindow>();
        else
            local = std::make_unique<LocalWindow>();
        Harness h = c.online ? Harness(*online) : Harness(*local);
        h.control<QAction>(u"ThumbNails1"_s)->setChecked(c.thumbnails);
        h.store(c.pageCounts);
        ASSERT_TRUE(h.search());
        h.clickPageRow(1);
        ASSERT_TRUE(h.settle());
        h.click(QString::fromLatin1(c.button));
        EXPECT_EQ(h.window->documentTimerRunning(), c.documentTimer);
        EXPECT_EQ(h.window->pageTimerRunning(), !c.documentTimer);
        EXPECT_EQ(h.window->keepsLastPage(), c.keepLastPage);
        if (c.documentTimer && QByteArray(c.button) == "sbLast") {
            EXPECT_TRUE(h.window->documentCursor().atEnd());
        }
        ASSERT_TRUE(h.settle());
    }
}

// The document timer's move to the first page is a move to the first row: the page results
// are at their beginning again, even after a click in the page grid while it waited.
TEST(QueryWindowNavigation, DocumentTimerPutsThePagesAtTheirBeginning)
{
    OnlineWindow w;
    Harness h(w);
    h.control<QAction>(u"ThumbNails1"_s)->setChecked(false);
    h.store({3, 3});
    ASSERT_TRUE(h.search());
    h.grid(1)->setCurrentIndex(h.grid(1)->model()->index(1, 1));
    ASSERT_TRUE(w.window->documentTimerRunning());
    h.clickPageRow(2);
    EXPECT_FALSE(w.window->pageCursor().atBeginning());
    w.window->Timer2Timer();
    EXPECT_EQ(w.window->pageCursor().row(), 0);
    EXPECT_TRUE(w.window->pageCursor().atBeginning());
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.shown(), u"3-2/1"_s);
}

// Without page rows the commands say so; while a load runs they do nothing.
TEST(QueryWindowNavigation, NoPagesAndBusy)
{
    OnlineWindow w;
    Harness h(w);
    h.store({1, 1});
    w.backend->pages.clear();
    ASSERT_TRUE(h.search());
    h.click(u"sbNext"_s);
    EXPECT_EQ(w.prompter.texts(), QStringList {texts::noImagesToView()});

    w.prompter.reset();
    h.store({2});
    ASSERT_TRUE(h.search());
    h.clickPageRow(1);
    w.window->Timer1Timer();
    ASSERT_TRUE(w.window->isBusy());
    h.click(u"sbFirst"_s);
    h.click(u"sbPrior"_s);
    EXPECT_FALSE(w.window->pageTimerRunning());
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.shown(), u"2-1/2"_s);
    EXPECT_TRUE(w.prompter.texts().isEmpty());
}

// Two row changes within the interval give one load, of the row current at the tick; a change
// while the selection is being propagated starts nothing.
TEST(QueryWindowNavigation, RowChangesWithinTheIntervalMerge)
{
    OnlineWindow w;
    Harness h(w);
    h.store({3});
    ASSERT_TRUE(h.search());
    const QList<int> before = w.backend->fetched;
    h.clickPageRow(1);
    h.clickPageRow(2);
    EXPECT_TRUE(w.window->pageTimerRunning());
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(w.backend->fetched, before + QList<int> {w.backend->pages[2].DocImageId});
    EXPECT_EQ(h.shown(), u"2-1/3"_s);

    w.state.SelectionUpdating = true;
    h.clickPageRow(0);
    EXPECT_FALSE(w.window->pageTimerRunning());
}

// The key table on released keys, for the active tab's buttons: Ctrl before Alt, Shift
// ignored, keypad plus and minus with any modifiers.
TEST(QueryWindowKeys, ReleasedKeysClickTheActiveTabsButtons)
{
    OnlineWindow w;
    Harness h(w);
    // The table tells which button a key clicks; the commands themselves stay out of it,
    // except the full-page view's turn.
    QStringList clicked;
    for (QToolButton *button : w.window->findChildren<QToolButton *>()) {
        if (button->objectName() != u"sbRotateRight2"_s)
            QObject::disconnect(button, &QToolButton::clicked, w.window.get(), nullptr);
        QObject::connect(
            button, &QToolButton::clicked, [&clicked, button] { clicked << button->objectName(); });
    }
    const auto release = [&](QWidget *to, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        clicked.clear();
        QTest::keyRelease(to, key, modifiers);
        EXPECT_TRUE(h.settle());
        return clicked.join(u',');
    };
    // Closed page results: the keys rest.
    EXPECT_EQ(release(h.grid(2), Qt::Key_Right, Qt::AltModifier), QString());

    h.store({2, 2});
    ASSERT_TRUE(h.search());
    struct Case
    {
        const char *name;
        bool fullPage;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *button; // empty: none
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const Case cases[] = {
        {"ctrl left", false, Qt::Key_Left, ctrl, "sbFirst"},
        {"ctrl alt left is ctrl left", false, Qt::Key_Left, ctrl | alt, "sbFirst"},
        {"alt left", false, Qt::Key_Left, alt, "sbPrior"},
        {"shift alt right", false, Qt::Key_Right, alt | Qt::ShiftModifier, "sbNext"},
        {"ctrl right", false, Qt::Key_Right, ctrl, "sbLast"},
        {"ctrl end", false, Qt::Key_End, ctrl, "sbText"},
        {"alt page up", false, Qt::Key_PageUp, alt, "sbRotateRight"},
        {"alt page down", false, Qt::Key_PageDown, alt, "sbRotateLeft"},
        {"alt down", false, Qt::Key_Down, alt, "sbPrint"},
        {"keypad plus", false, Qt::Key_Plus, keypad, "sbZoomIn"},
        {"keypad plus with ctrl", false, Qt::Key_Plus, keypad | ctrl, "sbZoomIn"},
        {"keypad minus with alt and shift", false, Qt::Key_Minus, keypad | alt | Qt::ShiftModifier,
            "sbZoomOut"},
        {"plus off the keypad", false, Qt::Key_Plus, {}, ""},
        {"plain left", false, Qt::Key_Left, {}, ""},
        {"ctrl alt page up is ctrl page up", false, Qt::Key_PageUp, ctrl | alt, ""},
        {"full page: alt page up", true, Qt::Key_PageUp, alt, "sbRotateRight2"},
        {"full page: ctrl left", true, Qt::Key_Left, ctrl, "sbFirst2"},
        {"full page: keypad minus", true, Qt::Key_Minus, keypad, "sbZoomOut2"},
    };
    auto *tabs = h.control<QTabWidget>(u"PageControl1"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tabs->setCurrentIndex(c.fullPage ? 1 : 0);
        QWidget *to = c.fullPage ? static_cast<QWidget *>(h.view(2)) : h.grid(2);
        EXPECT_EQ(release(to, c.key, c.modifiers), QString::fromLatin1(c.button));
    }

    // Alt+Page Up on "Full Page" turns that view's page clockwise, not the other view's.
    tabs->setCurrentIndex(1);
    const int search = h.view(1)->quarterTurns();
    const int full = h.view(2)->quarterTurns();
    release(h.view(2), Qt::Key_PageUp, alt);
    EXPECT_EQ(h.view(2)->quarterTurns(), (full + 1) % 4);
    EXPECT_EQ(h.view(1)->quarterTurns(), search);
    tabs->setCurrentIndex(0);

    // While a page loads the keys rest.
    h.clickPageRow(1);
    w.window->Timer1Timer();
    ASSERT_TRUE(w.window->isBusy());
    EXPECT_EQ(release(h.grid(2), Qt::Key_Right, alt), QString());

    // Keys in the OCR text dialog, on its text or the dialog itself, do not navigate.
    w.backend->textLines = {u"a line"_s};
    QStringList inDialog;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog *dialog = w.window->textDialog();
        if (!dialog)
            return;
        poll.stop();
        inDialog << release(dialog->findChild<QWidget *>(u"wwDBRichEdit1"_s), Qt::Key_Right, alt);
        inDialog << release(dialog, Qt::Key_Left, ctrl);
        dialog->reject();
    });
    poll.start(20);
    w.window->sbTextClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog.size() == 2; }, 5000));
    EXPECT_EQ(inDialog, (QStringList {QString(), QString()}));
}

// A key let go in the document grid with Ctrl or Alt held moves the focus to the page.
TEST(QueryWindowKeys, DocumentGridHandsTheFocusToThePage)
{
    OnlineWindow w;
    Harness h(w);
    h.store({1});
    ASSERT_TRUE(h.search());
    w.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    for (const auto &[modifiers, moves] : {std::pair {Qt::KeyboardModifiers {}, false},
             {Qt::ShiftModifier, false}, {Qt::ControlModifier, true}, {Qt::AltModifier, true}}) {
        h.grid(1)->setFocus();
        QTest::keyRelease(h.grid(1), Qt::Key_Up, modifiers);
        EXPECT_EQ(h.view(1)->hasFocus(), moves) << modifiers.toInt();
    }
}

// The zoom boxes: written values are kept within 20 to 300, typed ones outside are not
// applied, the buttons step by 5 through the box, and each tab's box follows its own view.
TEST(QueryWindowZoom, BoxesButtonsAndWheel)
{
    OnlineWindow w;
    Harness h(w);
    h.store({1});
    ASSERT_TRUE(h.search());
    auto *seZoom = h.control<QDoubleSpinBox>(u"seZoom"_s);
    auto *seZoom2 = h.control<QDoubleSpinBox>(u"seZoom2"_s);

    seZoom->setValue(300);
    EXPECT_DOUBLE_EQ(h.view(1)->zoom(), 300);
    h.click(u"sbZoomIn"_s);
    EXPECT_DOUBLE_EQ(seZoom->value(), 300);
    EXPECT_DOUBLE_EQ(h.view(1)->zoom(), 300);
    h.click(u"sbZoomOut"_s);
    EXPECT_DOUBLE_EQ(seZoom->value(), 295);
    EXPECT_DOUBLE_EQ(h.view(1)->zoom(), 295);

    // Typed: 310 is not applied, 150 is.
    for (const auto &[typed, zoom] : {std::pair {"310", 295.0}, {"150", 150.0}}) {
        seZoom->selectAll();
        QTest::keyClicks(seZoom, QString::fromLatin1(typed));
        QTest::keyClick(seZoom, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(h.view(1)->zoom(), zoom) << typed;
    }

    // The wheel on "Full Page" past 300 %: its box shows 300; "Search" keeps its zoom.
    h.control<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(1);
    const double searchZoom = h.view(1)->zoom();
    const double searchBox = seZoom->value();
    h.view(2)->setZoom(450);
    while (h.view(2)->zoom() < 500)
        wheel(h.view(2), 120);
    EXPECT_NEAR(h.view(2)->zoom(), 524.88, 1e-9);
    EXPECT_DOUBLE_EQ(seZoom2->value(), 300);
    h.click(u"sbZoomOut2"_s);
    EXPECT_DOUBLE_EQ(h.view(2)->zoom(), 295);
    EXPECT_DOUBLE_EQ(h.view(1)->zoom(), searchZoom);
    EXPECT_DOUBLE_EQ(seZoom->value(), searchBox);

    // Fit to width: one decimal in the box, the page at its top left corner.
    h.view(2)->setScrollPosition({40, 40});
    h.click(u"sbFitWidth2"_s);
    EXPECT_DOUBLE_EQ(seZoom2->value(), std::round(h.view(2)->zoom() * 10) / 10);
    EXPECT_EQ(h.view(2)->scrollPosition(), QPointF(0, 0));
}

// The local "Search" view's wheel zoom does not show in its box; "Full Page" does.
TEST(QueryWindowZoom, LocalSearchBoxDoesNotFollowTheWheel)
{
    LocalWindow w;
    Harness h(w);
    h.store({1});
    ASSERT_TRUE(h.search());
    auto *seZoom = h.control<QDoubleSpinBox>(u"seZoom"_s);
    const double box = seZoom->value();
    wheel(h.view(1), 120);
    EXPECT_DOUBLE_EQ(seZoom->value(), box);
    h.control<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(1);
    h.view(2)->setZoom(100);
    wheel(h.view(2), -120);
    EXPECT_DOUBLE_EQ(h.control<QDoubleSpinBox>(u"seZoom2"_s)->value(), 92);
}

// Online, a page with a note shows its page number and image name on silver; the local grid
// keeps its colours.
TEST(QueryWindowGrid, NotePagesOnSilver)
{
    const auto backgrounds = [](Harness h) {
        h.store({3});
        h.backend->pages[1].Note = true;
        EXPECT_TRUE(h.search());
        const auto *model = static_cast<const ResultGridModel *>(h.grid(2)->model());
        QList<QStringList> rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList silverFields;
            for (int c = 0; c < model->columnCount(); ++c) {
                if (model->index(r, c).data(Qt::BackgroundRole).value<QColor>()
                    == QColor(192, 192, 192))
                    silverFields << model->field(c);
            }
            rows << silverFields;
        }
        return rows;
    };
    {
        OnlineWindow w;
        EXPECT_EQ(backgrounds(Harness(w)),
            (QList<QStringList> {{}, {u"PageNumber"_s, u"TiffName"_s}, {}}));
    }
    LocalWindow w;
    EXPECT_EQ(backgrounds(Harness(w)), (QList<QStringList> {{}, {}, {}}));
}

// Tabbing through each tab of both windows reaches every navigation control, and each of them
// carries a name for the accessibility bus.
TEST(QueryWindowGrid, TabbingReachesEveryNavigationControl)
{
    const auto walk = [](Harness h) {
        h.store({2});
        ASSERT_TRUE(h.search());
        h.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(h.window));
        auto *tabs = h.control<QTabWidget>(u"PageControl1"_s);
        for (int tab : {1, 2}) {
            SCOPED_TRACE(tab);
            tabs->setCurrentIndex(tab - 1);
            QWidget *panel = h.control(u"navPanel%1"_s.arg(tab));
            ASSERT_TRUE(panel->isEnabled());
            // The panel's own controls; a spin box's editor stands for its box.
            QSet<QWidget *> wanted;
            for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(panel))
                    wanted << w;
            }
            const auto panelControl = [panel](QWidget *w) {
                while (w && w->parentWidget() != panel)
                    w = w->parentWidget();
                return w;
            };
            EXPECT_GE(wanted.size(), tab == 1 ? 13 : 12);
            h.view(tab)->setFocus();
            for (int i = 0; i < 200 && !wanted.isEmpty(); ++i) {
                QWidget *focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                wanted.remove(panelControl(focus));
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            for (QWidget *missed : wanted)
                ADD_FAILURE() << "not reached: " << missed->objectName().toStdString();
            for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (w->focusPolicy() & Qt::TabFocus) {
                    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
                }
            }
        }
    };
    {
        OnlineWindow w;
        walk(Harness(w));
    }
    LocalWindow w;
    walk(Harness(w));
}
