/*
 * Drives the manifest window's list and its input mode over an asynchronous store. Every action
 * checks busy() and calls start(), then chains store callbacks that each end in finish(), either
 * directly, through failed(), or through the continuation given to requery(). requery() reloads
 * the rows, picks the current row by id, reads that row's documents and then emits listChanged.
 * Add and Edit go through withPrices() and the free-offer lookup before enterInput() hands a
 * header and its documents to the editor. Leaving, closing and Finalize post the editor's edits
 * first; Finalize then reads the server time, runs the report and stamps the manifest completed.
 */
#include "manifest/ManifestListController.h"

#include "common/TypedText.h"
#include "common/Utils.h"
#include "manifest/ManifestFormat.h"
#include "manifest/ManifestStore.h"
#include "manifest/ManifestTexts.h"
#include "platform/ui/Prompter.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

using manifests::Write;

ManifestPrintData printContext(
    const ManifestHeaderRow &header, const LoginRecord &login, const QDateTime &printedAt)
{
    ManifestPrintData data;
    data.header = header;
    data.customer = login;
    // For example, customer 42 and manifest 7 give "C42M0007.pdf" when PadLeftZeros widens the
    // number to four digits.
    data.ManifestPdfName = u"C"_s + QString::number(header.CustomerId) + u"M"_s
        + PadLeftZeros(QString::number(header.ManifestNumber), 4) + u".pdf"_s;
    // The C locale keeps English month names and the am/pm marker whatever the system locale is.
    data.PrintedAtText = QLocale::c().toString(printedAt, u"MMMM d, yyyy h:mm ap"_s);
    // With the billing address in use the city text stays empty and the address prints as "Same".
    if (login.UseBillingAddress) {
        data.ReturnAddressText = u"Same"_s;
    } else {
        data.ReturnAddressText = login.ShippingAddress;
        data.ReturnCityText
            = login.ShippingCity + u", "_s + login.ShippingState + u" "_s + login.ShippingZip;
    }
    return data;
}

ManifestListController::ManifestListController(
    ManifestStore &store, ManifestEditor &editor, Prompter &prompter, Context context)
    : m_store(store)
    , m_editor(editor)
    , m_prompter(prompter)
    , m_context(std::move(context))
{ }

// ---- Busy state ---------------------------------------------------------------------------

bool ManifestListController::busy() const
{
    // The controller counts as busy while its own step, a store call or an editor step runs, so no
    // action can start during any of them.
    return m_busy || m_store.busy() || m_editor.busy();
}

void ManifestListController::setBusy(bool busy)
{
    // busyChanged is emitted only on a real change, so a repeated finish() sends no signal.
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

bool ManifestListController::start()
{
    // start() is the only place that sets the busy flag. An action that gets false here must
    // return without calling finish().
    if (busy())
        return false;
    setBusy(true);
    return true;
}

void ManifestListController::finish()
{
    setBusy(false);
}

void ManifestListController::failed(const QString &serverText)
{
    m_prompter.warning(texts::hostFailed(serverText));
    finish();
}

// ---- The list -----------------------------------------------------------------------------

void ManifestListController::open()
{
    if (!start())
        return;
    // The prices are read once at open. A failure is only reported and the list is still read;
    // because m_pricesRead stays false, withPrices() asks the host again later.
    m_store.prices([this](Result<std::optional<manifests::PriceList>> prices) {
        if (prices.ok()) {
            m_prices = prices.value;
            m_pricesRead = true;
        } else {
            m_prompter.warning(texts::hostFailed(prices.text));
        }
        requery(0, [this] { finish(); });
    });
}

const ManifestHeaderRow *ManifestListController::current() const
{
    return m_current >= 0 && m_current < m_rows.size() ? &m_rows[m_current] : nullptr;
}

bool ManifestListController::editEnabled() const
{
    const ManifestHeaderRow *row = current();
    return row && row->inProcess();
}

bool ManifestListController::printEnabled() const
{
    const ManifestHeaderRow *row = current();
    return row && row->DateDeleted.isNull();
}

void ManifestListController::requery(int selectId, std::function<void()> then)
{
    // A failed read keeps the previous rows and current row, but listChanged is still emitted so
    // the views refresh.
    m_store.list(m_withCompleted, [this, selectId, then](Result<QList<ManifestHeaderRow>> list) {
        if (!list.ok()) {
            m_prompter.warning(texts::hostFailed(list.text));
            emit listChanged();
            return then ? then() : void();
        }
        m_rows = list.value;
        // The first row is current unless a row carries selectId. With several matches the last
        // one wins, and an empty list gives -1.
        m_current = m_rows.isEmpty() ? -1 : 0;
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].ManifestHeaderId == selectId)
                m_current = i;
        // Reading the documents emits listChanged and then runs the continuation, so the step ends
        // only after both reads.
        readListedDocuments(then);
    });
}

