#pragma once

#include "query/QueryWindowBase.h"

class QLineEdit;

namespace vellix::query {

/// The local query window: searches the local database or an offline database file.
class TQuery2 : public QueryWindowBase
{
    Q_OBJECT
public:
    /// Opens a store file for the window's backend; done gets why it cannot be used.
    using StoreOpener = std::function<void(const QString &file, std::function<void(Result<>)>)>;
    /// Asks the user for an offline database file; empty when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &folder)>;

    TQuery2(Deps deps, StoreOpener openStore, FileChooser chooseFile, QWidget *parent = nullptr);

    void FormCreate() override;
    /// The offline database choice.
    void bdbLocationClick();
    /// The offline file's name and date, as panel 2 shows it.
    const QString &statusText() const { return m_statusText; }
    /// The customer number of the chosen offline file; empty before a choice.
    const QString &customerNumber() const { return m_customer; }

    /// Whether name is an offline database file name: "C" and five digits at the start.
    static bool isOfflineFileName(const QString &fileName);

protected:
    QString cacheFolder() const override;
    bool showsDocument(const DocumentRow &) const override { return true; }
    bool showsPage(const PageResultRow &) const override { return true; }
    void searchFound() override;
    void loadFinished(bool shown) override;
    void resetDone() override { }
    frame::StatusLine activatedStatus() const override;
    void textNotFound() override;
    void firstShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void useLocalDatabase();

    StoreOpener m_openStore;
    FileChooser m_chooseFile;
    QLineEdit *dbDatabase = nullptr;
    QPushButton *bdbLocation = nullptr;
    QString m_statusText;
    QString m_customer;
};

} // namespace vellix::query
