/*
 * A tree view over a QFileSystemModel that lists folders and drives, held together by three flags.
 * m_going keeps folderChosen quiet while goTo() moves the selection. m_follow keeps the folder
 * from goTo() pinned at the top until a mouse press, wheel turn, key press or scroll-bar drag
 * clears it. m_followQueued folds the many model signals and resizes into a single queued
 * keepInView().
 */
#include "scan/FolderTree.h"

#include "platform/ui/Prompter.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace vellix::scan {

FolderTree::FolderTree(Prompter &prompter, QWidget *parent)
    : QTreeView(parent)
    , m_prompter(prompter)
    , m_folders(new QFileSystemModel(this))
{
    // AllDirs without a file filter lists folders only; Drives adds the drive roots.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    m_folders->setReadOnly(false); // a new folder gets its name typed in place
    m_folders->setRootPath(QDir::rootPath());
    setModel(m_folders);
    setHeaderHidden(true);
    // Only the name column is shown.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        hideColumn(c);
    // Renaming starts only from the edit key or from an edit() call, so a click never opens an
    // editor.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    m_createFolder = new QAction(u"Create New Folder Here"_s, this);
    addAction(m_createFolder);
    connect(m_createFolder, &QAction::triggered, this, &FolderTree::createFolderHere);

    // folderShown follows every move; folderChosen follows only moves not made by goTo().
    // browseTo() does not set m_going, so it emits both.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        emit folderShown(folder());
        if (!m_going)
            emit folderChosen(folder());
    });
    // The model fills and sorts folders in the background, and folders come and go, which
    // moves the rows under the view: the window's folder is put back at the top each time.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, &FolderTree::followLater);
    connect(m_folders, &QAbstractItemModel::layoutChanged, this, &FolderTree::followLater);
    connect(m_folders, &QAbstractItemModel::rowsInserted, this, &FolderTree::followLater);
    connect(m_folders, &QAbstractItemModel::rowsRemoved, this, &FolderTree::followLater);
    // Dragging the scroll bar takes the tree over as well.
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { m_follow = false; });
}

QString FolderTree::folder() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? QDir::cleanPath(m_folders->filePath(current)) : QString();
}

bool FolderTree::goTo(const QString &folder)
{
    // The model gives an invalid index for a path it cannot resolve.
    const QModelIndex at = m_folders->index(folder);
    if (!at.isValid())
        return false;
    // The current index changes synchronously inside setCurrentIndex(), so the flag covers the
    // handler above.
    m_going = true;
    setCurrentIndex(at);
    m_going = false;
    // m_follow is set afterwards, so keepInView() pins the folder now and again on each later
    // load.
    m_follow = true;
    keepInView();
    return true;
}

void FolderTree::browseTo(const QString &folder)
{
    const QModelIndex at = m_folders->index(folder);
    if (!at.isValid())
        return;
    // m_follow is left as it is, so a pinned folder stays pinned.
    setCurrentIndex(at);
    scrollTo(at);
}

void FolderTree::keepInView()
{
    // Cleared first, so the next model signal can queue another call.
    m_followQueued = false;
    const QModelIndex current = currentIndex();
    if (!m_follow || !current.isValid())
        return;
    expand(current);
    scrollTo(current, QAbstractItemView::PositionAtTop);
}

void FolderTree::followLater()
{
    if (!m_follow || m_followQueued)
        return;
    m_followQueued = true;
    // Queued so that it runs after the model has finished its update; m_followQueued keeps at most
    // one call pending.
    QMetaObject::invokeMethod(this, &FolderTree::keepInView, Qt::QueuedConnection);
}

bool FolderTree::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        m_follow = false;
        break;
    case QEvent::Resize:
        followLater(); // laid out at last, or the window was resized
        break;
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

void FolderTree::keyPressEvent(QKeyEvent *event)
{
    // Any key, navigation included, hands the tree to the user.
    m_follow = false;
    QTreeView::keyPressEvent(event);
}

void FolderTree::createFolderHere()
{
    const QModelIndex parent = currentIndex();
    if (!parent.isValid())
        return;
    const QDir dir(m_folders->filePath(parent));
    QString name = u"New Folder"_s;
    // For example, if "New Folder" and "New Folder (2)" both exist, the name becomes "New Folder
    // (3)".
    for (int n = 2; dir.exists(name); ++n)
        name = u"New Folder (%1)"_s.arg(n);
    const QModelIndex created = m_folders->mkdir(parent, name);
    if (!created.isValid()) {
        m_prompter.warning(
            u"Unable to create a folder in "_s + QDir::toNativeSeparators(dir.path()));
        return;
    }
    // Following stops so the view does not scroll away from the new row while its name is typed.
    m_follow = false;
    setCurrentIndex(created);
    // Editing works because the model was set not read-only in the constructor.
    edit(created);
}

} // namespace vellix::scan
