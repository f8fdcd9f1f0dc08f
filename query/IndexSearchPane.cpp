/*
 * Builds the criteria row of a query window in one grid layout: three lookup combos for drawer,
 * file and document with their labels, a words box, four buttons and the Options menu. The combos
 * show lists held by a LookupCascade. Closing a drop-down records the choice in the cascade and
 * asks the backend to refill the dependent lists through fillAfterCloseUp. syncCombos then copies
 * the cascade's lists and choice back into the combos and the session. Online sessions also let
 * Delete or Backspace clear a level, and every fill ends by warning on failure and emitting the
 * session's listsFilled signal.
 */
#include "query/IndexSearchPane.h"

#include "platform/ui/PopupMenu.h"
#include "platform/ui/Prompter.h"
#include "query/LookupFill.h"
#include "query/QueryFrame.h"
#include "query/QuerySession.h"
#include "ui/DialogParts.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// Online combos let the user clear a value from the keyboard; the lists follow only when a
// drop-down closes.
class ClearKeyFilter : public QObject
{
public:
    ClearKeyFilter(QObject *parent, std::function<void(QComboBox *)> clear)
        : QObject(parent)
        , m_clear(std::move(clear))
    { }
    // Only Delete and Backspace are swallowed; returning true keeps them from the combo. watched
    // is cast without a check, so the filter must only be installed on combos.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                m_clear(static_cast<QComboBox *>(watched));
                return true;
            }
        }
        return false;
    }

private:
    std::function<void(QComboBox *)> m_clear;
};

// A lookup: its drop-down shows the level's title above the values, and closing the drop-down
// (by a choice, Escape or a click elsewhere) or a choice made from the keyboard runs the
// close-up. The close-up waits for the event loop: a choice is only current after the popup hid.
class LookupCombo : public QComboBox
{
public:
    // The drop-down is a one-column tree view whose header shows the title. A mouse choice hides
    // the popup first, which queues a close-up and sets m_pending, so the later activated signal
    // is skipped. A keyboard choice with no popup open runs the close-up directly from activated.
    LookupCombo(const QString &title, QWidget *parent, std::function<void()> closeUp)
        : QComboBox(parent)
        , m_title(title)
        , m_closeUp(std::move(closeUp))
    {
        auto *list = new QTreeView(this);
        list->setRootIsDecorated(false);
        list->setItemsExpandable(false);
        list->setUniformRowHeights(true);
        list->setAllColumnsShowFocus(true);
        list->header()->setStretchLastSection(true);
        list->header()->setSectionsClickable(false);
        setView(list);
        showTitle();
        connect(this, &QComboBox::activated, this, [this] {
            if (!m_pending)
                m_closeUp();
        });
    }

    /// Lists: the title row again (clearing the combo drops it).
    void setValues(const QStringList &values)
    {
        // Row 0 is an empty item meaning no choice; syncCombos falls back to it when the chosen
        // value is not in the list.
        clear();
        addItem(QString());
        addItems(values);
        showTitle();
    }

    void hidePopup() override
    {
        // wasOpen is read before the base call hides the view. A hidePopup with no open popup
        // queues nothing, and a second close while one is queued adds no second close-up.
        const bool wasOpen = view()->isVisible();
        QComboBox::hidePopup();
        if (!wasOpen || m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // m_pending is cleared before the close-up runs, so a close-up that reopens the
                // popup can queue another.
                m_pending = false;
                m_closeUp();
            },
            Qt::QueuedConnection);
    }

private:
    void showTitle()
    {
        // The header label is set only when the model is a QStandardItemModel, which is a combo's
        // default model.
        if (auto *items = qobject_cast<QStandardItemModel *>(model()))
            items->setHorizontalHeaderLabels({m_title});
    }

    QString m_title;
    std::function<void()> m_closeUp;
    bool m_pending = false;
};

} // namespace

