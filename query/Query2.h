#pragma once

#include "query/LocalQueryBackend.h"
#include "query/QueryWindowBase.h"

class QLineEdit;
class QStandardItemModel;

namespace vellix::query {

/// The local query window: searches the local database or an offline database file.
class TQuery2 : public QueryWindowBase
{
    Q_OBJECT
public:
    /// Asks the user for an offline database file; empty when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &folder)>;

    /// store is deps' backend, which the window owns.
    TQuery2(Deps deps, LocalQueryBackend *store, FileChooser chooseFile, QWidget *parent = nullptr);

    void FormCreate() override;
    /// The offline database choice.
    void bdbLocationClick();
    /// The offline file's name and date, as panel 2 shows it.
    const QString &statusText() const { return m_statusText; }
    /// The manifests of the File Info tab: number and page rows, as shown.
    QList<ManifestTotal> shownManifests() const;
    /// The customer number of the chosen offline file; empty before a choice.
    const QString &customerNumber() const { return m_customer; }

    /// Whether name is an offline database file name: "C" and five digits at the start.
    static bool isOfflineFileName(const QString &fileName);

protected:
    QString cacheFolder() const override;
    bool showsDocument(const DocumentRow &) const override { return true; }
    bool showsPage(const PageResultRow &) const override { return true; }
    void searchFound() override;
    void resetDone() override { }
    frame::StatusLine activatedStatus() const override;
    void textNotFound() override;
    void firstShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void useLocalDatabase();

    void showManifests();

    LocalQueryBackend *m_store;
    QWidget *TabSheet3 = nullptr;
    QTableView *wwDBGrid3 = nullptr;
    QStandardItemModel *m_manifests = nullptr;
    bool m_manifestsOpen = false;
    FileChooser m_chooseFile;
    QLineEdit *dbDatabase = nullptr;
    QPushButton *bdbLocation = nullptr;
    QString m_statusText;
    QString m_customer;
};

} // namespace vellix::query
