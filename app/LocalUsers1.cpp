/*
 * Builds the local users window: a centred panel with the users grid and its Add, Edit, Delete and
 * Exit buttons on the left, and the database checklist with its save button on the right. Every
 * click, row change and tick is handed to the LocalUsers controller, which does all table reads
 * and writes. The window then redraws from the controller's users, current row, entries and ticks,
 * through refreshAll or showDatabases. While the grid or list is rebuilt, m_refreshing is set so
 * the change signals this fires are not passed back to the controller. The first showEvent colours
 * the panels and calls FormShow, and closeEvent tells the controller and emits closed() once.
 */
#include "app/LocalUsers1.h"

#include "app/HelpPages.h"
#include "app/LocalTexts.h"
#include "app/LocalUserDialog.h"
#include "app/LocalUsersModel.h"
#include "data/LoginState.h"
#include "data/SettingsTables.h"
#include "ui/MdiChild.h"
#include "ui/WindowLook.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// The grid's alternating row colour (13817798 as a Windows colour value).
const QColor kAlternateRow(198, 215, 210);

// Each button carries its member's name as object name, so it can be found with findChild.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// Builds the bold white-on-red title strip shown above each half of the panel.
QLabel *redStrip(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        u"background-color: #c00000; color: white; font-weight: bold; padding: 3px;"_s);
    return label;
}

QFrame *makePanel(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// In-place edits are held to what the table's fields can take.
class FieldWidthDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only line-edit editors are capped. The Name column gets the Name field's width from the
    // ExtraUsers schema, and every other column gets the Password width; the model's flags leave
    // Password as the only other editable column.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const QList<dbf::Field> schema = ExtraUsersTable::schema();
            line->setMaxLength(local::fieldWidth(schema,
                index.column() == LocalUsersModel::NameColumn ? ExtraUsersFields::Name
                                                              : ExtraUsersFields::Password));
        }
        return editor;
    }
};

} // namespace

