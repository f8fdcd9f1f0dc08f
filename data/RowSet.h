#pragma once

#include "data/RowCursor.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vellix {

/// An in-memory result set read completely from the host: rows, a current row, an optional
/// row filter, and the edit/post cycle that the windows' grids drive. Rows never go back to
/// the host; posting only ends the edit (and runs the before-post hook).
template<class Row>
class RowSet
{
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Filter = std::function<bool(const Row &)>;
    using Hook = std::function<void(Row &)>;
    using Notify = std::function<void()>;

    void open(std::vector<Row> rows)
    {
        m_rows = std::move(rows);
        m_state = State::Browse;
        m_editBackup.reset();
        first();
    }

    void close()
    {
        m_rows.clear();
        m_state = State::Inactive;
        m_editBackup.reset();
        m_current = -1;
        m_ends.closed();
    }

    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    /// Called whenever the current row changes, unless controls are disabled.
    void setOnCurrentChanged(Notify notify) { m_onCurrentChanged = std::move(notify); }
    /// Runs before a row is posted; may throw to refuse the post (the row stays in edit).
    void setBeforePost(Hook hook) { m_beforePost = std::move(hook); }

    void setFilter(Filter filter) { m_filter = std::move(filter); }
    /// Switching the filter keeps the current row only when it is still shown.
    void setFiltered(bool on)
    {
        m_filtered = on;
        if (m_current >= 0 && !shown(m_current))
            first();
    }
    bool filtered() const { return m_filtered; }

    /// Detaches the grids: moves are not announced until enableControls() balances it.
    void disableControls() { ++m_controlsDisabled; }
    void enableControls()
    {
        if (m_controlsDisabled > 0 && --m_controlsDisabled == 0)
            announce();
    }
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    bool first()
    {
        const bool found = moveTo(nextShown(0));
        m_ends.movedFirst(!found);
        return found;
    }
    bool last()
    {
        const bool found = moveTo(priorShown(static_cast<int>(m_rows.size()) - 1));
        m_ends.movedLast(!found);
        return found;
    }
    /// False at the last shown row, which stays current.
    bool next() { return step(nextShown(m_current + 1), true); }
    /// False at the first shown row, which stays current.
    bool prior() { return step(priorShown(m_current - 1), false); }
    /// At the end: the set is empty (as shown), last() ran or a next() was refused.
    bool eof() const { return m_ends.atEnd(); }
    /// At the beginning: the set is empty (as shown), was just opened, first() ran or a prior()
    /// was refused.
    bool bof() const { return m_ends.atBeginning(); }
    bool isEmpty() const { return shownCount() == 0; }

    int shownCount() const
    {
        int n = 0;
        for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
            n += shown(i) ? 1 : 0;
        return n;
    }

    /// 1-based position among the shown rows; 0 when there is no current row.
    int recNo() const
    {
        if (m_current < 0)
            return 0;
        int n = 0;
        for (int i = 0; i <= m_current; ++i)
            n += shown(i) ? 1 : 0;
        return n;
    }

    bool setRecNo(int recNo)
    {
        int n = 0;
        for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
            if (shown(i) && ++n == recNo)
                return moveTo(i);
        }
        return false;
    }

    bool hasCurrent() const { return m_current >= 0; }
    const Row &current() const
    {
        if (m_current < 0)
            throw std::logic_error("no current row");
        return m_rows[static_cast<size_t>(m_current)];
    }

    /// Puts the current row into edit and returns it for changing.
    Row &edit()
    {
        if (m_current < 0)
            throw std::logic_error("no current row to edit");
        if (m_state == State::Browse) {
            m_editBackup = m_rows[static_cast<size_t>(m_current)];
            m_state = State::Edit;
        }
        return m_rows[static_cast<size_t>(m_current)];
    }

    /// Adds a row at the end and makes it the current row, in insert state.
    Row &append(Row row = Row())
    {
        if (m_state == State::Inactive)
            throw std::logic_error("append to a closed set");
        post();
        m_rows.push_back(std::move(row));
        moveTo(static_cast<int>(m_rows.size()) - 1);
        m_state = State::Insert;
        return m_rows.back();
    }

    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    void post()
    {
        if (!isEditing())
            return;
        if (m_beforePost)
            m_beforePost(m_rows[static_cast<size_t>(m_current)]);
        m_state = State::Browse;
        m_editBackup.reset();
    }

    void cancel()
    {
        if (m_state == State::Insert) {
            m_rows.erase(m_rows.begin() + m_current);
            m_state = State::Browse;
            m_current = -1;
            last();
            return;
        }
        if (m_state != State::Edit)
            return;
        m_rows[static_cast<size_t>(m_current)] = *m_editBackup;
        m_editBackup.reset();
        m_state = State::Browse;
    }

    /// All rows, shown or not (sorting and the grids' models read them).
    const std::vector<Row> &rows() const { return m_rows; }
    std::vector<Row> &rows() { return m_rows; }

private:
    bool shown(int i) const
    {
        return !m_filtered || !m_filter || m_filter(m_rows[static_cast<size_t>(i)]);
    }
    int nextShown(int from) const
    {
        for (int i = qMax(from, 0); i < static_cast<int>(m_rows.size()); ++i) {
            if (shown(i))
                return i;
        }
        return -1;
    }
    int priorShown(int from) const
    {
        for (int i = qMin(from, static_cast<int>(m_rows.size()) - 1); i >= 0; --i) {
            if (shown(i))
                return i;
        }
        return -1;
    }
    bool step(int index, bool forward)
    {
        const bool refused = index < 0;
        if (!refused)
            moveTo(index);
        m_ends.stepped(forward, refused);
        if (isEmpty())
            m_ends.closed();
        return !refused;
    }
    bool moveTo(int index)
    {
        // Leaving a row in edit posts it, as a grid does.
        if (isEditing() && index != m_current)
            post();
        // Staying on the current row is no move.
        if (index != m_current)
            m_ends.moved();
        if (index < 0)
            m_ends.closed();
        const bool moved = index != m_current;
        m_current = index;
        if (moved)
            announce();
        return index >= 0;
    }
    void announce()
    {
        if (m_controlsDisabled == 0 && m_onCurrentChanged)
            m_onCurrentChanged();
    }

    std::vector<Row> m_rows;
    std::optional<Row> m_editBackup;
    Filter m_filter;
    Hook m_beforePost;
    Notify m_onCurrentChanged;
    State m_state = State::Inactive;
    int m_current = -1;
    int m_controlsDisabled = 0;
    bool m_filtered = false;
    EndFlags m_ends;
};

} // namespace vellix