void ManifestListController::readListedDocuments(std::function<void()> then)
{
    const ManifestHeaderRow *row = current();
    // With an empty list the document grid keeps what it showed.
    if (!row) {
        emit listChanged();
        return then ? then() : void();
    }
    m_store.listedDocuments(
        row->ManifestHeaderId, [this, then](Result<QList<ManifestDocRow>> documents) {
            // A failed read keeps the documents shown before, even though the current row has
            // moved.
            if (documents.ok())
                m_listedDocuments = documents.value;
            else
                m_prompter.warning(texts::hostFailed(documents.text));
            emit listChanged();
            if (then)
                then();
        });
}

void ManifestListController::setCurrentRow(int row)
{
    // Picking the row already current, or one out of range, does nothing. While busy the click is
    // dropped and the view keeps the old row.
    if (row == m_current || row < 0 || row >= m_rows.size() || !start())
        return;
    m_current = row;
    readListedDocuments([this] { finish(); });
}

void ManifestListController::setShowCompleted(bool withCompleted)
{
    if (!start())
        return;
    m_withCompleted = withCompleted;
    const ManifestHeaderRow *row = current();
    // The current manifest's id is passed so that it stays selected after the filter changes, if
    // it is still listed.
    requery(row ? row->ManifestHeaderId : 0, [this] { finish(); });
}

void ManifestListController::withPrices(std::function<void(const manifests::PriceList &)> then)
{
    const auto go = [this, then] {
        // When no price list exists, the step that the caller started ends here and the
        // continuation never runs.
        if (!m_prices) {
            m_prompter.information(texts::noPriceList());
            return finish();
        }
        then(*m_prices);
    };
    if (m_pricesRead)
        return go();
    // m_pricesRead is set even when the host has no price list, so that answer is kept and not
    // asked for again.
    m_store.prices([this, go](Result<std::optional<manifests::PriceList>> prices) {
        if (!prices.ok())
            return failed(prices.text);
        m_prices = prices.value;
        m_pricesRead = true;
        go();
    });
}

// ---- Add, Edit, Delete --------------------------------------------------------------------

void ManifestListController::add()
{
    // Busy and input mode are checked before the question so that no question appears when nothing
    // could run; start() checks busy again after the modal answer.
    if (m_inInput || busy() || !m_prompter.askYesNo(texts::addQuestion()) || !start())
        return;
    withPrices([this](const manifests::PriceList &prices) {
        m_store.freeOffer([this, prices](Result<manifests::FreeOfferHolder> offer) {
            if (!offer.ok())
                return failed(offer.text);
            // A new manifest may offer the free offer only while no manifest has taken it.
            const bool freeOfferEnabled = !offer.value.taken;
            m_store.create(prices, [this, freeOfferEnabled](Result<ManifestHeaderRow> header) {
                if (!header.ok())
                    return failed(header.text);
                enterInput(header.value, freeOfferEnabled, false);
            });
        });
    });
}

void ManifestListController::edit()
{
    // editEnabled() also guarantees that current() is not null on the next line.
    if (m_inInput || !editEnabled() || !start())
        return;
    const int id = current()->ManifestHeaderId;
    withPrices([this, id](const manifests::PriceList &) {
        m_store.freeOffer([this, id](Result<manifests::FreeOfferHolder> offer) {
            if (!offer.ok())
                return failed(offer.text);
            // The offer stays available when this very manifest holds it, so editing it does not
            // lose its own offer.
            const bool freeOfferEnabled = !offer.value.taken || offer.value.ManifestHeaderId == id;
            m_store.openHeader(id, [this, freeOfferEnabled](Result<ManifestHeaderRow> header) {
                if (!header.ok())
                    return failed(header.text);
                // The list row may be older than the header: a second client moved it on.
                if (!header.value.inProcess())
                    return stale(header.value.ManifestNumber);
                enterInput(header.value, freeOfferEnabled, true);
            });
        });
    });
}