// Everything is built inside Panel1, which is placed by placePanel rather than laid out in the
// window. The model holds a reference to m_controller, so it reads the controller's rows directly.
TLocalUsers::TLocalUsers(
    const LoginState &state, SettingsTables &tables, Prompter &prompter, QWidget *parent)
    : QWidget(parent)
    , m_controller(state, tables, prompter)
{
    setObjectName(u"LocalUsers"_s);
    setWindowTitle(texts::localUsersCaption());
    help::setContext(this, help::Context::LocalUsers);
    ui::scaleFont(this, state.ScalePercent);

    Panel1 = makePanel(this, "Panel1");
    m_model = new LocalUsersModel(m_controller, this);
    wwDBGrid2 = new QTableView(Panel1);
    wwDBGrid2->setObjectName(u"wwDBGrid2"_s);
    wwDBGrid2->setModel(m_model);
    // The delegate is parented to the grid, so it is deleted with it.
    wwDBGrid2->setItemDelegate(new FieldWidthDelegate(wwDBGrid2));
    wwDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click only changes the current row; editing needs a double-click or the edit key.
    wwDBGrid2->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    wwDBGrid2->setAlternatingRowColors(true);
    QPalette rows = wwDBGrid2->palette();
    rows.setColor(QPalette::AlternateBase, kAlternateRow);
    wwDBGrid2->setPalette(rows);
    wwDBGrid2->verticalHeader()->hide();
    // Widths are counted in average characters of the grid's font, plus 8 pixels. With a 7-pixel
    // average, Name and Password get 15*7+8 = 113 pixels and Delete Date gets 13*7+8 = 99.
    const int charWidth = wwDBGrid2->fontMetrics().averageCharWidth();
    wwDBGrid2->setColumnWidth(LocalUsersModel::NameColumn, 15 * charWidth + 8);
    wwDBGrid2->setColumnWidth(LocalUsersModel::PasswordColumn, 15 * charWidth + 8);
    wwDBGrid2->setColumnWidth(LocalUsersModel::DeleteDateColumn, 13 * charWidth + 8);
    connect(wwDBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TLocalUsers::wwDBGrid2RowChanged);
    // Queued, so the controller's checks, their messages and the model reset in refreshAll run
    // after setData has returned and the editor has closed, not from inside the view's commit.
    connect(m_model, &LocalUsersModel::editRequested, this, &TLocalUsers::editInPlace,
        Qt::QueuedConnection);

    CheckListBox1 = new QListWidget(Panel1);
    CheckListBox1->setObjectName(u"CheckListBox1"_s);
    // itemChanged also fires for items added and ticked in showDatabases; those are dropped by the
    // m_refreshing check in the handler.
    connect(CheckListBox1, &QListWidget::itemChanged, this, &TLocalUsers::CheckListBox1ItemChanged);

    Panel2 = makePanel(Panel1, "Panel2");
    bAdd = makeButton(Panel2, "bAdd", u"&Add"_s);
    bEdit = makeButton(Panel2, "bEdit", u"&Edit"_s);
    Button3 = makeButton(Panel2, "Button3", u"&Delete"_s);
    bExit = makeButton(Panel2, "bExit", u"E&xit"_s);
    auto *users = new QHBoxLayout(Panel2);
    users->addWidget(bAdd);
    users->addWidget(bEdit);
    users->addWidget(Button3);
    users->addStretch(1);
    users->addWidget(bExit);

    Panel3 = makePanel(Panel1, "Panel3");
    bDbAdd = makeButton(Panel3, "bDbAdd", u"&Save Db Assignments"_s);
    auto *access = new QHBoxLayout(Panel3);
    access->addStretch(1);
    access->addWidget(bDbAdd);
    access->addStretch(1);

    connect(bAdd, &QPushButton::clicked, this, &TLocalUsers::bAddClick);
    connect(bEdit, &QPushButton::clicked, this, &TLocalUsers::bEditClick);
    connect(Button3, &QPushButton::clicked, this, &TLocalUsers::Button3Click);
    connect(bDbAdd, &QPushButton::clicked, this, &TLocalUsers::bDbAddClick);
    connect(bExit, &QPushButton::clicked, this, &TLocalUsers::bExitClick);

    auto *left = new QVBoxLayout;
    left->addWidget(redStrip(u"Users"_s, Panel1));
    left->addWidget(wwDBGrid2, 1);
    left->addWidget(Panel2);
    auto *right = new QVBoxLayout;
    right->addWidget(redStrip(u"Database Access"_s, Panel1));
    right->addWidget(CheckListBox1, 1);
    right->addWidget(Panel3);
    auto *inner = new QHBoxLayout(Panel1);
    inner->addLayout(left, 1);
    inner->addLayout(right, 1);
    // The panel keeps this fixed size; only its position follows the window.
    Panel1->resize(760, 440);
    // The controller has no current row yet (-1), so Edit, Delete and Save start disabled until
    // FormShow picks a user.
    enableButtons();
}

TLocalUsers::~TLocalUsers() = default;

QPoint TLocalUsers::panelPlacement(const QSize &window, const QSize &panel)
{
    // Example: a 1000x600 window with the 760x440 panel gives x = 240/2 = 120 and y = 160/2 - 30 =
    // 50. A 700x450 window gives x = max(0, -30) = 0 and y = max(0, 5 - 30) = 0.
    return {std::max(0, (window.width() - panel.width()) / 2),
        std::max(0, (window.height() - panel.height()) / 2 - 30)};
}

void TLocalUsers::placePanel()
{
    Panel1->move(panelPlacement(size(), Panel1->size()));
}

void TLocalUsers::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel is re-centred after every resize.
    placePanel();
}

void TLocalUsers::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show event colours the panels and reads the tables; later ones keep the
    // controller's state as it is.
    if (m_shown)
        return;
    m_shown = true;
    // The panels and the grid's titles take the window's colour, as the main window gives it.
    const QColor colour = palette().color(QPalette::Window);
    for (QFrame *p : {Panel1, Panel2, Panel3}) {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, colour);
        p->setPalette(pal);
        p->setAutoFillBackground(true);
    }
    QPalette titles = wwDBGrid2->horizontalHeader()->palette();
    titles.setColor(QPalette::Button, colour);
    wwDBGrid2->horizontalHeader()->setPalette(titles);
    placePanel();
    FormShow();
}

// The controller reads the tables and makes the first user current. refreshAll then draws whatever
// it holds, also when a read failed and its error was already shown.
void TLocalUsers::FormShow()
{
    m_controller.FormShow();
    refreshAll();
}

void TLocalUsers::refreshAll()
{
    // Users come first, because showUsers points the grid at the controller's row, which
    // showDatabases and enableButtons then read.
    showUsers();
    showDatabases();
    enableButtons();
}

