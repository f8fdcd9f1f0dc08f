/*
 * Shared pieces of the output windows. They show chosen columns of the selected-pages list under
 * their own captions, resample page images to equal horizontal and vertical resolution, build
 * thumbnails from fetched page files and size and centre a window. PageListLink keeps the grid,
 * the thumbnail strip and the zoom and column boxes in step. A window fills the strip through fill
 * with its rows and loaded pages, and from then on the link reacts to selection, clicks and box
 * changes. writableOutputFolder picks the folder a window saves to and asks the user only when
 * neither remembered folder can be written.
 */
#include "query/OutputWindowParts.h"

#include "common/Utils.h"
#include "data/LoginState.h"
#include "platform/scankit/PageFile.h"
#include "platform/ui/Prompter.h"
#include "ui/WindowLook.h"

#include <QDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// The list's model with the grid's captions.
class CaptionedModel : public QIdentityProxyModel
{
public:
    CaptionedModel(std::span<const GridColumn> columns, QObject *parent)
        : QIdentityProxyModel(parent)
        , m_columns(columns.begin(), columns.end())
    { }
    // Only horizontal display headers change: the source gives the field name, which is looked up
    // among the columns, and a field with no column or any other role keeps the source's header.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString field = sourceModel()->headerData(section, orientation, role).toString();
            for (const GridColumn &column : m_columns) {
                if (field == QLatin1StringView(column.field))
                    return column.caption;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    std::vector<GridColumn> m_columns;
};

} // namespace

QList<KeptColumn> showSelectedColumns(
    QTableView *grid, SelectedPagesModel &model, std::span<const GridColumn> columns)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *captioned = new CaptionedModel(columns, grid);
    captioned->setSourceModel(&model);
    grid->setModel(captioned);
    const QStringList &fields = SelectedPagesModel::fields();
    // Every field is hidden first, so only the listed columns show.
    for (int column = 0; column < fields.size(); ++column)
        grid->setColumnHidden(column, true);
    QHeaderView *header = grid->horizontalHeader();
    QList<KeptColumn> kept;
    for (int i = 0; i < int(columns.size()); ++i) {
        const int column = int(fields.indexOf(QLatin1StringView(columns[i].field)));
        grid->setColumnHidden(column, false);
        // Moving each kept column to visual place i puts them in the given order, so the first
        // listed column ends up left-most whatever its field position.
        header->moveSection(header->visualIndex(column), i);
        kept << KeptColumn {QString::fromLatin1(columns[i].field), column, columns[i].chars};
    }
    return kept;
}

QSizeF evenedSize(const QImage &page)
{
    const double dpmX = page.dotsPerMeterX();
    const double dpmY = page.dotsPerMeterY();
    QSizeF size = page.size();
    // Resolutions a rounding apart (dots per metre from dots per inch) count as equal.
    if (dpmX <= 0 || dpmY <= 0 || std::abs(dpmX - dpmY) <= 1)
        return size;
    // The lower-resolution axis is stretched by the ratio: a 1728 × 1100 page at 7874 by 3937 dots
    // per metre keeps its width of 1728 and gets a height of 2200.
    if (dpmX > dpmY)
        size.setHeight(size.height() * dpmX / dpmY);
    else
        size.setWidth(size.width() * dpmY / dpmX);
    return size;
}

QImage evenedPage(const QImage &page)
{
    const QSize even = evenedSize(page).toSize();
    if (even == page.size())
        return page;
    // Gray first, so the filter averages the black and white dots instead of dropping them.
    const QImage source
        = page.depth() == 1 ? page.convertToFormat(QImage::Format_Grayscale8) : page;
    QImage evened = source.scaled(even, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The result carries the higher resolution on both axes, so evenedSize of it returns its own
    // size.
    const int dpm = std::max(page.dotsPerMeterX(), page.dotsPerMeterY());
    evened.setDotsPerMeterX(dpm);
    evened.setDotsPerMeterY(dpm);
    return evened;
}

ui::ThumbnailStrip::Item pageThumbnail(const SelectedPageRow &row, const PageBytes *page)
{
    ui::ThumbnailStrip::Item item;
    const QString caption = row.DocumentNumber + u" - "_s + QString::number(row.PageNumber);
    if (page && page->ok()) {
        item.caption = caption;
        item.bytes = page->value;
        // The decoder runs later on the item's bytes; a page the kit cannot decode gives a null
        // image and the kit's text.
        item.decoder = [](const QByteArray &bytes) {
            auto image = scankit::decodePageImage(bytes);
            return ui::ThumbnailStrip::Decoded {
                image ? evenedPage(image.value) : QImage(), image ? QString() : image.text};
        };
    } else {
        // An unreadable page keeps its place as a blank page naming why.
        item.caption = page ? page->text : caption;
    }
    return item;
}

void placeOutputWindow(
    QDialog *window, const QString &caption, int helpContext, QSize design, int scalePercent)
{
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint);
    if (helpContext)
        window->setProperty("helpContext", helpContext);
    ui::scaleFont(window, scalePercent);
    window->resize(
        ui::scaleBy(design.width(), scalePercent), ui::scaleBy(design.height(), scalePercent));
    if (const QScreen *screen = window->screen()) {
        const QRect work = screen->availableGeometry();
        window->move(work.left() + ui::centredOffset(work.width(), window->width()),
            work.top() + ui::centredOffset(work.height(), window->height()));
    }
}