IndexSearchPane::IndexSearchPane(QuerySession &session, settings::ViewerKind kind, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_cascade(session.edition)
{
    ui::paintBackground(this, frame::panelColour(), Qt::black);
    auto *grid = new QGridLayout(this);
    const bool online = m_session.online();
    const std::array<QString, 3> captions = frame::criteriaLabels(kind);
    const char *comboNames[3] = {"lcDrawer", "lcFile", "lcDocument"};
    const char *hints[3] = {"Select File Drawer", "Select File Name", "Select Document Name"};
    // Pointers to the member pointers let one loop fill the three combos and labels. Index i
    // doubles as the IndexLevel, so these arrays must stay in level order.
    QComboBox **combos[3] = {&lcDrawer, &lcFile, &lcDocument};
    QLabel **labels[3] = {&lDrawer, &lFile, &lDocument};
    for (int i = 0; i < 3; ++i) {
        const IndexLevel level = IndexLevel(i);
        // slot is read when the close-up runs, after the member has been assigned below. An empty
        // current text (row 0) sets no choice in comboCloseUp.
        auto *combo = new LookupCombo(listTitle(level), this,
            [this, level, slot = combos[i]] { comboCloseUp(level, (*slot)->currentText()); });
        combo->setObjectName(QString::fromLatin1(comboNames[i]));
        combo->setToolTip(QString::fromLatin1(hints[i]));
        // Narrow enough for every button beside them at the window's smallest width; wider
        // windows stretch them.
        combo->setMinimumContentsLength(12);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        *labels[i] = ui::makeLabel(this, "label", captions[i]);
        (*labels[i])->setBuddy(combo);
        // Accessible names drop the & mnemonic marker from the caption.
        combo->setAccessibleName(QString(captions[i]).remove(u'&'));
        grid->addWidget(*labels[i], 0, i);
        grid->addWidget(combo, 1, i);
        *combos[i] = combo;
    }
    if (online) {
        auto *filter = new ClearKeyFilter(this, [this](QComboBox *combo) {
            // Any watched combo other than the drawer or file combo is taken as the document
            // level.
            const IndexLevel level = combo == lcDrawer ? IndexLevel::Drawer
                : combo == lcFile                      ? IndexLevel::File
                                                       : IndexLevel::Document;
            // The combos are redrawn only when clearFromKeyboard reports that the cascade changed.
            if (m_cascade.clearFromKeyboard(level))
                syncCombos();
        });
        for (QComboBox *combo : {lcDrawer, lcFile, lcDocument})
            combo->installEventFilter(filter);
    }
    auto *wordsLabel = ui::makeLabel(this, "lText", u"&Text Search"_s);
    dbTextSearch = new QLineEdit(this);
    dbTextSearch->setObjectName(u"dbTextSearch"_s);
    dbTextSearch->setToolTip(u"Enter Query Words"_s);
    dbTextSearch->setAccessibleName(u"Text Search"_s);
    wordsLabel->setBuddy(dbTextSearch);
    grid->addWidget(wordsLabel, 0, 3);
    grid->addWidget(dbTextSearch, 1, 3);
    // Columns 0 to 3 (three lookups and the words box) share spare width equally. The buttons in
    // columns 4 to 7 keep their natural size.
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);

    bSearch = ui::makeButton(this, "bSearch", u"&Search"_s, "Click to Search");
    bReset = ui::makeButton(this, "bReset", u"&Reset"_s);
    bExit = ui::makeButton(this, "bExit", u"E&xit"_s);
    bExit->setToolTip(frame::exitHint(kind));
    bOptions = ui::makeButton(this, "bOptions", u"Options"_s);
    // The buttons go in row 1 only, level with the boxes and without labels above them.
    int column = 4;
    for (QPushButton *b : {bSearch, bReset, bExit, bOptions}) {
        b->setAccessibleName(b->text().remove(u'&'));
        grid->addWidget(b, 1, column++);
    }
    connect(bSearch, &QPushButton::clicked, this, &IndexSearchPane::searchPressed);
    connect(bReset, &QPushButton::clicked, this, &IndexSearchPane::resetPressed);
    connect(bExit, &QPushButton::clicked, this, &IndexSearchPane::exitPressed);
    // The menu opens at the mouse position. The lambda reads AdvPopupMenu2 when clicked, so
    // creating the menu after this connect is fine.
    connect(bOptions, &QPushButton::clicked, this,
        [this] { ui::popupMenu(AdvPopupMenu2, QCursor::pos()); });
    connect(dbTextSearch, &QLineEdit::returnPressed, this, &IndexSearchPane::searchPressed);

    AdvPopupMenu2 = new QMenu(this);
    AdvPopupMenu2->setObjectName(u"AdvPopupMenu2"_s);
    Notes1 = AdvPopupMenu2->addAction(u"Notes"_s);
    ThumbNails1 = AdvPopupMenu2->addAction(u"ThumbNails"_s);
    HighlightSearchWords1 = AdvPopupMenu2->addAction(u"Highlight Search Words"_s);
    // The three actions are only made checkable here; others read their state through the
    // accessors.
    for (QAction *a : {Notes1, ThumbNails1, HighlightSearchWords1})
        a->setCheckable(true);
    Notes1->setObjectName(u"Notes1"_s);
    ThumbNails1->setObjectName(u"ThumbNails1"_s);
    HighlightSearchWords1->setObjectName(u"HighlightSearchWords1"_s);
}

