#include "QueryWindowFixture.h"
#include "query/OutputWindows.h"
#include "query/Query2.h"
#include "query/QueryTexts.h"

#include <QCheckBox>
#include <QStyledItemDelegate>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;

namespace {

// An output window for one test: records the list each opening was given, runs `body` while
// it is open, and closes the list as the real windows do.
class OutputStub
{
public:
    OutputStub(OutputKind kind, Edition edition, std::function<void()> body = {})
        : m_kind(kind)
        , m_edition(edition)
    {
        OutputWindows::install(
            kind, edition, [this, body](SelectedPageList &list, const OutputPages &, QWidget *) {
                // What an output window may rely on: open, not empty, on the first row.
                EXPECT_TRUE(list.isOpen());
                EXPECT_FALSE(list.eof());
                if (!list.eof()) {
                    EXPECT_EQ(list.current(), list.rows().first());
                }
                opened << list.rows();
                if (body)
                    body();
                list.close();
            });
    }
    ~OutputStub() { OutputWindows::install(m_kind, m_edition, {}); }
    OutputStub(const OutputStub &) = delete;
    OutputStub &operator=(const OutputStub &) = delete;

    QList<QList<SelectedPageRow>> opened;

private:
    OutputKind m_kind;
    Edition m_edition;
};

// Pages of a list as "document number/page number".
QStringList pagesOf(const QList<SelectedPageRow> &rows)
{
    QStringList pages;
    for (const SelectedPageRow &r : rows)
        pages << r.DocumentNumber + u'/' + QString::number(r.PageNumber);
    return pages;
}

// Lets the loads that row changes started run out.
bool settle(const QueryWindowBase &window)
{
    QTest::qWait(400);
    return QTest::qWaitFor([&] { return !window.isBusy(); }, 10000);
}

// Goes to a document and one of its pages as the user would, each load run out.
template<class W>
void makeCurrent(W &w, int docRow, int pageRow = 0)
{
    w.documentsGrid()->setCurrentIndex(w.documentsGrid()->model()->index(docRow, 1));
    ASSERT_TRUE(settle(*w.window));
    w.pagesGrid()->setCurrentIndex(w.pagesGrid()->model()->index(pageRow, 1));
    ASSERT_TRUE(settle(*w.window));
}

// Ticks page rows of a document in the page grid's Select box.
template<class W>
void tick(W &w, int docRow, const QList<int> &pageRows)
{
    w.documentsGrid()->setCurrentIndex(w.documentsGrid()->model()->index(docRow, 1));
    QAbstractItemModel *pages = w.pagesGrid()->model();
    for (int row : pageRows)
        EXPECT_TRUE(pages->setData(pages->index(row, 0), Qt::Checked, Qt::CheckStateRole));
}

struct Current
{
    QString document;
    int page = 0;
    bool operator==(const Current &) const = default;
    friend void PrintTo(const Current &c, std::ostream *out)
    {
        *out << c.document.toStdString() << " page " << c.page;
    }
};

template<class W>
Current current(const W &w)
{
    const QModelIndex doc = w.documentsGrid()->currentIndex();
    const QModelIndex page = w.pagesGrid()->currentIndex();
    return {doc.siblingAtColumn(1).data().toString(), page.siblingAtColumn(1).data().toInt()};
}

} // namespace

