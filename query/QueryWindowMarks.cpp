#include "query/QueryWindowBase.h"

#include "platform/archive/PageArchive.h"
#include "platform/ui/PageView.h"
#include "query/QueryTexts.h"
#include "query/SearchMarks.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace vellix::query {

bool QueryWindowBase::highlightWanted() const
{
    return HighlightSearchWords1->isChecked() && !m_search->words().trimmed().isEmpty();
}

void QueryWindowBase::clearSearchMarks()
{
    // A load never marks with the lists of the page before it.
    m_positionsLoaded = false;
    m_markX.clear();
    m_markY.clear();
    m_markLines.clear();
    m_marks.clear();
    for (ui::PageView *view : {ImageEnView1, ImageEnView2})
        view->setOverlay({});
}

void QueryWindowBase::readCharacterPositions(int pageRow, std::function<void()> then)
{
    const PageResultRow &page = m_session.results.page(pageRow);
    const PageTextRequest textRequest {page.DocTextId, page.TiffName};
    m_session.backend->fetchCharPositions(page.DocTextId,
        [this, textRequest, then = std::move(then)](Result<std::optional<QByteArray>> archive) {
            // No row, a store error, a wrong password or lists that are not numbers: the page
            // shows without marks and nothing is said.
            std::optional<archive::CharPositions> positions;
            if (archive.ok() && archive.value)
                positions = readCharPositions(*archive.value, m_session.passwords());
            if (positions) {
                m_markX = std::move(positions->x);
                m_markY = std::move(positions->y);
            }
            // Online the text is read only for a page with positions; the local window always
            // reads it.
            if (!positions && m_session.edition == Edition::Online) {
                then();
                return;
            }
            m_session.backend->fetchPageText(
                textRequest, [this, found = positions.has_value(), then](Result<PageText> text) {
                    if (text.ok() && text.value.found == PageText::Found::Lines)
                        m_markLines = text.value.lines;
                    m_positionsLoaded = found;
                    then();
                });
        });
}

void QueryWindowBase::markSearchWords()
{
    if (!m_positionsLoaded || !highlightWanted())
        return;
    navPanel1->showFeedBack(texts::highlightingSearchWords());
    // Marks are painted over the page, which stays as it was: no colour change, no growth.
    m_marks = clipMarks(searchMarks(m_markX, m_markY, m_markLines, m_session.SearchWords),
        ImageEnView1->image().size());
    if (m_marks.isEmpty())
        return;
    for (ui::PageView *view : {ImageEnView1, ImageEnView2}) {
        view->setOverlay([this, view](QPainter &painter) {
            paintMarks(painter, m_marks, view->image().size());
        });
    }
}

} // namespace vellix::query
