/*
 * Declares the shipping-manifest window and ManifestDeps, the bundle it is built from. The
 * constructor takes the bundle by value and keeps it in m_deps. Because the bundle holds a
 * std::unique_ptr it is move-only, so callers pass a temporary or std::move it. The window owns a
 * private PaneEditor and the ManifestListController through unique_ptrs. manifestLogo() returns a
 * reference into m_deps, so that reference is valid only while the window lives.
 */
#pragma once

#include "data/LoginRecord.h"
#include "manifest/ManifestListController.h"
#include "manifest/ManifestReport.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;

namespace vellix {
class Prompter;
namespace ui {
class ProportionalSplitter;
class RichTextView;
} // namespace ui
} // namespace vellix

namespace vellix::manifest {

class ManifestCompanyPane;
class ManifestGridModel;
class ManifestInputPane;
class ManifestStore;

/// What the composition root hands the manifest window.
struct ManifestDeps
{
    qint64 CustomerId = 0;
    QString CustDbName;
    QString ProgramFolder;
    bool ProgramFolderWritable = true;
    int ScalePercent = 100;
    // Plain pointers that the struct never deletes. They default to null, unlike store, which is
    // released together with the window.
    const LoginRecord *mdLogin = nullptr;
    HistoryLists *history = nullptr;
    Prompter *prompter = nullptr;
    /// The window owns it.
    std::unique_ptr<ManifestStore> store;
    // Defaults to runManifestReport. Any callable that takes the print data, a string and a parent
    // widget and returns Result<ReportEnd> can be put in its place.
    std::function<Result<ReportEnd>(const ManifestPrintData &, const QString &, QWidget *)> report
        = runManifestReport;
    /// A copy of the main window's picture.
    QImage ManifestLogo;
    QColor colour;
};

/// The shipping-manifest window, an MDI child of the main window: the customer's manifests,
/// the manifest being created or edited, and the customer's record. It emits closed() once.
class TShippingManifest : public QWidget
{
    Q_OBJECT
public:
    explicit TShippingManifest(ManifestDeps deps, QWidget *parent = nullptr);
    // Declared here and defined out of line so that PaneEditor, and ManifestStore inside m_deps,
    // are complete types where their unique_ptrs are destroyed.
    ~TShippingManifest() override;

    // Dereferences m_controller and m_input without a check, so these two must only be called once
    // both are set.
    ManifestListController &controller() { return *m_controller; }
    ManifestInputPane &inputPane() { return *m_input; }
    const QImage &manifestLogo() const { return m_deps.ManifestLogo; }

    // Start null and must be set before use.
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    ManifestCompanyPane *TabSheet3 = nullptr;
    QTableView *wwDBGrid3 = nullptr;
    QTableView *wwDBGrid5 = nullptr;
    ui::RichTextView *wwDBRichEdit4 = nullptr;
    QCheckBox *cbCompleted = nullptr;
    QPushButton *bTab1Add = nullptr;
    QPushButton *bTab1Edit = nullptr;
    QPushButton *bTab1Delete = nullptr;
    QPushButton *bTab1Print = nullptr;
    QPushButton *bTab1Exit = nullptr;
    ui::ProportionalSplitter *PTSplitter5 = nullptr;

signals:
    void closed();

public slots:
    void bTab1AddClick();
    void bTab1EditClick();
    void bTab1DeleteClick();
    void bTab1PrintClick();
    void bExitClick();
    void cbCompletedClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    class PaneEditor;

    void buildListTab();
    void connectControls();
    void FormCreate();
    void FormShow();
    void refreshList();
    void refreshButtons();
    void listRowChanged();
    void showDocumentNote();
    void tabChanged(int index);
    void inputStarted();
    void inputEnded();
    void showTab(QWidget *tab);
    std::array<QSplitter *, 4> splitters() const;
    void readSplitterRatios();
    void writeSplitterRatios();
    QTableView *inputGrid() const;
    void loadGridLayouts();
    void saveGridLayouts();
    bool closingAllowed();

    ManifestDeps m_deps;
    std::unique_ptr<PaneEditor> m_editor;
    std::unique_ptr<ManifestListController> m_controller;
    ManifestInputPane *m_input = nullptr;
    ManifestGridModel *m_listModel = nullptr;
    ManifestGridModel *m_docModel = nullptr;
    // Both arrays are zero-filled at construction. Each holds one entry per splitter in the
    // four-element array from splitters().
    std::array<double, 4> m_ratiosRead {};
    std::array<double, 4> m_ratios {};
    std::array<QList<int>, 3> m_gridWidths;
    int m_previousTab = 0;
    bool m_refreshing = false;
    bool m_switchingTabs = false;
    bool m_shown = false;
    bool m_mayClose = false;
    bool m_closeSignalled = false;
};

} // namespace vellix::manifest
