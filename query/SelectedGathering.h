#pragma once

#include "data/SelectedPages.h"
#include "query/OutputWindows.h"
#include "query/QueryResultModels.h"

namespace vellix {
class Prompter;
}

namespace vellix::query {

/// Which pages a print or e-mail command hands on.
enum class PageChoice {
    None, ///< nothing: the user declined both questions
    CurrentPage, ///< the page the window shows
    AllSelected, ///< the walk over every shown document's selected pages
};

/// Asks what the command takes. E-mail takes every selected page; printing from the online
/// window's full-page tab the shown page; otherwise the user is asked (all selected pages, else
/// the current page alone, else nothing).
PageChoice choosePages(OutputKind kind, bool onlineFullPage, Prompter &prompter);

/// The list row of one page of a document.
SelectedPageRow selectedPageRow(const DocumentRow &document, const PageResultRow &page);

/// Appends every selected page of every document the document grid shows, in the grid's order
/// and, inside a document, in the page grid's order. Reads the results without moving them.
void addSelectedPages(const QueryResults &results, SelectedPageList &list);

} // namespace vellix::query
