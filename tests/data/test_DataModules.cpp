/*
 * Tests the data modules' row logic without a host: Tdm's online document and page row sets,
 * Tdm2's local ones, and Tdm10's calculated fields and last-edit stamp. OnlineFixture opens three
 * documents and five pages, then hooks selectionChanged to count notices and record the guard flag
 * at the moment each one goes out. Each selection test ticks the current document through
 * AdoResult1SelectedChange, as the window would, and then checks the page marks, the current page,
 * the guard, the page controls and the notices. The calculation tests call Tdm10's static handlers
 * directly on single rows.
 */
#include "data/dm1.h"
#include "data/dm10a.h"
#include "data/dm2a.h"
// Posting's row of DocText beside the search's page row: one program holds both, so they must
// never share a name (two layouts under one name break whichever copy the linker keeps).
#include "data/PageRows.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

using namespace vellix;

namespace {

// Builds one page row whose DocTextId comes from its document and number: page(1, 3) gets 103. The
// TiffName is zero-padded to five digits, so page 3 is "D00003". With tiffNull the name is a null
// string and the null flag is set, which the page filter hides.
PageResultRow page(int docs, int number, bool tiffNull = false)
{
    PageResultRow p;
    p.ManifestDocsId = docs;
    p.PageNumber = number;
    p.DocTextId = docs * 100 + number;
    p.TiffName = tiffNull ? QString() : u"D%1"_s.arg(number, 5, 10, QLatin1Char('0'));
    p.TiffNameNull = tiffNull;
    return p;
}

// Only the page count is set; a count of 0, as for document 3, makes the document filter hide the
// row.
DocumentRow document(int docs, int pages)
{
    DocumentRow d;
    d.ManifestDocsId = docs;
    d.PageCount = pages;
    return d;
}

// selectionUpdating is declared before dm because dm is built from it, and members are constructed
// in declaration order. The tests read the flag after dm's handlers have set and cleared it.
// flagDuringNotice starts true, so the check that the guard was clear during a notice only passes
// once a notice has actually run.
struct OnlineFixture : ::testing::Test
{
    bool selectionUpdating = false;
    Tdm dm {selectionUpdating};
    int notices = 0;
    bool flagDuringNotice = true;

    void SetUp() override
    {
        // Document 3 has no pages. The page rows are stored out of order, and page 4 of document 1
        // has no TiffName.
        dm.AdoResult1.open({document(1, 3), document(2, 1), document(3, 0)});
        dm.AdoResult2.open({page(1, 1), page(2, 1), page(1, 2), page(1, 3), page(1, 4, true)});
        // A direct connection runs the lambda inside the emit, so it sees the guard exactly as the
        // handler left it when notifying.
        QObject::connect(
            &dm, &Tdm::selectionChanged, &dm,
            [this] {
                ++notices;
                flagDuringNotice = selectionUpdating;
            },
            Qt::DirectConnection);
    }

    // Sets the mark on the current document row, which is document 1 after opening, then runs the
    // change handler, the same order the window uses.
    void tickCurrentDocument(bool on)
    {
        dm.AdoResult1.edit().Selected = on;
        dm.AdoResult1SelectedChange();
    }

    // Walks every stored row, hidden ones included, in stored order. For document 1 this gives
    // pages 1, 2, 3 and 4, so the hidden page 4 shows up last.
    std::vector<bool> selectionOf(int docs) const
    {
        std::vector<bool> out;
        for (const PageResultRow &p : dm.AdoResult2.rows()) {
            if (p.ManifestDocsId == docs)
                out.push_back(p.Selected);
        }
        return out;
    }
};

} // namespace

TEST_F(OnlineFixture, FiltersHideEmptyDocumentsAndForeignOrUnnamedPages)
{
    // Document 3 has no pages and is filtered out, which leaves 2 of 3.
    EXPECT_EQ(dm.AdoResult1.shownCount(), 2);
    EXPECT_EQ(dm.AdoResult2.shownCount(), 3); // pages 1-3 of document 1; page 4 has no TiffName
}

TEST_F(OnlineFixture, TickingCopiesToEveryPageAndKeepsTheCurrentPage)
{
    // The page cursor is walked from the first shown page to the target, so each round starts from
    // a known current page.
    for (int current : {2, 1}) { // a middle page, and the document's first page
        notices = 0;
        dm.AdoResult2.first();
        while (dm.AdoResult2.current().PageNumber != current)
            dm.AdoResult2.next();

        tickCurrentDocument(true);
        // Page 4 has no TiffName: it is not shown, so it keeps its mark.
        EXPECT_EQ(selectionOf(1), (std::vector<bool> {true, true, true, false}));
        EXPECT_EQ(selectionOf(2), std::vector<bool> {false});
        EXPECT_EQ(dm.AdoResult2.current().PageNumber, current);
        // One tick gives exactly one notice, however many pages it marked.
        EXPECT_EQ(notices, 1);
        EXPECT_FALSE(flagDuringNotice) << "the guard is cleared before the notice goes out";
        EXPECT_FALSE(selectionUpdating);
        EXPECT_FALSE(dm.AdoResult2.controlsDisabled());

        tickCurrentDocument(false);
        EXPECT_EQ(selectionOf(1), (std::vector<bool> {false, false, false, false}));
        EXPECT_EQ(dm.AdoResult2.current().PageNumber, current);
    }
}

TEST_F(OnlineFixture, ClosedPageSetChangesNothingAndSendsNoNotice)
{
    // With the page set closed, the handler touches no page and sends no notice, but the document
    // row keeps its own tick.
    dm.AdoResult2.close();
    tickCurrentDocument(true);
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(selectionUpdating);
    EXPECT_TRUE(dm.AdoResult1.current().Selected);
}

