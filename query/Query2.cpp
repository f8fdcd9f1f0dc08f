/*
 * The local query window searches either the local edition's database or an offline database file
 * the user picks. The constructor adds a read-only file box with a File button to the search grid
 * and a File Info tab listing manifest totals. Choosing a file first clears the results and views,
 * then opens the store asynchronously; only a successful open sets the status text, customer
 * number and cache folders and refills the lists. The manifest table is loaded once per opened
 * store, the first time its tab is shown, and closing the window rewrites status panel 2 with the
 * login state.
 */
#include "query/Query2.h"

#include "data/LoginState.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Prompter.h"
#include "query/QueryTexts.h"
#include "ui/DialogParts.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::query {

TQuery2::TQuery2(Deps deps, LocalQueryBackend *store, FileChooser chooseFile, QWidget *parent)
    : QueryWindowBase(std::move(deps), Edition::Local, parent)
    , m_store(store)
    , m_chooseFile(std::move(chooseFile))
{
    setObjectName(u"Query2"_s);
    QWidget *criteria = m_search;
    QGridLayout *grid = m_search->grid();
    // Row 2 of the search grid holds the label, the read-only path box over columns 1 to 3, and
    // the File button in column 4.
    grid->addWidget(new QLabel(u"Local File"_s, criteria), 2, 0);
    dbDatabase = new QLineEdit(criteria);
    dbDatabase->setObjectName(u"dbDatabase"_s);
    dbDatabase->setAccessibleName(u"Local File"_s);
    dbDatabase->setReadOnly(true);
    grid->addWidget(dbDatabase, 2, 1, 1, 3);
    bdbLocation
        = ui::makeButton(criteria, "bdbLocation", u"File"_s, "Click to Select OffLine Database");
    bdbLocation->setAccessibleName(u"File"_s);
    grid->addWidget(bdbLocation, 2, 4);
    connect(bdbLocation, &QPushButton::clicked, this, &TQuery2::bdbLocationClick);

    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(u"TabSheet3"_s);
    wwDBGrid3 = new QTableView(TabSheet3);
    wwDBGrid3->setObjectName(u"wwDBGrid3"_s);
    wwDBGrid3->setAccessibleName(u"File Info"_s);
    wwDBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The manifest model starts with no rows and two columns, matching the two entries of
    // manifestColumns.
    m_manifests = new QStandardItemModel(0, 2, this);
    const auto columns = frame::manifestColumns();
    for (int c = 0; c < int(columns.size()); ++c) {
        m_manifests->setHeaderData(
            c, Qt::Horizontal, QString::fromLatin1(columns[c].title).replace(u'~', u'\n'));
    }
    wwDBGrid3->setModel(m_manifests);
    (new QVBoxLayout(TabSheet3))->addWidget(wwDBGrid3);
    PageControl1->addTab(TabSheet3, u"File Info"_s);
    // Switching to File Info loads the manifests, and switching to TabSheet2 enables the second
    // navigation panel. Other tabs need nothing.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet3)
            showManifests();
        else if (PageControl1->currentWidget() == TabSheet2)
            navPanel2->setEnabled(true);
    });
    // With no chooser injected, a real open-file dialog is used, filtered to the offline file name
    // patterns.
    if (!m_chooseFile) {
        m_chooseFile = [](QWidget *parent, const QString &folder) {
            return QFileDialog::getOpenFileName(parent, u"OffLine Database"_s, folder,
                u"Vellix by Brackenvale Database (C??????????.mdb C?????AsOf????????.mdb "
                "C?????.mdb)"_s);
        };
    }
}

bool TQuery2::isOfflineFileName(const QString &fileName)
{
    static const QRegularExpression pattern(u"^[Cc][0-9]{5}"_s);
    // The pattern is anchored at the start only, so "C12345.mdb" and "c12345AsOf.mdb" both match,
    // while "C1234.mdb" and "X12345.mdb" do not.
    return pattern.match(fileName).hasMatch();
}

void TQuery2::FormCreate()
{
    QueryWindowBase::FormCreate();
    // The local notes window starts hidden even when Notes is checked; searchFound shows it later.
    m_notes->hide();
    Notes1->setChecked(m_state.ShowNotes);
}

QString TQuery2::cacheFolder() const
{
    return m_state.LocalQueryCacheFolder;
}

void TQuery2::searchFound()
{
    navPanel1->setEnabled(true);
    // The notes window is shown at most once per search, and only while the Notes switch is on.
    if (m_notes->isHidden() && notesChecked())
        m_notes->show();
}

frame::StatusLine TQuery2::activatedStatus() const
{
    return frame::localActivationStatus(m_statusText);
}

