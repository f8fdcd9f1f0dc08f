/*
 * Decides which pages an output takes, and collects the selected pages of the shown results into
 * rows that combine document and page fields.
 */
#include "query/SelectedGathering.h"

#include "platform/ui/Prompter.h"
#include "query/QueryTexts.h"

namespace vellix::query {

// E-mail always takes every selected page without asking. An online full page takes the current
// page. Otherwise a No to the first question leads to the second, and a No to both gives None.
PageChoice choosePages(OutputKind kind, bool onlineFullPage, Prompter &prompter)
{
    if (kind == OutputKind::EMail)
        return PageChoice::AllSelected;
    if (onlineFullPage)
        return PageChoice::CurrentPage;
    if (prompter.askYesNo(texts::includeAllSelected()))
        return PageChoice::AllSelected;
    return prompter.askYesNo(texts::includeCurrentOnly()) ? PageChoice::CurrentPage
                                                          : PageChoice::None;
}

SelectedPageRow selectedPageRow(const DocumentRow &document, const PageResultRow &page)
{
    // Filing and numbering fields come from the document; the image and text ids, page number and
    // tiff name come from the page.
    SelectedPageRow row;
    row.FileDrawer = document.FileDrawer;
    row.FileName = document.FileName;
    row.FileDocument = document.FileDocument;
    row.DocImageId = page.DocImageId;
    row.DocTextId = page.DocTextId;
    row.PageNumber = page.PageNumber;
    row.DocumentNumber = document.DocumentNumber;
    row.ManifestNumber = document.ManifestNumber;
    row.ManDocNum = document.ManDocNum;
    row.TiffName = page.TiffName;
    return row;
}

void addSelectedPages(const QueryResults &results, SelectedPageList &list)
{
    // Closed results add nothing.
    if (!results.isOpen())
        return;
    // Only shown documents are walked, in row order, with their pages in pagesOf order. Rows are
    // appended without clearing the list, so a second call adds the same pages again.
    for (int doc = 0; doc < results.shownDocuments().size(); ++doc) {
        for (const PageResultRow &page : results.pagesOf(doc)) {
            if (page.Selected)
                list.append(selectedPageRow(results.document(doc), page));
        }
    }
}

} // namespace vellix::query
