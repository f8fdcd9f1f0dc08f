#pragma once

#include "data/SelectedPages.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/OutputPages.h"

#include <QString>

#include <span>

#include <functional>

class QTableView;
class QWidget;

namespace vellix {
class Prompter;
struct LoginState;
} // namespace vellix

namespace vellix::query {

// One column an output window's grid shows: field, caption, width in characters.
struct GridColumn
{
    const char *field;
    QString caption;
    int chars;
};

// Shows the list in the grid, read-only, a row at a time: only the given columns, in their
// order, with their captions and widths.
void showSelectedColumns(
    QTableView *grid, SelectedPagesModel &model, std::span<const GridColumn> columns);

// The thumbnail of a list row: the page drawn under the row's document and page number, or,
// for a page that could not be had (page null or failed), a blank one naming why.
ui::ThumbnailStrip::Item pageThumbnail(const SelectedPageRow &row, const PageBytes *page);

// The folder an output window writes to: the program folder while it is writable, else the
// folder picked earlier, else one the user picks after question (OK/Cancel) through browse,
// remembered in the session record. Empty, after refusal is shown, when there is none.
QString writableOutputFolder(LoginState &state, Prompter &prompter, const QString &question,
    const QString &refusal, const std::function<QString(const QString &start)> &browse);

} // namespace vellix::query
