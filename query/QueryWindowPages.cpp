/*
 * Loads the page current in the grids into the image views and shows a page's OCR text. Timer2
 * builds a thumbnail strip first when the current document is not the one whose strip is shown,
 * and otherwise moves to the first page row and loads. Timer1 loads directly. LoadDocument marks a
 * Load job, blanks the views and disables the grids, and may read character positions first.
 * loadShownPage then gets the image from the cache or the backend, and showLoaded fills both views
 * and both navigation panels before loadEnd undoes the job's setup.
 */
#include "query/QueryWindowBase.h"

#include "data/LoginState.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Prompter.h"
#include "query/QueryTexts.h"
#include "ui/StatusBar.h"

#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::query {

void QueryWindowBase::Timer1Timer()
{
    // Stopped first so one row change loads once; LoadDocument starts it again itself while
    // another job runs.
    m_session.Timer1.stop();
    LoadDocument();
}

void QueryWindowBase::Timer2Timer()
{
    m_session.Timer2.stop();
    const int docRow = m_grids->currentDocumentRow();
    // Only a document other than the one whose strip is shown needs a new strip, and the strip
    // build ends by calling LoadDocument on its own.
    if (m_session.thumbnailsOn && docRow >= 0
        && m_session.results.document(docRow).ManifestDocsId != m_session.shownDocumentId) {
        if (isBusy())
            m_session.Timer2
                .start(); // the strip of the document current then is built after the job
        else
            LoadThumbNails(); // keeps the last page when the Last command asked for it
        return;
    }
    // The Last request matters only to a strip build, so it is dropped when this path loads
    // directly.
    m_session.keepLastPage = false;
    // With no page rows the load still runs, so the views are blanked and the job ends.
    if (m_session.results.shownPages().isEmpty()) {
        LoadDocument();
        return;
    }
    // Detached around the move to the first page row, so this row change does not itself start the
    // load that LoadDocument runs next.
    m_session.handlersAttached = false;
    wwDBGrid2->setCurrentIndex(m_pageModel->index(0, 1));
    m_session.handlersAttached = true;
    LoadDocument();
}

void QueryWindowBase::LoadDocument()
{
    if (isBusy()) {
        // A tick during a running job: the page current when the job ends is loaded then.
        m_session.Timer1.start();
        return;
    }
    // Rows are read before anything is blanked. If either is -1 there is nothing to show, and the
    // job ends right after the feedback and cursor are set.
    const int docRow = m_grids->currentDocumentRow();
    const int pageRow = m_grids->currentPageRow();
    m_session.job = QueryJob::Load;
    navPanel1->showFeedBack(texts::retrievingPositions());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    blankViews();
    navPanel1->setPageLabelsVisible(false);
    m_grids->setGridsEnabled(false);
    clearSearchMarks();
    if (docRow < 0 || pageRow < 0) {
        loadEnd();
        return;
    }
    // With highlighting wanted, the page's character positions are read first and the page loads
    // in their callback, so they are ready before the page is shown.
    if (highlightWanted()) {
        readCharacterPositions(
            pageRow, [this, docRow, pageRow] { loadShownPage(docRow, pageRow); });
        return;
    }
    loadShownPage(docRow, pageRow);
}

void QueryWindowBase::loadShownPage(int docRow, int pageRow)
{
    const DocumentRow &doc = m_session.results.document(docRow);
    const PageResultRow &page = m_session.results.page(pageRow);
    // The cache is built for each load from the folder settings. Its file check only chooses the
    // feedback text; loadPage decides where the image comes from.
    const PageCache cache(
        cacheFolder(), m_session.state.ProgramFolder, m_session.state.ProgramFolderWritable);
    const PageRequest request {
        {doc.ManifestNumber, doc.ManDocNum, page.PageNumber}, page.DocImageId, page.TiffName};
    navPanel1->showFeedBack(QFile::exists(cache.pathOf(request.key))
            ? texts::retrievingFromCache()
            : texts::retrievingFromDatabase());
    // In the callback a NotFound status is only informational and any other failure is a warning.
    // Both end with loadFinished(false) before loadEnd.
    loadPage(cache, *m_session.backend, request, m_session.passwords(),
        [this, docRow, pageRow](Result<ShownPage, PageStatus> shown) {
            if (!shown) {
                if (shown.status == PageStatus::NotFound)
                    m_session.prompter.information(shown.text);
                else
                    m_session.prompter.warning(shown.text);
                loadFinished(false);
                loadEnd();
                return;
            }
            // A non-empty notCached text goes to status bar panel 3, while the page is still
            // shown.
            if (!shown.value.notCached.isEmpty() && m_session.statusBar)
                m_session.statusBar->setPanelText(3, shown.value.notCached);
            showLoaded(shown.value.image, docRow, pageRow);
            loadFinished(true);
            loadEnd();
        });
}

