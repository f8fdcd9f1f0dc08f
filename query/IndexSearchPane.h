#pragma once

#include "query/LookupCascade.h"
#include "query/QuerySettings.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vellix::query {

class QuerySession;

/// The search criteria of a query window: the drawer, file and document lookups (`lcDrawer`,
/// `lcFile`, `lcDocument`), the words (`dbTextSearch`), Search, Reset, Exit and the Options menu
/// (`AdvPopupMenu2`: Notes, ThumbNails, Highlight Search Words). Bound to the lookups' cascade,
/// whose lists it fills through the session's backend.
class IndexSearchPane : public QWidget
{
    Q_OBJECT
public:
    IndexSearchPane(QuerySession &session, settings::ViewerKind kind, QWidget *parent = nullptr);

    const ChoiceRow &choice() const { return m_cascade.choice(); }
    QString words() const;
    void clearWords();
    /// The grid the boxes stand in; a window adds its own rows below them.
    QGridLayout *grid() const;
    QPushButton *searchButton() const { return bSearch; }
    QAction *notesAction() const { return Notes1; }
    QAction *thumbnailsAction() const { return ThumbNails1; }
    QAction *highlightAction() const { return HighlightSearchWords1; }
    void focusDrawer();
    void focusWords();

    /// Every list filled from the start, then then.
    void fillAllLists(std::function<void()> then = {});
    /// A lookup's drop-down closed on value: the lists below it follow.
    void comboCloseUp(IndexLevel level, const QString &value);

signals:
    void searchPressed();
    void resetPressed();
    void exitPressed();

private:
    void syncCombos();

    QuerySession &m_session;
    LookupCascade m_cascade;
    QLabel *lDrawer = nullptr;
    QLabel *lFile = nullptr;
    QLabel *lDocument = nullptr;
    QComboBox *lcDrawer = nullptr;
    QComboBox *lcFile = nullptr;
    QComboBox *lcDocument = nullptr;
    QLineEdit *dbTextSearch = nullptr;
    QPushButton *bSearch = nullptr;
    QPushButton *bReset = nullptr;
    QPushButton *bExit = nullptr;
    QPushButton *bOptions = nullptr;
    QMenu *AdvPopupMenu2 = nullptr;
    QAction *Notes1 = nullptr;
    QAction *ThumbNails1 = nullptr;
    QAction *HighlightSearchWords1 = nullptr;
};

} // namespace vellix::query
