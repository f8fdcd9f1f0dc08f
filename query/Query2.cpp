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

using namespace Qt::StringLiterals;

namespace vellix::query {

TQuery2::TQuery2(Deps deps, StoreOpener openStore, FileChooser chooseFile, QWidget *parent)
    : QueryWindowBase(std::move(deps), Edition::Local, parent)
    , m_openStore(std::move(openStore))
    , m_chooseFile(std::move(chooseFile))
{
    setObjectName(u"Query2"_s);
    auto *grid = static_cast<QGridLayout *>(criteria->layout());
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
    return pattern.match(fileName).hasMatch();
}

void TQuery2::FormCreate()
{
    QueryWindowBase::FormCreate();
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
    if (m_notes->isHidden() && notesChecked())
        m_notes->show();
}

void TQuery2::loadFinished(bool shown)
{
    m_notes->editButton()->setEnabled(shown);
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
    bdbLocationClick();
    lcDrawer->setFocus();
}

void TQuery2::useLocalDatabase()
{
    const QString folder
        = QDir(m_state.ProgramFolder)
              .filePath(u"QueryCache/"_s + QFileInfo(m_state.LocalDbPath).fileName());
    m_state.LocalQueryCacheFolder = folder;
    if (m_state.ProgramFolderWritable)
        QDir().mkpath(folder);
}

void TQuery2::bdbLocationClick()
{
    if (isBusy())
        return;
    closeResults();
    blankViews();
    if (m_state.LocalEdition) {
        useLocalDatabase();
        fillAllLists();
        return;
    }
    const QString file = m_chooseFile(this, m_state.ProgramFolder);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const QFileInfo info(file);
    if (!isOfflineFileName(info.fileName())) {
        m_prompter.information(texts::offlineFileRefused());
        return;
    }
    m_openStore(file, [this, info, file](Result<> opened) {
        if (!opened) {
            m_prompter.information(texts::offlineFileUnusable(opened.text));
            return;
        }
        m_statusText
            = info.fileName() + u" ("_s + info.lastModified().toString(u"MM/dd/yyyy"_s) + u")"_s;
        dbDatabase->setText(info.absoluteFilePath());
        dbDatabase->setToolTip(info.absoluteFilePath());
        m_handlersAttached = false;
        const QString customer = info.fileName().mid(1, 5);
        m_customer = customer;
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

void TQuery2::closeEvent(QCloseEvent *event)
{
    QueryWindowBase::closeEvent(event);
    if (!event->isAccepted() || !m_statusBar)
        return;
    const frame::StatusLine line
        = frame::localClosingStatus(m_state.LoggedIn, m_state.LoginUserName);
    m_statusBar->setPanelText(2, line.text);
    m_statusBar->paintPanel(2, line.colour);
}

} // namespace vellix::query