PageListLink::PageListLink(QTableView *grid, ui::ThumbnailStrip *strip, QSpinBox *zoom,
    QSpinBox *columns, QSize designThumbnail, QObject *parent)
    : QObject(parent)
    , m_grid(grid)
    , m_strip(strip)
    , m_zoom(zoom)
    , m_design(designThumbnail)
{
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { rowChanged(); });
    connect(zoom, &QSpinBox::valueChanged, this, &PageListLink::zoomChanged);
    // Changing the thumbnails per row reflows the strip, so the current thumbnail is scrolled back
    // into view.
    connect(columns, &QSpinBox::valueChanged, this, [this](int value) {
        m_strip->setPerRow(value);
        scrollToThumbnail(m_strip->currentThumbnail());
    });
    strip->installEventFilter(this);
    connect(strip, &ui::ThumbnailStrip::thumbnailClicked, this, [this](int index) {
        // While the grid is moving the strip, a click echoed back from the strip is ignored.
        // Otherwise the flag is set so that the row change the selection causes does not set the
        // strip's current thumbnail again.
        if (m_following)
            return;
        const QScopedValueRollback following(m_following, true);
        m_grid->selectRow(index);
    });
}

bool PageListLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_strip || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // Focus keys and Escape (which closes the window) go on; mnemonics are shortcuts, which
    // never come here.
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape;
}

void PageListLink::fill(const QList<SelectedPageRow> &rows, const QList<PageBytes> &pages)
{
    for (int i = 0; i < rows.size(); ++i)
        m_strip->append(pageThumbnail(rows.at(i), i < pages.size() ? &pages.at(i) : nullptr));
    if (!rows.isEmpty())
        m_grid->selectRow(0);
    // Called directly because selecting row 0 emits no row change when row 0 is already current;
    // for an empty list it stops at its range check.
    rowChanged();
}

void PageListLink::zoomChanged(int value)
{
    if (value < m_zoom->minimum() || value > m_zoom->maximum())
        return;
    // A percentage of the design size, truncated: 150 on a 100 × 140 design gives 150 × 210.
    m_strip->setThumbnailSize(
        QSize(int(value * 0.01 * m_design.width()), int(value * 0.01 * m_design.height())));
    scrollToThumbnail(m_strip->currentThumbnail());
}

void PageListLink::scrollToThumbnail(int index)
{
    if (index < 0)
        return;
    QAbstractItemView *view = m_strip;
    view->scrollTo(view->model()->index(index, 0), QAbstractItemView::PositionAtTop);
}

void PageListLink::rowChanged()
{
    const int row = m_grid->currentIndex().row();
    // A row without a thumbnail, or no current row (-1), leaves the strip alone.
    if (row < 0 || row >= m_strip->count())
        return;
    if (!m_following) {
        const QScopedValueRollback following(m_following, true);
        m_strip->setCurrentThumbnail(row);
    }
    // Scrolls even when the strip set the row, so a clicked thumbnail is brought to the top.
    scrollToThumbnail(row);
}

QString writableOutputFolder(LoginState &state, Prompter &prompter, const QString &question,
    const QString &refusal, const std::function<QString(const QString &start)> &browse)
{
    if (state.ProgramFolderWritable)
        return state.ProgramFolder;
    // An earlier pick is used only while its drive is recorded as writable; with no pick yet, the
    // program folder is returned.
    if (state.SaveDriveWritable)
        return state.SaveFolder.isEmpty() ? state.ProgramFolder : state.SaveFolder;
    if (prompter.askOkCancel(question)) {
        const QString picked = browse(state.ProgramFolder);
        if (!picked.isEmpty()) {
            // The drive's state is stored whether or not it is writable, so a read-only pick
            // clears an earlier writable one.
            state.SaveDriveWritable = !DriveIsReadOnly(picked);
            if (state.SaveDriveWritable) {
                state.SaveFolder = picked;
                return picked;
            }
        }
    }
    // Reached on Cancel, on an empty browse result or on a read-only pick.
    prompter.information(refusal);
    return {};
}

} // namespace vellix::query
