/*
 * Fetches the current page's OCR text through the session's backend and shows it in a modal
 * dialog. While the fetch runs, the session's job is Text and the wait cursor shows. The answer is
 * a dialog of lines, a "not available" message, or the textNotFound signal. The dialog opens at
 * the stored place, which is updated to where it was when closed.
 */
#include "query/OcrTextController.h"

#include "platform/ui/Prompter.h"
#include "query/OcrTextDialog.h"
#include "query/QuerySession.h"
#include "query/QueryTexts.h"
#include "query/ResultGridsPane.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace vellix::query {

OcrTextController::OcrTextController(QuerySession &session, ResultGridsPane &grids, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_grids(grids)
    , m_window(window)
{ }

void OcrTextController::sbTextClick()
{
    // Nothing starts while the session runs another job.
    if (m_session.isBusy())
        return;
    const int pageRow = m_grids.currentPageRow();
    if (!m_session.results.isOpen() || m_session.results.shownPages().isEmpty() || pageRow < 0) {
        m_session.prompter.information(texts::noDocumentsSelected());
        return;
    }
    const PageResultRow &page = m_session.results.page(pageRow);
    m_session.job = QueryJob::Text;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_session.backend->fetchPageText(
        {page.DocTextId, page.TiffName}, [this](Result<PageText> text) {
            // The job and cursor are reset before any outcome, including a failed fetch.
            m_session.job = QueryJob::None;
            QApplication::restoreOverrideCursor();
            if (!text) {
                m_session.prompter.warning(text.text);
                return;
            }
            if (text.value.found == PageText::Found::Lines)
                showTextDialog(text.value.lines);
            else if (text.value.found == PageText::Found::NoText)
                m_session.prompter.information(texts::ocrTextNotAvailable());
            else
                emit textNotFound();
        });
}

void OcrTextController::showTextDialog(const QStringList &lines)
{
    OcrTextDialog dialog(lines, m_window);
    dialog.setGeometry(m_editorNow.left, m_editorNow.top, m_editorNow.width, m_editorNow.height);
    // exec blocks until the dialog closes, so textDialog() is non-null only while it is open.
    m_textDialog = &dialog;
    dialog.exec();
    m_textDialog = nullptr;
    const QRect closed = dialog.geometry();
    // The closing geometry is stored for the next opening and for the settings file.
    m_editorNow = {closed.y(), closed.x(), closed.height(), closed.width()};
}

} // namespace vellix::query
