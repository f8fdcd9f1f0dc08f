/*
 * Runs a search from the criteria into the document and page grids, and resets the window.
 * bSearchClick checks the criteria, marks a Search job, blanks the views and asks the backend for
 * documents. searchDocumentsFound then asks for the pages and opens the results only when
 * documents came back. searchEnd re-enables the grids and makes the first document current, while
 * failJob ends whichever job failed with a warning. Every path out of bSearchClick except the busy
 * beep ends with searchEnded.
 */
#include "query/QueryWindowBase.h"

#include "common/TypedText.h"
#include "data/LoginState.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Prompter.h"
#include "query/LookupFill.h"
#include "query/QueryTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace vellix::query {

void QueryWindowBase::bSearchClick()
{
    if (isBusy()) {
        // The running search or load ends first; a second one would race it for the grids.
        QApplication::beep();
        return;
    }
    const ChoiceRow &choice = m_search->choice();
    if (!hasSearchCriteria(choice, m_search->words())) {
        m_prompter.information(texts::noCriteria());
        emit m_session.searchEnded();
        return;
    }
    // The index boxes offer stored values only; the words are typed, and the host would answer
    // a NUL in its own words.
    if (HasControlCharacter(m_search->words())) {
        m_prompter.information(texts::searchWordsRefused());
        m_search->focusWords();
        emit m_session.searchEnded();
        return;
    }
    // keepLastPage is cleared so a Last request from the previous results does not reach the first
    // strip build of the new ones.
    m_session.job = QueryJob::Search;
    m_session.keepLastPage = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_grids->showProgress(texts::buildingQuery());
    // Pending timers stop before the results close, so no tick loads a row from results that are
    // being replaced.
    m_session.Timer1.stop();
    m_session.Timer2.stop();
    m_grids->setGridsEnabled(false);
    m_grids->closeResults();
    blankViews();
    // SearchWords is set from the built criteria before any request goes out, while the request
    // itself carries the words as typed.
    SearchWords = makeSearchCriteria(choice, m_search->words()).terms;
    const SearchRequest request {choice, m_search->words()};
    m_grids->showProgress(texts::retrievingDocuments());
    // The request is captured by value so the page query that follows uses the same criteria.
    m_session.backend->findDocuments(
        request, [this, request](Result<QList<DocumentRow>> documents) {
            if (!documents) {
                failJob(documents.text);
                return;
            }
            searchDocumentsFound(request, std::move(documents.value));
        });
}

void QueryWindowBase::searchDocumentsFound(
    const SearchRequest &request, QList<DocumentRow> documents)
{
    // Counted as returned, before the documents without pages are hidden.
    if (documents.size() > texts::kDocumentNotice)
        m_prompter.information(texts::tooManyDocuments());
    m_grids->showProgress(texts::retrievingPages());
    // The documents move into the page callback and are opened with the pages only when non-empty.
    // An empty document list leaves the results closed even if pages came back.
    m_session.backend->findPages(request,
        [this, documents = std::move(documents)](Result<QList<PageResultRow>> pages) mutable {
            if (!pages) {
                failJob(pages.text);
                return;
            }
            const bool found = !documents.isEmpty();
            if (found)
                m_session.results.open(std::move(documents), std::move(pages.value));
            searchEnd(found);
        });
}

void QueryWindowBase::searchEnd(bool found)
{
    m_grids->reload();
    m_grids->setGridsEnabled(true);
    // The local grids, their handlers attached, wait for the first page load to enable them.
    if (m_session.edition == Edition::Local && found) {
        m_grids->documentGrid()->setEnabled(false);
        m_grids->pageGrid()->setEnabled(false);
    }
    m_grids->hideProgress();
    m_session.job = QueryJob::None;
    QApplication::restoreOverrideCursor();
    if (!found) {
        m_prompter.information(texts::noRecordsFound());
        m_grids->closeResults();
        emit m_session.searchEnded();
        return;
    }
    shownDocumentId = -1;
    searchFound();
    // The first document row is made current only when one is shown. The row handler is then run
    // directly so the page grid follows it.
    if (!m_session.results.shownDocuments().isEmpty())
        m_grids->documentGrid()->setCurrentIndex(m_grids->documentModel().index(0, 1));
    m_grids->wwDBGrid1RowChanged();
    emit m_session.searchEnded();
}

void QueryWindowBase::failJob(const QString &text)
{
    // The job is read before it is cleared so the matching ended signal goes out; a failing job of
    // another kind emits none.
    const QueryJob job = m_session.job;
    m_session.job = QueryJob::None;
    m_grids->hideProgress();
    navPanel1->hideFeedBack();
    m_grids->setGridsEnabled(true);
    QApplication::restoreOverrideCursor();
    m_prompter.warning(text);
    if (job == QueryJob::Search)
        emit m_session.searchEnded();
    else if (job == QueryJob::Load)
        emit m_session.loadEnded();
}

void QueryWindowBase::bResetClick()
{
    if (isBusy())
        return;
    blankViews();
    m_navigation->setPageLabelsVisible(false);
    m_session.Timer1.stop();
    m_session.Timer2.stop();
    // Detached before the results close, so the closing grids start no load.
    m_handlersAttached = false;
    m_grids->closeResults();
    m_search->clearWords();
    m_search->fillAllLists();
    m_navigation->setNavigationEnabled(false);
    resetDone();
    m_search->focusDrawer();
}

} // namespace vellix::query