void TQuery2::textNotFound()
{
    m_prompter.information(texts::ocrTextNotAvailable());
}

void TQuery2::firstShow()
{
    dbDatabase->setText(m_state.LocalDbPath);
    // At the first showing, the offline file dialog opens straight away unless this is the local
    // edition.
    bdbLocationClick();
    m_search->focusDrawer();
}

void TQuery2::useLocalDatabase()
{
    const QString folder
        = QDir(m_state.ProgramFolder)
              .filePath(u"QueryCache/"_s + QFileInfo(m_state.LocalDbPath).fileName());
    m_state.LocalQueryCacheFolder = folder;
    // The folder is recorded even when it cannot be created; it is created only when the program
    // folder is writable.
    if (m_state.ProgramFolderWritable)
        QDir().mkpath(folder);
}

void TQuery2::bdbLocationClick()
{
    // While a search or fetch is running, the choice is ignored.
    if (isBusy())
        return;
    closeResults();
    // The results and views are cleared before asking, so cancelling the dialog still leaves the
    // window empty.
    blankViews();
    if (m_state.LocalEdition) {
        useLocalDatabase();
        fillAllLists();
        return;
    }
    const QString file = m_chooseFile(this, m_state.ProgramFolder);
    // A cancelled dialog, or a path that no longer exists, ends the choice quietly.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const QFileInfo info(file);
    if (!isOfflineFileName(info.fileName())) {
        m_prompter.information(texts::offlineFileRefused());
        return;
    }
    // The window's state changes only in the callback, once the store has actually opened.
    m_store->openStore(file, true, [this, info, file](Result<> opened) {
        if (!opened) {
            m_prompter.information(texts::offlineFileUnusable(opened.text));
            return;
        }
        m_statusText
            = info.fileName() + u" ("_s + info.lastModified().toString(u"MM/dd/yyyy"_s) + u")"_s;
        dbDatabase->setText(info.absoluteFilePath());
        dbDatabase->setToolTip(info.absoluteFilePath());
        m_handlersAttached = false;
        // The customer number is the five characters after the leading letter, so "C12345AsOf.mdb"
        // gives "12345".
        const QString customer = info.fileName().mid(1, 5);
        m_customer = customer;
        // Clearing the flag makes the next visit to File Info reload the totals for the new store.
        m_manifestsOpen = false;
        if (!m_state.LoggedIn)
            m_state.QueryCacheFolder
                = QDir(m_state.ProgramFolder).filePath(u"QueryCache/"_s + customer);
        // Each store has its own cache: pages of two stores never share a file name.
        const QString folder = offlineFileCacheFolder(m_state.ProgramFolder, file);
        m_state.LocalQueryCacheFolder = folder;
        if (m_state.ProgramFolderWritable)
            QDir().mkpath(folder);
        fillAllLists();
    });
}

void TQuery2::showManifests()
{
    // Not run again while it stays open.
    if (m_manifestsOpen)
        return;
    // The flag is set before the asynchronous call, so switching tabs again while waiting does not
    // start a second load.
    m_manifestsOpen = true;
    m_store->manifestTotals([this](Result<QList<ManifestTotal>> totals) {
        if (!totals) {
            // After a failure the flag is cleared again, so the next visit to the tab retries.
            m_manifestsOpen = false;
            m_prompter.warning(totals.text);
            return;
        }
        // The old rows are cleared only once new totals have arrived, so a failed load leaves the
        // previous table in place.
        m_manifests->setRowCount(0);
        for (const ManifestTotal &t : totals.value) {
            m_manifests->appendRow({new QStandardItem(QString::number(t.manifestNumber)),
                new QStandardItem(QString::number(t.totalDocs))});
        }
    });
}

QList<ManifestTotal> TQuery2::shownManifests() const
{
    QList<ManifestTotal> shown;
    for (int r = 0; r < m_manifests->rowCount(); ++r) {
        // The values are read back from the shown cell texts, so the result is exactly what the
        // table displays.
        shown << ManifestTotal {
            m_manifests->item(r, 0)->text().toInt(), m_manifests->item(r, 1)->text().toLongLong()};
    }
    return shown;
}

void TQuery2::closeEvent(QCloseEvent *event)
{
    QueryWindowBase::closeEvent(event);
    // Panel 2 is rewritten only when the base accepted the close and a status bar exists.
    if (!event->isAccepted() || !m_statusBar)
        return;
    const frame::StatusLine line
        = frame::localClosingStatus(m_state.LoggedIn, m_state.LoginUserName);
    m_statusBar->setPanelText(2, line.text);
    m_statusBar->paintPanel(2, line.colour);
}

} // namespace vellix::query
