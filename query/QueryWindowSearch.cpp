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

void QueryWindowBase::fillAllLists(std::function<void()> then)
{
    resetLists(m_cascade, *m_backend, [this, then](Result<> filled) {
        syncCombos();
        if (!filled)
            m_prompter.warning(filled.text);
        emit listsFilled();
        if (then)
            then();
    });
}

void QueryWindowBase::comboCloseUp(IndexLevel level, const QString &value)
{
    if (!value.isEmpty())
        m_cascade.choose(level, value);
    fillAfterCloseUp(m_cascade, level, *m_backend, [this](Result<> filled) {
        syncCombos();
        if (!filled)
            m_prompter.warning(filled.text);
        emit listsFilled();
    });
}

void QueryWindowBase::syncCombos()
{
    QComboBox *combos[3] = {lcDrawer, lcFile, lcDocument};
    for (IndexLevel level : kAllLevels) {
        QComboBox *combo = combos[int(level)];
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItem(QString());
        combo->addItems(m_cascade.list(level));
        combo->setCurrentIndex(qMax(0, combo->findText(choiceValue(m_cascade.choice(), level))));
    }
    m_choice = m_cascade.choice();
}

void QueryWindowBase::bSearchClick()
{
    if (isBusy()) {
        // The running search or load ends first; a second one would race it for the grids.
        QApplication::beep();
        return;
    }
    const ChoiceRow &choice = m_cascade.choice();
    if (!hasSearchCriteria(choice, dbTextSearch->text())) {
        m_prompter.information(texts::noCriteria());
        emit searchEnded();
        return;
    }
    // The index boxes offer stored values only; the words are typed, and the host would answer
    // a NUL in its own words.
    if (HasControlCharacter(dbTextSearch->text())) {
        m_prompter.information(texts::searchWordsRefused());
        dbTextSearch->setFocus();
        emit searchEnded();
        return;
    }
    m_job = Job::Search;
    m_keepLastPage = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Label12->setText(texts::buildingQuery());
    Label12->show();
    Timer1.stop();
    Timer2.stop();
    setGridsEnabled(false);
    closeResults();
    blankViews();
    SearchWords = makeSearchCriteria(choice, dbTextSearch->text()).terms;
    const SearchRequest request {choice, dbTextSearch->text()};
    Label12->setText(texts::retrievingDocuments());
    m_backend->findDocuments(request, [this, request](Result<QList<DocumentRow>> documents) {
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
    Label12->setText(texts::retrievingPages());
    m_backend->findPages(request,
        [this, documents = std::move(documents)](Result<QList<PageResultRow>> pages) mutable {
            if (!pages) {
                failJob(pages.text);
                return;
            }
            const bool found = !documents.isEmpty();
            if (found)
                m_results.open(std::move(documents), std::move(pages.value));
            searchEnd(found);
        });
}

void QueryWindowBase::searchEnd(bool found)
{
    m_docModel->reload();
    m_pageModel->reload();
    setGridsEnabled(true);
    // The local grids, their handlers attached, wait for the first page load to enable them.
    if (m_edition == Edition::Local && found) {
        wwDBGrid1->setEnabled(false);
        wwDBGrid2->setEnabled(false);
    }
    Label12->hide();
    m_job = Job::None;
    QApplication::restoreOverrideCursor();
    if (!found) {
        m_prompter.information(texts::noRecordsFound());
        closeResults();
        emit searchEnded();
        return;
    }
    shownDocumentId = -1;
    searchFound();
    if (!m_results.shownDocuments().isEmpty())
        wwDBGrid1->setCurrentIndex(m_docModel->index(0, 1));
    wwDBGrid1RowChanged();
    emit searchEnded();
}

void QueryWindowBase::failJob(const QString &text)
{
    const Job job = m_job;
    m_job = Job::None;
    Label12->hide();
    lFeedBack->hide();
    setGridsEnabled(true);
    QApplication::restoreOverrideCursor();
    m_prompter.warning(text);
    if (job == Job::Search)
        emit searchEnded();
    else if (job == Job::Load)
        emit loadEnded();
}

void QueryWindowBase::bResetClick()
{
    if (isBusy())
        return;
    blankViews();
    setPageLabelsVisible(false);
    Timer1.stop();
    Timer2.stop();
    m_handlersAttached = false;
    closeResults();
    dbTextSearch->clear();
    fillAllLists();
    setNavigationEnabled(false);
    resetDone();
    lcDrawer->setFocus();
}

void QueryWindowBase::wwDBGrid1TitleButtonClick(const QString &field)
{
    if (!m_results.isOpen() || isBusy())
        return;
    const int row = currentDocumentRow();
    if (!m_results.sortByColumn(field))
        return;
    const bool attached = m_handlersAttached;
    m_handlersAttached = false;
    m_docModel->reload();
    m_handlersAttached = attached;
    // Back to the remembered row number, which after a new sort is usually another document.
    if (row >= 0)
        wwDBGrid1->setCurrentIndex(m_docModel->index(row, 1));
}

void QueryWindowBase::wwDBGrid1RowChanged()
{
    if (!m_handlersAttached || !m_results.isOpen())
        return;
    m_results.showPagesOf(currentDocumentRow());
    m_handlersAttached = false;
    m_pageModel->reload();
    m_handlersAttached = true;
    if (!Timer2.isActive())
        Timer2.start();
}

void QueryWindowBase::wwDBGrid2RowChanged()
{
    if (!m_handlersAttached || !m_results.isOpen() || m_state.SelectionUpdating)
        return;
    if (!Timer1.isActive())
        Timer1.start();
}

} // namespace vellix::query