void QueryWindowBase::showLoaded(const QImage &image, int docRow, int pageRow)
{
    const DocumentRow &doc = m_session.results.document(docRow);
    const PageResultRow &page = m_session.results.page(pageRow);
    ImageEnView1->setImage(image);
    // The same four values label both navigation panels.
    const std::array<QString, 4> values {
        doc.DocumentNumber, QString::number(page.PageNumber), doc.FileName, doc.FileDocument};
    navPanel1->setPageValues(values);
    navPanel2->setPageValues(values);
    m_navigation->setPageLabelsVisible(true);
    // The full-page tab decides which view is fitted to width and whose zoom is reported, as view
    // 2 or view 1.
    const bool full = PageControl1->currentWidget() == TabSheet2;
    ui::PageView *view = full ? ImageEnView2 : ImageEnView1;
    if (full)
        ImageEnView2->setImage(image);
    view->fitWidth();
    m_navigation->showZoom(full ? 2 : 1, qRound(view->zoom()));
    view->scrollToTopLeft();
    markSearchWords();
    ImageEnView2->setImage(ImageEnView1->image());
}

// Undoes LoadDocument's setup: grids back on, feedback hidden, job cleared and the one pushed wait
// cursor popped. loadEnded then tells listeners the Load job is over.
void QueryWindowBase::loadEnd()
{
    m_grids->setGridsEnabled(true);
    navPanel1->hideFeedBack();
    m_session.job = QueryJob::None;
    QApplication::restoreOverrideCursor();
    emit m_session.loadEnded();
}

void QueryWindowBase::sbTextClick()
{
    if (isBusy())
        return;
    const int pageRow = m_grids->currentPageRow();
    // A closed result set, an empty page list and a missing current page all get the same notice,
    // and no job starts.
    if (!m_session.results.isOpen() || m_session.results.shownPages().isEmpty() || pageRow < 0) {
        m_session.prompter.information(texts::noDocumentsSelected());
        return;
    }
    const PageResultRow &page = m_session.results.page(pageRow);
    m_session.job = QueryJob::Text;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The Text job keeps other commands out until the callback clears it. The cursor is restored
    // there before any message, so prompts do not appear under a wait cursor.
    m_session.backend->fetchPageText(
        {page.DocTextId, page.TiffName}, [this](Result<PageText> text) {
            m_session.job = QueryJob::None;
            QApplication::restoreOverrideCursor();
            if (!text) {
                m_session.prompter.warning(text.text);
                return;
            }
            // Three outcomes: lines are shown in the dialog, NoText gets a notice, and anything
            // else goes to textNotFound.
            if (text.value.found == PageText::Found::Lines)
                showTextDialog(text.value.lines);
            else if (text.value.found == PageText::Found::NoText)
                m_session.prompter.information(texts::ocrTextNotAvailable());
            else
                textNotFound();
        });
}

void QueryWindowBase::showTextDialog(const QStringList &lines)
{
    // The dialog is modal and lives on the stack, so m_textDialog points at it only while exec
    // runs.
    QDialog dialog(this,
        Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    dialog.setObjectName(u"OcrTextDialog"_s);
    dialog.setWindowTitle(texts::ocrTextCaption());
    auto *edit = new QPlainTextEdit(&dialog);
    edit->setObjectName(u"wwDBRichEdit1"_s);
    edit->setAccessibleName(u"OCR Text"_s);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    edit->setFont(font);
    edit->setPlainText(lines.join(u'\n'));
    (new QVBoxLayout(&dialog))->addWidget(edit);
    // m_editorNow keeps the editor geometry between openings. The geometry at close is stored back
    // so the next dialog opens where this one was left.
    dialog.setGeometry(m_editorNow.left, m_editorNow.top, m_editorNow.width, m_editorNow.height);
    m_textDialog = &dialog;
    dialog.exec();
    m_textDialog = nullptr;
    const QRect closed = dialog.geometry();
    m_editorNow = {closed.y(), closed.x(), closed.height(), closed.width()};
}

} // namespace vellix::query