QString IndexSearchPane::words() const
{
    return dbTextSearch->text();
}

void IndexSearchPane::clearWords()
{
    dbTextSearch->clear();
}

QGridLayout *IndexSearchPane::grid() const
{
    // The constructor's QGridLayout has this pane as parent, so layout() is that grid and the cast
    // holds.
    return static_cast<QGridLayout *>(layout());
}

void IndexSearchPane::focusDrawer()
{
    lcDrawer->setFocus();
}

void IndexSearchPane::focusWords()
{
    dbTextSearch->setFocus();
}

void IndexSearchPane::fillAllLists(std::function<void()> then)
{
    // The combos are synced whether or not the fill succeeded. The warning, listsFilled and then
    // follow in that order, and then runs only if set.
    resetLists(m_cascade, *m_session.backend, [this, then](Result<> filled) {
        syncCombos();
        if (!filled)
            m_session.prompter.warning(filled.text);
        emit m_session.listsFilled();
        if (then)
            then();
    });
}

void IndexSearchPane::comboCloseUp(IndexLevel level, const QString &value)
{
    // An empty value (the blank row) records no choice, but the dependent lists are still
    // refilled.
    if (!value.isEmpty())
        m_cascade.choose(level, value);
    fillAfterCloseUp(m_cascade, level, *m_session.backend, [this](Result<> filled) {
        syncCombos();
        if (!filled)
            m_session.prompter.warning(filled.text);
        emit m_session.listsFilled();
    });
}

void IndexSearchPane::syncCombos()
{
    QComboBox *combos[3] = {lcDrawer, lcFile, lcDocument};
    for (IndexLevel level : kAllLevels) {
        QComboBox *combo = combos[int(level)];
        // Signals are blocked so rebuilding the items and setting the index emit no combo signals.
        const QSignalBlocker block(combo);
        static_cast<LookupCombo *>(combo)->setValues(m_cascade.list(level));
        // findText gives -1 when the cascade's choice is absent from the new list, and qMax turns
        // that into row 0, the blank entry. For example, choice A in the list blank, A, B gives
        // index 1, while choice Z gives -1 and then 0.
        combo->setCurrentIndex(qMax(0, combo->findText(choiceValue(m_cascade.choice(), level))));
    }
    // The session's copy is taken last, so it matches what the combos now show.
    m_session.choice = m_cascade.choice();
}

} // namespace vellix::query
