/*
 * Gives the batch window's panes one look: setupGrid and paintGridTitles style table views,
 * goToRow moves to a row and shows it, and boldLabel and column build small widgets. setupGrid
 * reads the header titles from the grid's model, so it must run after the model has been set.
 */
#include "scan/BatchWindowParts.h"

#include "ui/WindowLook.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace vellix::scan {

void setupGrid(QTableView *grid, const QList<int> &columnChars)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    // Rows twice the text's height; titles on two lines.
    const QFontMetrics text = grid->fontMetrics();
    // For example, a font 13 pixels high gives rows 30 pixels high.
    grid->verticalHeader()->setDefaultSectionSize(2 * text.height() + 4);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Each column as wide as its characters, and never narrower than its title.
    const QFontMetrics titles(grid->horizontalHeader()->font());
    const int charWidth = text.averageCharWidth();
    for (qsizetype c = 0; c < columnChars.size(); ++c) {
        // Worked case: 13 characters at an average width of 7 give 103; if the widest line of the
        // title measures 90, it needs 114, so the column is 114 wide. Each line of a two-line
        // title is measured on its own.
        int width = columnChars.at(c) * charWidth + 12;
        const QString title = grid->model()->headerData(int(c), Qt::Horizontal).toString();
        for (const QString &line : title.split(u'\n'))
            width = std::max(width, titles.horizontalAdvance(line) + 24);
        grid->setColumnWidth(int(c), width);
    }
}

void paintGridTitles(QTableView *grid)
{
    QPalette p = grid->horizontalHeader()->palette();
    p.setColor(QPalette::Button, ui::windowColour());
    grid->horizontalHeader()->setPalette(p);
}

bool goToRow(QAbstractItemView *view, int row)
{
    // A row of -1 or past the end leaves the view untouched.
    if (row < 0 || row >= view->model()->rowCount())
        return false;
    // Column 0 is enough because the grids select whole rows.
    const QModelIndex at = view->model()->index(row, 0);
    view->setCurrentIndex(at);
    view->scrollTo(at);
    return true;
}

QLabel *boldLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QWidget *column(QWidget *parent, const QList<QWidget *> &widgets, int stretchAt)
{
    auto *host = new QWidget(parent);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // The default stretchAt of -1 matches no index, so then no widget takes the spare room.
    for (qsizetype i = 0; i < widgets.size(); ++i)
        layout->addWidget(widgets.at(i), i == stretchAt ? 1 : 0);
    return host;
}

} // namespace vellix::scan