void ManifestListController::enterInput(
    const ManifestHeaderRow &header, bool freeOfferEnabled, bool priceCheck)
{
    // m_inInput is set only after the documents are read, so a failed read leaves the list tab as
    // it was.
    m_store.documents(header.ManifestHeaderId,
        [this, header, freeOfferEnabled, priceCheck](Result<QList<ManifestDocRow>> documents) {
            if (!documents.ok())
                return failed(documents.text);
            m_editor.begin(header, documents.value, freeOfferEnabled);
            m_inInput = true;
            emit inputStarted();
            // m_prices holds a value here, because both add() and edit() reach this point only
            // through withPrices(), which stops when no list exists.
            const manifests::PriceList &prices = *m_prices;
            // Only Edit checks prices, since Add creates its header with the current list. A
            // header never priced, or priced before the list's PriceDate, takes the new prices.
            if (priceCheck
                && (header.PricingDate.isNull() || header.PricingDate < prices.PriceDate)) {
                m_prompter.information(texts::pricesChanged());
                m_editor.takePrices(prices);
            }
            finish();
        });
}

void ManifestListController::stale(int manifestNumber)
{
    m_prompter.information(texts::notInProcess(manifestNumber));
    const ManifestHeaderRow *row = current();
    // The current manifest is selected again after the list is read anew.
    requery(row ? row->ManifestHeaderId : 0, [this] { finish(); });
}

void ManifestListController::deleteManifest()
{
    if (m_inInput || !editEnabled() || busy())
        return;
    // The row is copied because requery() replaces m_rows, which would leave a pointer into the
    // old list dangling inside the callback.
    const ManifestHeaderRow row = *current();
    if (!m_prompter.askYesNo(texts::deleteManifestQuestion(row.ManifestNumber)) || !start())
        return;
    m_store.deleteManifest(row.ManifestHeaderId, [this, row](Result<Write> write) {
        if (!write.ok())
            return failed(write.text);
        // A manifest that moved on elsewhere was not deleted; the user is told and the list is
        // read again in either case.
        if (write.value == Write::NotInProcess)
            m_prompter.information(texts::notInProcess(row.ManifestNumber));
        // When the deleted manifest is no longer listed, requery() falls back to the first row.
        requery(row.ManifestHeaderId, [this] { finish(); });
    });
}

// ---- Leaving input mode and closing -------------------------------------------------------

void ManifestListController::endInput(int selectId)
{
    // No start() here: endInput() runs inside a step already started, and requery's continuation
    // ends it.
    m_editor.end();
    m_inInput = false;
    emit inputEnded();
    requery(selectId, [this] { finish(); });
}

bool ManifestListController::headerRefused()
{
    // The host refuses a NUL with its own words; a tab or line break would shift printed lines.
    if (!m_inInput || !HasControlCharacter(m_editor.header().CompletedBy))
        return false;
    m_prompter.information(texts::controlCharacters(u"Completed By"_s));
    emit completedByRefused();
    return true;
}

void ManifestListController::leaveInput()
{
    if (!m_inInput)
        return;
    if (busy() || headerRefused() || !start()) {
        // inputKept tells the window to stay on the input tab, whether the controller is busy or
        // the text was refused.
        emit inputKept();
        return;
    }
    // The header is copied before posting because end() in endInput() may drop what header()
    // refers to.
    const ManifestHeaderRow header = m_editor.header();
    m_editor.post([this, header](Result<Write> posted) {
        if (!posted.ok()) {
            emit inputKept();
            return failed(posted.text);
        }
        if (posted.value == Write::NotInProcess)
            m_prompter.information(texts::notInProcess(header.ManifestNumber));
        endInput(header.ManifestHeaderId);
    });
}

void ManifestListController::prepareClose(std::function<void(bool)> done)
{
    // start() is called even for a plain close, so that a running step blocks it; it is ended
    // right away when there is nothing to post.
    if (busy() || headerRefused() || !start())
        return done(false);
    if (!m_inInput) {
        finish();
        return done(true);
    }
    const ManifestHeaderRow header = m_editor.header();
    m_editor.post([this, header, done](Result<Write> posted) {
        if (!posted.ok()) {
            failed(posted.text);
            return done(false);
        }
        // Edits of a manifest no longer in process can never be written: say so and close.
        if (posted.value == Write::NotInProcess)
            m_prompter.information(texts::notInProcess(header.ManifestNumber));
        m_editor.end();
        m_inInput = false;
        finish();
        done(true);
    });
}

// ---- Printing and Finalize ----------------------------------------------------------------