// The walk lists the selected pages by the document grid's order (here a sort, not the
// statement's order) and by page number inside a document; the window comes back on the same
// document and page without loading anything, and its grids were off while the window was up.
TEST(QueryWindowSelected, WalkFollowsTheGridOrderAndPutsTheWindowBack)
{
    OnlineWindow w;
    w.store({document(10, 3, u"B"_s), document(2, 2, u"A"_s), document(4, 0, u"C"_s)});
    w.search(u"word"_s);
    ASSERT_TRUE(w.waitForLoad());
    tick(w, 0, {2, 0}); // 4-10: pages 3 and 1
    tick(w, 1, {1}); // 3-2: page 2
    w.window->wwDBGrid1TitleButtonClick(u"FileDrawer"_s); // A (3-2) before B (4-10)
    makeCurrent(w, 1, 1);
    const Current before = current(w);
    ASSERT_EQ(before, (Current {u"4-10"_s, 2}));
    const qsizetype fetched = w.backend->fetched.size();
    int loads = 0;
    QObject::connect(w.window.get(), &QueryWindowBase::loadEnded, [&] { ++loads; });

    bool gridsOff = false;
    OutputStub mail(OutputKind::EMail, Edition::Online,
        [&] { gridsOff = !w.documentsGrid()->isEnabled() && !w.pagesGrid()->isEnabled(); });
    OutputStub print(OutputKind::PrintViewSave, Edition::Online);
    w.window->sbEMailClick();
    w.prompter.answerYes();
    w.window->sbPrintClick();

    const QStringList expected {u"3-2/2"_s, u"4-10/1"_s, u"4-10/3"_s};
    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(pagesOf(mail.opened[0]), expected);
    ASSERT_EQ(print.opened.size(), 1);
    EXPECT_EQ(pagesOf(print.opened[0]), expected);
    EXPECT_EQ(w.prompter.texts(), QStringList {texts::includeAllSelected()});
    EXPECT_TRUE(gridsOff);
    EXPECT_FALSE(w.selected.isOpen()); // the output window closed it

    QTest::qWait(500);
    EXPECT_EQ(current(w), before);
    EXPECT_TRUE(w.documentsGrid()->isEnabled());
    EXPECT_TRUE(w.pagesGrid()->isEnabled());
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(w.backend->fetched.size(), fetched);
    // The handlers are back: a row change loads again.
    makeCurrent(w, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads == 1; }, 10000));
}

