/*
 * The online query window fills in the window base's hooks. Its first setup runs under a wait
 * cursor, and the lists are then filled only after the backend's prepare answers, and are filled
 * even when prepare fails. A successful search shows the Full Page tab at the zoom set in the
 * first navigation panel; a reset hides that tab and the page note. At the first showing, the
 * login's security level decides whether the notes switches are usable and whether the notes
 * window appears.
 */
#include "query/Query1.h"

#include "data/LoginState.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Prompter.h"
#include "query/QueryTexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace vellix::query {

TQuery::TQuery(Deps deps, QWidget *parent)
    : QueryWindowBase(std::move(deps), Edition::Online, parent)
{
    setObjectName(u"Query"_s);
    // The online window can never grow beyond the shared online maximum size.
    setMaximumSize(frame::OnlineMaximumSize);
    m_search->searchButton()->setDefault(true);
    // Making Search the default button lets Enter anywhere in the window start a search.
    m_search->searchButton()->setAutoDefault(true);
}

void TQuery::FormCreate()
{
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QueryWindowBase::FormCreate();
        // The wait cursor covers only the base's synchronous setup, not the backend's preparation
        // that follows.
        QApplication::restoreOverrideCursor();
    }
    // The host objects first: the lists and searches read DocNotes. The window stays usable
    // meanwhile (its answer may never come when the window closes first).
    backend().prepare([this](Result<> prepared) {
        // A failed prepare only warns; the lists are still filled, so the window keeps working
        // against whatever the store offers.
        if (!prepared)
            m_prompter.warning(prepared.text);
        fillAllLists();
    });
}

QString TQuery::cacheFolder() const
{
    return m_state.QueryCacheFolder;
}

void TQuery::searchFound()
{
    // The page view takes its zoom from the first navigation panel's zoom box whenever a search
    // finds results.
    ImageEnView1->setZoom(navPanel1->zoomBox()->value());
    showFullPageTab(true);
    setNavigationEnabled(true);
}

void TQuery::resetDone()
{
    showFullPageTab(false);
    showPageNote(false);
}

frame::StatusLine TQuery::activatedStatus() const
{
    return frame::onlineActivationStatus(m_state.LoginUserName);
}

void TQuery::firstShow()
{
    showFullPageTab(false);
    const frame::NotesRights rights
        = frame::notesRights(viewerKind(), m_state.SecurityLevel, m_state.ShowNotes);
    Notes1->setEnabled(rights.switchesEnabled);
    navPanel2->notesBox()->setEnabled(rights.switchesEnabled);
    Notes1->setChecked(rights.checked);
    m_notes->setVisible(rights.windowVisible);
    if (rights.windowToFront)
        m_notes->raise();
    m_search->focusDrawer();
}

} // namespace vellix::query
