#pragma once

#include "query/GridLayouts.h"
#include "query/OutputPages.h"
#include "query/OutputWindows.h"

#include <QDialog>
#include <QSize>

#include <functional>

class QButtonGroup;
class QPrinter;
class QPrintPreviewDialog;
class QPushButton;
class QSpinBox;
class QTableView;

namespace vellix::ui {
class ProportionalSplitter;
class ThumbnailStrip;
} // namespace vellix::ui

namespace vellix::query {

class PageListLink;

/// What tells the online and the local print/view/save window apart.
struct PrintVariant
{
    QString caption;
    int helpContext = 0; ///< 0: none
    int zoomMinimum = 30;
    QSize designThumbnail; ///< the base of the zoom
    QString writeProtectedQuestion;
    bool showsEndCode = false; ///< "End Code " before "Image(s) Saved to "
    bool hasButton1 = false; ///< a button writing "output.pdf" in the program folder

    static const PrintVariant &of(Edition edition);
};

/// The settings of the window as read at creation and kept at closing.
struct PrintSettings
{
    double pane1 = 0;
    int fileFormat = 0;
    double zoom = 0;
    int columns = 0;
    bool operator==(const PrintSettings &) const = default;
};

/// The print/view/save window over a selected-page list: the list, the pages as thumbnails,
/// printing through a print preview and saving as one multipage TIFF or PDF file. The list is
/// closed when the window closes.
class PrintSelected : public QDialog
{
    Q_OBJECT
public:
    /// The dialogs, replaceable for tests. saveFile gets the proposed path (a folder ending in
    /// "/" until a save in this window gives a name) and whether PDF is chosen and returns the
    /// picked path (empty: cancelled); browseFolder returns the picked folder (empty:
    /// cancelled); preview runs the print preview.
    struct Dialogs
    {
        std::function<QString(QWidget *owner, const QString &proposed, bool pdf)> saveFile;
        std::function<QString(QWidget *owner, const QString &start)> browseFolder;
        std::function<void(QPrintPreviewDialog &preview)> preview;
    };
    enum class SizeMode { FitPage, ActualSize };

    PrintSelected(SelectedPageList &list, const OutputPages &pages, Edition edition,
        Dialogs dialogs = {}, QWidget *parent = nullptr);
    ~PrintSelected() override;

    void bPrintClick();
    void bSaveClick();
    /// Writes all pages as "output.pdf" in the program folder, replacing it, without asking.
    void Button1Click();
    /// Draws one page per list row, each inside the printer's margins.
    void paintPages(QPrinter &printer, SizeMode mode = SizeMode::FitPage) const;
    /// The pages were loaded (first showing ended).
    bool pagesLoaded() const { return m_loaded; }
    const PrintSettings &settingsRead() const { return m_read; }

    /// Registers the window for both editions.
    static void install();

signals:
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    static Dialogs standardDialogs();
    void buildControls();
    void readSettings();
    void firstShow();
    void pagesArrived(const QList<PageBytes> &pages);
    void setOutputsEnabled(bool enabled);
    QString saveFolder();
    bool saveTo(const QString &path, bool pdf);
    PrintSettings settingsNow() const;
    QString programFolder() const;
    /// The grid's column widths are kept in this section of the settings file.
    QString gridSection() const;

    SelectedPageList &m_list;
    OutputPages m_pages;
    const PrintVariant &m_variant;
    Dialogs m_dialogs;
    PrintSettings m_read;
    QList<KeptColumn> m_keptColumns;
    QList<int> m_gridWidths; // as applied at creation
    QList<PageBytes> m_bytes;
    QString m_lastSaved;
    bool m_firstShow = true;
    bool m_loaded = false;
    bool m_closed = false;

    PageListLink *m_link = nullptr;
    ui::ProportionalSplitter *PTSplitter1 = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    QSpinBox *seZoom = nullptr;
    QSpinBox *seColumns = nullptr;
    QButtonGroup *rg1 = nullptr;
    QPushButton *bPrint = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *bSave = nullptr;
    QPushButton *bCancel = nullptr;
    ui::ThumbnailStrip *ImageEnMView1 = nullptr;
};

} // namespace vellix::query