// A document's Select box selects its pages; online, a page without an image name is neither
// shown nor listed. E-mail with nothing selected tells so and opens nothing, though a page shows.
TEST(QueryWindowSelected, DocumentBoxAndNothingSelected)
{
    OnlineWindow w;
    w.store({document(1, 3), document(2, 1)});
    w.backend->pages[1].TiffNameNull = true; // 2-1 page 2
    w.search(u"word"_s);
    ASSERT_TRUE(w.waitForLoad());
    OutputStub mail(OutputKind::EMail, Edition::Online);

    w.window->sbEMailClick();
    EXPECT_TRUE(mail.opened.isEmpty());
    EXPECT_EQ(w.prompter.texts(), QStringList {u"No Records Selected "_s});

    QAbstractItemModel *docs = w.documentsGrid()->model();
    ASSERT_TRUE(docs->setData(docs->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    w.window->sbEMailClick();
    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(pagesOf(mail.opened[0]), (QStringList {u"2-1/1"_s, u"2-1/3"_s}));
}

// Which pages printing takes: online on "Full Page" the shown page without a question; elsewhere
// the two questions decide. The shown page (2-1 page 1) is not ticked; 2-1 page 2 and 3-2 page 1
// are.
TEST(QueryWindowSelected, PrintAsksWhichPages)
{
    struct Case
    {
        const char *name;
        Edition edition;
        bool fullPage;
        QList<bool> answers;
        QStringList listed;
        QStringList prompts;
    };
    const QString all = texts::includeAllSelected();
    const QString only = texts::includeCurrentOnly();
    const QString none = texts::noRecordsSelected();
    const QStringList walked {u"2-1/2"_s, u"3-2/1"_s};
    const QStringList shown {u"2-1/1"_s};
    const Case cases[] = {
        {"online search, all", Edition::Online, false, {true}, walked, {all}},
        {"online search, current", Edition::Online, false, {false, true}, shown, {all, only}},
        {"online search, none", Edition::Online, false, {false, false}, {}, {all, only, none}},
        {"online full page", Edition::Online, true, {}, shown, {}},
        {"local full page, all", Edition::Local, true, {true}, walked, {all}},
        {"local full page, current", Edition::Local, true, {false, true}, shown, {all, only}},
    };
    const auto run = [](auto &w, const Case &c) {
        w.store({document(1, 2), document(2, 1)});
        w.search(u"word"_s);
        ASSERT_TRUE(waitForPage(*w.window));
        tick(w, 1, {0});
        tick(w, 0, {1});
        makeCurrent(w, 0, 0);
        auto *tabs = w.window->template findChild<QTabWidget *>(u"PageControl1"_s);
        if (c.fullPage)
            tabs->setCurrentWidget(w.window->template findChild<QWidget *>(u"TabSheet2"_s));
        ASSERT_TRUE(settle(*w.window));
        w.prompter.reset();
        for (bool yes : c.answers)
            yes ? w.prompter.answerYes() : w.prompter.answerNo();
        OutputStub print(OutputKind::PrintViewSave, c.edition);
        w.window->sbPrintClick();
        EXPECT_EQ(w.prompter.texts(), c.prompts);
        EXPECT_EQ(print.opened.isEmpty() ? QStringList {} : pagesOf(print.opened[0]), c.listed);
        EXPECT_EQ(current(w), (Current {u"2-1"_s, 1}));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.edition == Edition::Online) {
            OnlineWindow w;
            run(w, c);
        } else {
            LocalWindow w;
            run(w, c);
        }
    }
}

// The local window lists documents without pages: "Include Current Image Only?" on one of them
// lists nothing. Before any search nothing is asked at all.
TEST(QueryWindowSelected, CurrentImageOnlyWithoutAPageListsNothing)
{
    LocalWindow w;
    OutputStub print(OutputKind::PrintViewSave, Edition::Local);
    w.window->sbPrintClick();
    EXPECT_EQ(w.prompter.texts(), QStringList {texts::noRecordsSelected()});

    w.store({document(1, 0), document(2, 1)});
    w.search(u"word"_s);
    ASSERT_TRUE(settle(*w.window));
    makeCurrent(w, 0);
    ASSERT_EQ(w.pagesGrid()->model()->rowCount(), 0);
    w.prompter.reset();
    w.prompter.answerNo().answerYes();
    w.window->sbPrintClick();
    EXPECT_EQ(w.prompter.texts(),
        (QStringList {
            texts::includeAllSelected(), texts::includeCurrentOnly(), texts::noRecordsSelected()}));
    EXPECT_TRUE(print.opened.isEmpty());
}

// A tick still in a Select box's editor when the command is given is counted.
TEST(QueryWindowSelected, UnpostedTickCounted)
{
    // A check-box editor that hands its state over only when committed.
    class BoxDelegate : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QWidget *createEditor(
            QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
        {
            return new QCheckBox(parent);
        }
        void setModelData(
            QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
        {
            const bool on = static_cast<QCheckBox *>(editor)->isChecked();
            model->setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        }
    };
    OnlineWindow w;
    w.store({document(1, 3)});
    w.search(u"word"_s);
    ASSERT_TRUE(w.waitForLoad());
    QTableView *grid = w.pagesGrid();
    grid->setItemDelegateForColumn(0, new BoxDelegate(grid));
    const QModelIndex second = grid->model()->index(1, 0);
    grid->openPersistentEditor(second);
    auto *box = qobject_cast<QCheckBox *>(grid->indexWidget(second));
    ASSERT_NE(box, nullptr);
    box->setChecked(true);
    ASSERT_EQ(second.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    OutputStub mail(OutputKind::EMail, Edition::Online);
    w.window->sbEMailClick();
    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(pagesOf(mail.opened[0]), QStringList {u"2-1/2"_s});
}

// Values longer than the old field widths reach the list and its grid whole; the grid shows
// page numbers grouped and document numbers centred.
TEST(QueryWindowSelected, LongValuesKeptWhole)
{
    OnlineWindow w;
    DocumentRow doc = document(1, 1, QString(150, u'D'));
    doc.FileName = QString(120, u'F');
    doc.FileDocument = QString(110, u'N');
    doc.DocumentNumber = u"1234567-1234567"_s;
    w.backend->documents = {doc};
    PageResultRow long1 = page(doc.ManifestDocsId, 1234);
    long1.TiffName = u"D1234567"_s;
    w.backend->pages = {long1};
    w.backend->archives[long1.DocImageId] = pageArchive(long1.TiffName);
    w.search(u"word"_s);
    ASSERT_TRUE(w.waitForLoad());
    w.control<QTabWidget>("PageControl1")->setCurrentIndex(1);

    OutputStub print(OutputKind::PrintViewSave, Edition::Online);
    w.window->sbPrintClick();
    ASSERT_EQ(print.opened.size(), 1);
    const SelectedPageRow expected {doc.FileDrawer, doc.FileName, doc.FileDocument,
        long1.DocImageId, long1.DocTextId, 1234, doc.DocumentNumber, doc.ManifestNumber,
        doc.ManDocNum, long1.TiffName};
    EXPECT_EQ(print.opened[0], QList<SelectedPageRow> {expected});

    SelectedPageList list;
    list.open();
    list.append(expected);
    const SelectedPagesModel &model = list.dsSelected();
    ASSERT_EQ(model.columnCount(), 10);
    QStringList shown;
    for (int c = 0; c < model.columnCount(); ++c)
        shown << model.index(0, c).data().toString();
    EXPECT_EQ(shown,
        (QStringList {doc.FileDrawer, doc.FileName, doc.FileDocument,
            QString::number(long1.DocImageId), QString::number(long1.DocTextId), u"1,234"_s,
            doc.DocumentNumber, QString::number(doc.ManifestNumber), QString::number(doc.ManDocNum),
            long1.TiffName}));
    EXPECT_EQ(model.index(0, 6).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), u"PageNumber"_s);
}

// An output window that fails: its text is shown and the window is put back all the same.
// Without an output window the command says it is not available yet. While a page loads the
// commands do nothing.
TEST(QueryWindowSelected, FailingOrMissingOutputWindowAndBusy)
{
    OnlineWindow w;
    w.store({document(1, 2), document(2, 2)});
    w.search(u"word"_s);
    ASSERT_TRUE(w.waitForLoad());
    tick(w, 0, {0, 1});
    makeCurrent(w, 1, 1);
    int loads = 0;
    QObject::connect(w.window.get(), &QueryWindowBase::loadEnded, [&] { ++loads; });
    {
        OutputStub mail(OutputKind::EMail, Edition::Online,
            [] { throw std::runtime_error("The printer is not ready."); });
        w.window->sbEMailClick();
        EXPECT_EQ(mail.opened.size(), 1);
    }
    EXPECT_EQ(w.prompter.texts(), QStringList {u"The printer is not ready."_s});
    QTest::qWait(500);
    EXPECT_EQ(current(w), (Current {u"3-2"_s, 2}));
    EXPECT_TRUE(w.documentsGrid()->isEnabled());
    EXPECT_TRUE(w.pagesGrid()->isEnabled());
    EXPECT_EQ(loads, 0);

    w.prompter.reset();
    w.window->sbEMailClick();
    EXPECT_TRUE(w.prompter.texts().isEmpty());
    EXPECT_EQ(w.statusBar.panelText(3), u"EMail Selected Pages is not available yet."_s);
    w.prompter.answerYes();
    w.window->sbPrintClick();
    EXPECT_EQ(w.statusBar.panelText(3), u"Print/View/Save Selected Images is not available yet."_s);

    w.prompter.reset();
    w.window->LoadDocument();
    ASSERT_TRUE(w.window->isBusy());
    w.window->sbPrintClick();
    w.window->sbEMailClick();
    EXPECT_TRUE(w.prompter.texts().isEmpty());
    EXPECT_TRUE(settle(*w.window));
}