TEST_F(OnlineFixture, GuardIsRestoredWhenAPagePostFails)
{
    // Every page post throws. The exception passes out of the handler, yet the guard and the page
    // controls must still be restored, and no notice may go out.
    dm.AdoResult2.setBeforePost([](PageResultRow &) { throw std::runtime_error("post refused"); });
    dm.AdoResult1.edit().Selected = true;
    EXPECT_THROW(dm.AdoResult1SelectedChange(), std::runtime_error);
    EXPECT_FALSE(selectionUpdating);
    EXPECT_FALSE(dm.AdoResult2.controlsDisabled());
    EXPECT_EQ(notices, 0);
}

TEST_F(OnlineFixture, PageRowHandlersSeeTheGuardDuringTheCopy)
{
    // Starting on the last row forces the copy to move the cursor. The handler installed below
    // checks that each such move happens while the guard is up.
    dm.AdoResult2.last(); // the copy moves the set back to the first row and finds this one again
    int announced = 0;
    dm.AdoResult2.setOnCurrentChanged([&] {
        ++announced;
        EXPECT_TRUE(selectionUpdating) << "a page-row move during the copy was not guarded";
    });
    tickCurrentDocument(true);
    EXPECT_GT(announced, 0);
    EXPECT_FALSE(selectionUpdating);
}

TEST(LocalDataModule, CopiesSelectionAndRestoresTheRowNumberWithoutNotice)
{
    bool selectionUpdating = false;
    // The local module takes the same guard flag, plus a program folder that it keeps as
    // AdsConnection1Path.
    Tdm2 dm(selectionUpdating, u"/prog"_s);
    LocalDocumentRow d1, d2;
    d1.ManifestDocsId = 1;
    d2.ManifestDocsId = 2;
    dm.vtResult1.open({d1, d2});
    std::vector<LocalPageRow> pages(4);
    for (int i = 0; i < 4; ++i) {
        pages[static_cast<size_t>(i)].ManifestDocsId = i < 3 ? 1 : 2;
        pages[static_cast<size_t>(i)].PageNumber = i + 1;
    }
    dm.vtResult2.open(pages);
    // Row number 3 is page 3 of document 1. After the copy it must be current again, and only
    // document 1's three pages carry the mark.
    dm.vtResult2.setRecNo(3);

    dm.vtResult1.edit().Selected = true;
    dm.vtResult1SelectedChange();

    EXPECT_EQ(dm.vtResult2.recNo(), 3);
    int selected = 0;
    for (const LocalPageRow &p : dm.vtResult2.rows())
        selected += p.Selected ? 1 : 0;
    EXPECT_EQ(selected, 3);
    EXPECT_FALSE(selectionUpdating);
    EXPECT_EQ(dm.AdsConnection1Path, u"/prog"_s);
}

TEST(ManifestCalculations, DocNumAndTotalPrice)
{
    ManifestDetailRow detail;
    detail.DocumentNumber = 3;
    // DocNum joins the manifest number and the document number: 12 and 3 give "12-3".
    Tdm10::AdoMDetailCalcFields(12, detail);
    EXPECT_EQ(detail.DocNum, u"12-3"_s);

    ManifestInProcessRow m;
    m.TotalPages = 250;
    m.Color = true;
    m.PriceColor = Money::fromTenThousandths(350);
    m.PriceBlackWhite = Money::fromTenThousandths(100);
    // Colour pages: 250 × 350 ten-thousandths is 87500, which is 875 cents. Black-and-white pages:
    // 250 × 100 is 25000, which is 250 cents.
    Tdm10::AdoManInProcessCalcFields(m);
    EXPECT_EQ(m.TotalPriceCents, 875);
    m.Color = false;
    Tdm10::AdoManInProcessCalcFields(m);
    EXPECT_EQ(m.TotalPriceCents, 250);
    // A double product would have cut this one to 4 cents.
    m.TotalPages = 4;
    m.PriceBlackWhite = Money::fromTenThousandths(110);
    Tdm10::AdoManInProcessCalcFields(m);
    // 4 × 110 ten-thousandths is 440, which is 4.4 cents. The expected 5 means a part of a cent is
    // charged as a whole cent here.
    EXPECT_EQ(m.TotalPriceCents, 5);
}

TEST(ManifestCalculations, LastEditStampsOnlyRowsBeingEdited)
{
    // serverTime is swapped for a counter, so the test sees whether SetLastEdit asks for the time
    // and stamps the row with the answer.
    Tdm10 dm;
    int asked = 0;
    const QDateTime serverNow(QDate(2026, 12, 12), QTime(9, 30));
    dm.serverTime = [&] {
        ++asked;
        return sql::HostResult<QDateTime>::success(serverNow);
    };
    RowSet<ManifestDetailRow> details;
    details.open({ManifestDetailRow {}});

    ManifestDetailRow &browsed = details.rows().front();
    EXPECT_TRUE(dm.SetLastEdit(details, browsed).ok());
    EXPECT_EQ(asked, 0) << "a merely browsed row must not query the server's time";

    ManifestDetailRow &edited = details.edit();
    EXPECT_TRUE(dm.SetLastEdit(details, edited).ok());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(edited.DateLastEdit, serverNow);

    // After the post the row is browsed again. append() starts a new row, and an inserted row is
    // stamped just as an edited one is.
    details.post();
    ManifestDetailRow &inserted = details.append();
    EXPECT_TRUE(dm.SetLastEdit(details, inserted).ok());
    EXPECT_EQ(asked, 2);
}
