#pragma once

#include "data/SelectedPages.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/GridLayouts.h"
#include "query/OutputPages.h"
#include "query/OutputWindows.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <span>

#include <functional>

class QDialog;
class QSpinBox;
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
// order, with their captions; returns them as kept columns for their widths.
QList<KeptColumn> showSelectedColumns(
    QTableView *grid, SelectedPagesModel &model, std::span<const GridColumn> columns);

// The page's size in pixels of its higher resolution: a page scanned at unequal horizontal
// and vertical resolutions (a fax page) keeps its proportions on paper.
QSizeF evenedSize(const QImage &page);
// The page resampled, with filtering, to the size evenedSize() gives; unchanged when its
// resolutions are equal or unknown.
QImage evenedPage(const QImage &page);

// The thumbnail of a list row: the page drawn under the row's document and page number, or,
// for a page that could not be had (page null or failed), a blank one naming why.
ui::ThumbnailStrip::Item pageThumbnail(const SelectedPageRow &row, const PageBytes *page);

// Registers a window class for both editions: each run shows a fresh window modally, made
// from the list, the pages, the edition and its standard dialogs.
template<typename Window>
void installOutputWindow(OutputKind kind)
{
    for (Edition edition : {Edition::Online, Edition::Local}) {
        OutputWindows::install(kind, edition,
            [edition](SelectedPageList &list, const OutputPages &pages, QWidget *owner) {
                Window window(list, pages, edition, {}, owner);
                window.exec();
            });
    }
}

// Gives an output window its caption, frame (system menu, maximise, no minimise) and help
// context (0: none), scales it and its font by scalePercent from its design size and centres
// it on its screen's work area.
void placeOutputWindow(
    QDialog *window, const QString &caption, int helpContext, QSize design, int scalePercent);

// Keeps an output window's grid, thumbnails, zoom and column boxes in step: the grid's row and
// the current thumbnail follow each other; the zoom sizes the thumbnails from the design size
// (a value outside the box's range changes nothing); the columns set the thumbnails per row.
// The keyboard moves through the pages in the grid only.
class PageListLink : public QObject
{
public:
    PageListLink(QTableView *grid, ui::ThumbnailStrip *strip, QSpinBox *zoom, QSpinBox *columns,
        QSize designThumbnail, QObject *parent);

    // One thumbnail per row, in order, then the grid's first row current.
    void fill(const QList<SelectedPageRow> &rows, const QList<PageBytes> &pages);
    void zoomChanged(int value);

protected:
    // The strip follows the grid: keys pressed in it do nothing but move the focus on.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rowChanged();
    void scrollToThumbnail(int index);

    QTableView *m_grid;
    ui::ThumbnailStrip *m_strip;
    QSpinBox *m_zoom;
    QSize m_design;
    bool m_following = false; // a thumbnail and the grid row follow each other
};

// The folder an output window writes to: the program folder while it is writable, else the
// folder picked earlier, else one the user picks after question (OK/Cancel) through browse,
// remembered in the session record. Empty, after refusal is shown, when there is none.
QString writableOutputFolder(LoginState &state, Prompter &prompter, const QString &question,
    const QString &refusal, const std::function<QString(const QString &start)> &browse);

} // namespace vellix::query
