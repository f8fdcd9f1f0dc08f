// The manifest window on the host kit's demo customer, through the host store.

#include "manifest/HostManifestStore.h"
#include "manifest/ManifestFormat.h"
#include "manifest/ManifestInputPane.h"
#include "manifest/ManifestTexts.h"
#include "manifest/ShippingManifest1.h"
#include "tests/data/ManifestHostSupport.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::manifest;

namespace {

// Runs the real manifest window against the host through the master and hostServer that
// KitDemoTest provides. It adds a temporary home, a scripted prompter and an empty login and
// history.
class ManifestWindowHost : public test::KitDemoTest
{
protected:
    // Waits until the window's last host step has answered.
    bool settled(TShippingManifest &w)
    {
        // Host steps answer asynchronously. This waits up to 60 seconds for busy() to clear and
        // returns false on timeout, so callers can ASSERT on it.
        return QTest::qWaitFor([&] { return !w.controller().busy(); }, 60000);
    }
    int rowOf(TShippingManifest &w, int manifestNumber)
    {
        // Returns the grid row holding a manifest number, or -1 if it is not listed. Tests select
        // manifests by number, not by position.
        const auto &rows = w.controller().rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].ManifestNumber == manifestNumber)
                return i;
        return -1;
    }

    // The window's parts on the customer's catalogs, made as the login makes them.
    ManifestDeps depsOf(qint64 customer)
    {
        // provisionCatalogs returns an empty string on success and error text otherwise. The
        // EXPECT prints that text but still lets the deps be built.
        const QString made = test::provisionCatalogs(master->server(), int(customer));
        EXPECT_TRUE(made.isEmpty()) << qPrintable(made);
        ManifestDeps deps;
        deps.CustomerId = customer;
        deps.ProgramFolder = home.path();
        deps.mdLogin = &login;
        deps.history = &history;
        deps.prompter = &prompter;
        // The store is owned by deps through unique_ptr, so deps must be moved into the window, as
        // both tests do.
        deps.store = std::make_unique<HostManifestStore>(
            hostServer(), customer, test::manifests::dataCatalogOf(customer));
        return deps;
    }

    test::TempHome home;
    ScriptedPrompter prompter;
    LoginRecord login;
    HistoryLists history;
};

} // namespace

// Add writes manifest 6 at once; Edit of manifest 3 takes the current prices; Finalize with the
// output dialog cancelled posts them, stamps manifest 3 and closes the window.
TEST_F(ManifestWindowHost, AddsEditsAndFinalizesOnTheDemoCustomer)
{
    constexpr qint64 customer = 10011;
    login.BusinessName = u"Harbor Title Co."_s;
    // The login makes the customer's catalogs; the number rule reads them.
    ManifestDeps deps = depsOf(customer);
    QList<ManifestPrintData> printed;
    // The report hook records what would have been printed and answers Cancelled, as though the
    // output dialog had been closed without output.
    deps.report = [&](const ManifestPrintData &data, const QString &, QWidget *) {
        printed << data;
        return Result<ReportEnd>::success(ReportEnd::Cancelled);
    };
    TShippingManifest w(std::move(deps));
    w.resize(1200, 760);
    w.show();
    // First waits for the initial list to arrive, then for any host step still running. The demo
    // customer has three manifests in process.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.controller().rows().isEmpty(); }, 60000));
    ASSERT_TRUE(settled(w));
    EXPECT_EQ(w.controller().rows().size(), 3);

    // When the environment variable names a file, screenshots are saved of the list (with
    // completed manifests shown and manifest 3 selected) and of the input tab. The completed box
    // is clicked back so the remaining steps see the usual list.
    const QString shot = qEnvironmentVariable("VELLIX_MANIFEST_SCREENSHOT");
    if (!shot.isEmpty()) {
        w.cbCompleted->click();
        ASSERT_TRUE(settled(w));
        w.wwDBGrid3->setCurrentIndex(w.wwDBGrid3->model()->index(rowOf(w, 3), 0));
        ASSERT_TRUE(settled(w));
        QTest::qWait(200);
        EXPECT_TRUE(w.grab().save(shot));
        w.cbCompleted->click();
        ASSERT_TRUE(settled(w));
    }

    // This queued Yes answers the add question.
    prompter.answerYes();
    w.bTab1Add->click();
    ASSERT_TRUE(settled(w));
    ASSERT_TRUE(w.controller().inInput());
    // The new header is written at once, so manifest 6 is in the list even before the input tab is
    // left.
    EXPECT_EQ(w.inputPane().header().ManifestNumber, 6);
    // Switching to tab 0 leaves input mode, which hides the input tab.
    w.PageControl1->setCurrentIndex(0);
    ASSERT_TRUE(settled(w));
    EXPECT_FALSE(w.PageControl1->isTabVisible(1));
    EXPECT_GE(rowOf(w, 6), 0);

    // Editing manifest 3 shows the prices-changed notice, which needs no queued answer.
    w.wwDBGrid3->setCurrentIndex(w.wwDBGrid3->model()->index(rowOf(w, 3), 0));
    ASSERT_TRUE(settled(w));
    w.bTab1Edit->click();
    ASSERT_TRUE(settled(w));
    ASSERT_TRUE(w.controller().inInput());
    if (!shot.isEmpty()) {
        QTest::qWait(200);
        EXPECT_TRUE(w.grab().save(QString(shot).replace(u".png"_s, u"-input.png"_s)));
    }
    QSignalSpy closed(&w, &TShippingManifest::closed);
    prompter.answerYes();
    // The finalize signal is emitted directly on the pane. The queued Yes answers the finalize
    // question, and the cancelled report still lets the manifest be stamped and the window close.
    emit w.inputPane().finalizeRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 60000));

    EXPECT_EQ(prompter.texts(),
        (QStringList {texts::addQuestion(), texts::pricesChanged(), texts::finalizeQuestion(),
            texts::manifestCompleted(3)}));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].ManifestPdfName, u"C10011M0003.pdf"_s);
    const auto all = test::manifests::must(manifests::manifestsInProcess(*master, customer, true));
    const auto three = std::find_if(
        all.cbegin(), all.cend(), [](const auto &h) { return h.ManifestNumber == 3; });
    ASSERT_NE(three, all.cend());
    // The stamp read back from the host formats to the same text that was printed, so the stamp
    // and the print share one completion time.
    EXPECT_EQ(dateTimeText(three->DateCustomerCompleted), printed[0].CompletedText);
    // The pricing date read back is the current price list's date, which was taken when manifest 3
    // was edited.
    EXPECT_EQ(three->PricingDate.date(), QDate(2026, 7, 1));
    EXPECT_NO_THROW(prompter.verifyDone());
}