void ManifestListController::runReport(ManifestHeaderRow header, QList<ManifestDocRow> documents,
    QString completedText, bool finalizing, std::function<void(bool ran)> then)
{
    // The lambda copies its arguments, so the data stays valid while the company info is read. A
    // failed read ends the step through failed() and does not call then.
    m_store.companyInfo([=, this](Result<manifests::CompanyInfo> company) {
        if (!company.ok())
            return failed(company.text);
        // Without a logged-in record the return address stays empty.
        static const LoginRecord noLogin;
        ManifestPrintData data
            = printContext(header, m_context.login ? *m_context.login : noLogin, m_context.clock());
        data.documents = documents;
        data.company = company.value;
        data.CompletedText = completedText;
        data.ManifestFinalizing = finalizing;
        data.ManifestLogo = m_context.logo;
        const Result<ReportEnd> end = m_context.report(data);
        // The report's own message is shown and the caller decides how to end the step. A
        // cancelled output dialog still counts as a successful run.
        if (!end.ok()) {
            m_prompter.warning(end.text);
            return then(false);
        }
        then(true);
    });
}

void ManifestListController::printFromList()
{
    if (m_inInput || !printEnabled() || !start())
        return;
    const int id = current()->ManifestHeaderId;
    // The header is read from the host rather than taken from the list row, so the print shows the
    // stored completion stamp and totals.
    m_store.openHeader(id, [this, id](Result<ManifestHeaderRow> header) {
        if (!header.ok())
            return failed(header.text);
        m_store.documents(
            id, [this, header = header.value](Result<QList<ManifestDocRow>> documents) {
                if (!documents.ok())
                    return failed(documents.text);
                runReport(header, documents.value, dateTimeText(header.DateCustomerCompleted),
                    false, [this](bool) { finish(); });
            });
    });
}

void ManifestListController::printWorksheet()
{
    // The worksheet prints the editor's unposted state, with no completion text and not as a
    // finalizing run.
    if (!m_inInput || !start())
        return;
    runReport(
        m_editor.header(), m_editor.documents(), QString(), false, [this](bool) { finish(); });
}

void ManifestListController::finalize()
{
    if (!m_inInput || busy() || headerRefused() || !m_prompter.askYesNo(texts::finalizeQuestion())
        || !start())
        return;
    // Posted first, so a manifest completed elsewhere stops here, before anything prints.
    m_editor.post([this](Result<Write> posted) {
        // The header is read after the post, so it carries whatever the post stored.
        const ManifestHeaderRow header = m_editor.header();
        if (!posted.ok())
            return failed(posted.text);
        if (posted.value == Write::NotInProcess) {
            m_prompter.information(texts::notInProcess(header.ManifestNumber));
            // A manifest completed elsewhere ends input mode and reloads the list without
            // printing.
            return endInput(header.ManifestHeaderId);
        }
        m_store.serverDate([this, header](Result<QDateTime> now) {
            if (!now.ok())
                return failed(now.text);
            // Whole minutes, so the stored stamp is the one the copies print.
            QDateTime completed = now.value;
            // Seconds and milliseconds are dropped, so 14:05:37 becomes 14:05:00 in both the
            // printed copies and the stored stamp.
            completed.setTime(QTime(completed.time().hour(), completed.time().minute()));
            runReport(header, m_editor.documents(), dateTimeText(completed), true,
                [this, header, completed](bool ran) {
                    // A failed output stops here; a cancelled output dialog still completes.
                    if (!ran)
                        return finish();
                    // The stamp is written only after the report ran, so a failed print leaves the
                    // manifest in process and input mode open.
                    stamp(header, completed);
                });
        });
    });
}

void ManifestListController::stamp(const ManifestHeaderRow &header, const QDateTime &completed)
{
    m_store.stampCompleted(header.ManifestHeaderId, completed, [this, header](Result<Write> w) {
        if (!w.ok())
            return failed(w.text);
        // When another client completed the manifest between the post and the stamp, input mode
        // ends as in the stale case.
        if (w.value == Write::NotInProcess) {
            m_prompter.information(texts::notInProcess(header.ManifestNumber));
            return endInput(header.ManifestHeaderId);
        }
        m_prompter.information(texts::manifestCompleted(header.ManifestNumber));
        // Input mode ends here without requery(), because closeRequested closes the window.
        m_editor.end();
        m_inInput = false;
        finish();
        emit closeRequested();
    });
}

} // namespace vellix::manifest
