#pragma once

namespace vellix {

/// The at-beginning and at-end flags of a result set, kept by its moves. Opening and a move to
/// the first row set at-beginning; a move to the last row sets at-end; a step clears both and,
/// when it is refused, sets the flag of its end; any other move to another row clears both. An
/// empty set is at both ends.
class EndFlags
{
public:
    bool atBeginning() const { return m_bof; }
    bool atEnd() const { return m_eof; }

    void opened(bool empty) { movedFirst(empty); }
    void closed() { m_bof = m_eof = true; }
    void movedFirst(bool empty)
    {
        m_bof = true;
        m_eof = empty;
    }
    void movedLast(bool empty)
    {
        m_eof = true;
        m_bof = empty;
    }
    /// A step forward or back; refused when there was no row to step to.
    void stepped(bool forward, bool refused)
    {
        m_bof = !forward && refused;
        m_eof = forward && refused;
    }
    void moved() { m_bof = m_eof = false; }

private:
    bool m_bof = true;
    bool m_eof = true;
};

/// A current row among count rows with the end flags, for results that a view shows while the
/// rows live elsewhere (the row is a position, -1 when there is none).
class RowCursor
{
public:
    void open(int count)
    {
        m_count = count < 0 ? 0 : count;
        m_row = m_count > 0 ? 0 : -1;
        m_flags.opened(m_count == 0);
    }
    void close() { open(0); }

    int count() const { return m_count; }
    int row() const { return m_row; }
    bool atBeginning() const { return m_flags.atBeginning(); }
    bool atEnd() const { return m_flags.atEnd(); }

    bool first()
    {
        m_row = m_count > 0 ? 0 : -1;
        m_flags.movedFirst(m_count == 0);
        return m_row >= 0;
    }
    bool last()
    {
        m_row = m_count - 1;
        m_flags.movedLast(m_count == 0);
        return m_row >= 0;
    }
    /// False, with the at-end flag set, at the last row.
    bool next() { return step(1); }
    /// False, with the at-beginning flag set, at the first row.
    bool prior() { return step(-1); }
    /// A move by other means (a click in a grid); staying on the current row is no move.
    bool moveTo(int row)
    {
        if (row < 0 || row >= m_count)
            return false;
        if (row != m_row) {
            m_row = row;
            m_flags.moved();
        }
        return true;
    }

private:
    bool step(int by)
    {
        const int to = m_row + by;
        const bool refused = m_count == 0 || to < 0 || to >= m_count;
        if (!refused)
            m_row = to;
        m_flags.stepped(by > 0, refused);
        if (m_count == 0)
            m_flags.closed();
        return !refused;
    }

    int m_count = 0;
    int m_row = -1;
    EndFlags m_flags;
};

} // namespace vellix