// A NUL typed in Completed By is refused with the window's own text before anything reaches the
// host (which would answer in its own words); mended, the text is posted.
TEST_F(ManifestWindowHost, ControlCharactersInCompletedByNeverReachTheHost)
{
    constexpr qint64 customer = 10011;
    TShippingManifest w(depsOf(customer));
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.controller().rows().isEmpty(); }, 60000));
    ASSERT_TRUE(settled(w));
    w.wwDBGrid3->setCurrentIndex(w.wwDBGrid3->model()->index(rowOf(w, 4), 0));
    ASSERT_TRUE(settled(w));
    w.bTab1Edit->click();
    ASSERT_TRUE(settled(w));
    ASSERT_TRUE(w.controller().inInput());
    // The header id is used to read the header straight from the host, bypassing the window, both
    // before and after the attempts.
    const int id = w.inputPane().header().ManifestHeaderId;
    const QString before
        = test::manifests::must(manifests::openHeader(*master, id, customer)).CompletedBy;

    auto *completedBy = w.findChild<QComboBox *>(u"lcCompletedBy"_s);
    ASSERT_NE(completedBy, nullptr);
    // The _s literal keeps the embedded NUL, so the combo really holds a control character.
    completedBy->setEditText(u"Pat\0Lee"_s);
    // Trying to leave input is refused. The window stays in input on tab 1, shows one prompt, and
    // the header on the host is unchanged.
    w.PageControl1->setCurrentIndex(0);
    ASSERT_TRUE(settled(w));
    EXPECT_TRUE(w.controller().inInput());
    EXPECT_EQ(w.PageControl1->currentIndex(), 1);
    EXPECT_EQ(prompter.texts(), QStringList {texts::controlCharacters(u"Completed By"_s)});
    EXPECT_EQ(
        test::manifests::must(manifests::openHeader(*master, id, customer)).CompletedBy, before);

    // Once the text is corrected, the same switch posts it and leaves input, with no further
    // prompt.
    completedBy->setEditText(u"Pat Lee"_s);
    w.PageControl1->setCurrentIndex(0);
    ASSERT_TRUE(settled(w));
    EXPECT_FALSE(w.controller().inInput());
    EXPECT_EQ(test::manifests::must(manifests::openHeader(*master, id, customer)).CompletedBy,
        u"Pat Lee"_s);
    EXPECT_EQ(prompter.texts().size(), 1);
}
