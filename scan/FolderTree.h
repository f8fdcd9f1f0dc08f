#pragma once

#include <QTreeView>

class QAction;
class QFileSystemModel;

namespace vellix {
class Prompter;
}

namespace vellix::scan {

/// The batch window's folder tree ("Image Storage Folder"): every folder of the file system,
/// hidden ones too, with "Create New Folder Here" in its popup menu. A folder the window goes
/// to stays at the top of the view while the tree loads, until the user takes the tree over.
class FolderTree : public QTreeView
{
    Q_OBJECT
public:
    explicit FolderTree(Prompter &prompter, QWidget *parent = nullptr);

    /// The selected folder, absolute with "/" separators; empty without one.
    QString folder() const;
    /// The window's own move: selects the folder and keeps it in view; folderChosen does not
    /// follow. False when the folder is not there.
    bool goTo(const QString &folder);
    /// Selects a folder as the user's click would (folderChosen follows).
    void browseTo(const QString &folder);
    void createFolderHere();

    QAction *createFolderAction() const { return m_createFolder; }

signals:
    /// The selection moved, by the user or by goTo().
    void folderShown(const QString &folder);
    /// The user selected another folder.
    void folderChosen(const QString &folder);

protected:
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void keepInView();
    void followLater();

    Prompter &m_prompter;
    QFileSystemModel *m_folders = nullptr;
    QAction *m_createFolder = nullptr;
    bool m_going = false; // goTo() is moving the selection
    bool m_follow = false; // the window's folder is kept at the top until the user scrolls
    bool m_followQueued = false;
};

} // namespace vellix::scan