void TLocalUsers::showUsers()
{
    // Resetting the model and setting the current index can fire currentRowChanged. With
    // m_refreshing set, wwDBGrid2RowChanged ignores these, so the controller's row is kept and its
    // ticks are not read again.
    m_refreshing = true;
    m_model->refresh();
    const int row = m_controller.currentRow();
    // With no current row (-1), the grid is left without a current index.
    if (row >= 0)
        wwDBGrid2->setCurrentIndex(m_model->index(row, LocalUsersModel::NameColumn));
    m_refreshing = false;
}

void TLocalUsers::showDatabases()
{
    m_refreshing = true;
    // The list is rebuilt in the order of the controller's entries, so an item's row equals its
    // entry index in setTicked.
    CheckListBox1->clear();
    const QList<LocalDbEntry> &entries = m_controller.entries();
    const QList<bool> &ticks = m_controller.ticks();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto *item = new QListWidgetItem(entries.at(i).text(), CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // An entry with no tick at its index shows unticked.
        item->setCheckState(i < ticks.size() && ticks.at(i) ? Qt::Checked : Qt::Unchecked);
    }
    // With no current user there is nothing to assign, so the list is disabled.
    CheckListBox1->setEnabled(m_controller.currentRow() >= 0);
    m_refreshing = false;
}

void TLocalUsers::enableButtons()
{
    const int row = m_controller.currentRow();
    const bool current = row >= 0;
    bEdit->setEnabled(current);
    // Delete is enabled only while the current user's row is active.
    Button3->setEnabled(current && m_controller.users().at(row).active());
    bDbAdd->setEnabled(current);
}

void TLocalUsers::wwDBGrid2RowChanged()
{
    if (m_refreshing)
        return;
    const QModelIndex index = wwDBGrid2->currentIndex();
    // An invalid index is passed as -1. The controller then re-reads that user's ticks, which
    // showDatabases draws.
    m_controller.wwDBGrid2RowChanged(index.isValid() ? index.row() : -1);
    showDatabases();
    enableButtons();
}

void TLocalUsers::CheckListBox1ItemChanged(QListWidgetItem *item)
{
    if (m_refreshing || !item)
        return;
    // This changes only the controller's ticks. Nothing reaches the table until Save Db
    // Assignments.
    m_controller.setTicked(CheckListBox1->row(item), item->checkState() == Qt::Checked);
}

void TLocalUsers::bAddClick()
{
    // The save callback runs addUser, which reloads, checks and writes. refreshAll afterwards
    // shows the table's state however the dialog was closed.
    TLocalUserDialog dialog(
        QString(), QString(),
        [this](const QString &name, const QString &password) {
            return m_controller.addUser(name, password);
        },
        m_controller.prompter(), this);
    dialog.exec();
    refreshAll();
}

void TLocalUsers::bEditClick()
{
    // The row is captured by value, so the edit goes to the row that was current when the dialog
    // opened.
    const int row = m_controller.currentRow();
    if (row < 0)
        return;
    const local::LocalUserRow user = m_controller.users().at(row);
    TLocalUserDialog dialog(
        user.name, user.password,
        [this, row](const QString &name, const QString &password) {
            return m_controller.editUser(row, name, password);
        },
        m_controller.prompter(), this);
    dialog.exec();
    refreshAll();
}

// The outcome is not needed here. refreshAll redraws the grid from the users as re-read, so a
// refused edit shows the stored value again, since setData never changed the cell.
void TLocalUsers::editInPlace(int row, const QString &name, const QString &password)
{
    m_controller.editUser(row, name, password);
    refreshAll();
}

void TLocalUsers::Button3Click()
{
    // The controller asks first. After a delete, refreshAll shows the new delete date and disables
    // Delete for that row.
    m_controller.Button3Click();
    refreshAll();
}

void TLocalUsers::bDbAddClick()
{
    m_controller.bDbAddClick();
    // The users are unchanged by saving assignments, so only the list is redrawn.
    showDatabases();
}

void TLocalUsers::bExitClick()
{
    ui::closeMdiChild(this);
}

void TLocalUsers::closeEvent(QCloseEvent *event)
{
    // The close is always accepted. The flag makes FormClose and closed() happen only on the first
    // close event.
    event->accept();
    if (m_closeSignalled)
        return;
    m_closeSignalled = true;
    m_controller.FormClose();
    emit closed();
}

} // namespace vellix
