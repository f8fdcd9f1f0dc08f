#pragma once

#include "data/RowSet.h"

namespace vellix {

/// How the page set finds its current row again after the selection was copied.
enum class PageRestore {
    ByPageNumber, ///< the online set: the first shown row with the remembered page number
    ByRowNumber, ///< the local set: the remembered row number
};

namespace detail {

/// Sets a flag for a scope and clears it on every exit, exceptions included.
class FlagScope
{
public:
    explicit FlagScope(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

template<class Row>
class ControlsScope
{
public:
    explicit ControlsScope(RowSet<Row> &set)
        : m_set(set)
    {
        m_set.disableControls();
    }
    ~ControlsScope() { m_set.enableControls(); }
    ControlsScope(const ControlsScope &) = delete;
    ControlsScope &operator=(const ControlsScope &) = delete;

private:
    RowSet<Row> &m_set;
};

} // namespace detail

/// Copies the current document's Selected flag to each of its page rows. The page set's filter
/// must follow the current document. Returns false, changing nothing, while the page set is
/// closed. `selectionUpdating` is true during the copy and false again on every exit.
template<class DocRow, class PageRow>
bool propagateSelection(
    RowSet<DocRow> &documents, RowSet<PageRow> &pages, bool &selectionUpdating, PageRestore restore)
{
    if (!pages.isOpen())
        return false;
    detail::FlagScope updating(selectionUpdating);
    if (documents.state() != RowSet<DocRow>::State::Browse)
        documents.post();

    const bool hadCurrent = pages.hasCurrent() && !pages.isEmpty();
    const int rememberedPage = hadCurrent ? pages.current().PageNumber : 0;
    const int rememberedRow = pages.recNo();

    pages.setFiltered(false);
    pages.first();
    pages.setFiltered(true);
    pages.first();
    {
        detail::ControlsScope<PageRow> detached(pages);
        const bool selected = documents.current().Selected;
        for (pages.first(); !pages.eof(); pages.next()) {
            pages.edit().Selected = selected;
            pages.post();
        }
        if (restore == PageRestore::ByPageNumber) {
            for (pages.first(); !pages.eof(); pages.next()) {
                if (hadCurrent && pages.current().PageNumber == rememberedPage)
                    break;
            }
        } else if (rememberedRow > 0) {
            pages.setRecNo(rememberedRow);
        }
    }
    return true;
}

} // namespace vellix
