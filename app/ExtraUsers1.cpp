/*
 * Runs the additional-users window: a sortable grid over ExtraUsersModel behind a proxy, a notes
 * panel for the current user, and Add, Edit, Delete and Exit buttons. Every change goes through
 * ExtraUsersController. Its callback-driven reload and delete steps keep the window busy until
 * their callback refreshes the list. Add and Edit run the edit dialog modally on the data module's
 * edit copy. The grid's column layout is read from the settings file at construction and written
 * back on the first accepted close. The current row is carried across each refresh.
 */
#include "app/ExtraUsers1.h"
#include "ui/DialogParts.h"

#include "app/AccountTexts.h"
#include "app/ExtraUserDialog.h"
#include "app/ExtraUsersModel.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/TaskWindows.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/RichTextView.h"
#include "ui/MdiChild.h"
#include "ui/WindowLook.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// The grid's column layout (Qt's header state, base64).
constexpr settings::IniKey kGridLayout {
    "ExtraUsersGrid1", "HeaderState", settings::IniType::Text, nullptr, ""};

// Background of the notes title bar, drawn with white bold text.
const QColor kTeal(0, 128, 128);

} // namespace

TExtraUsers::TExtraUsers(Tdm10 &dm10, const LoginState &state, const TaskWindows &windows,
    Prompter &prompter, QWidget *parent)
    : QWidget(parent)
    , m_dm10(dm10)
    , m_state(state)
    , m_windows(windows)
    , m_prompter(prompter)
    , m_controller(dm10, state.CustomerId, prompter)
{
    setObjectName(u"ExtraUsers"_s);
    setWindowTitle(texts::extraUsersCaption());
    ui::scaleFont(this, state.ScalePercent);

    m_model = new ExtraUsersModel(m_controller, this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    // The proxy sorts by the model's Qt::UserRole values rather than the shown text.
    m_sorted->setSortRole(Qt::UserRole);

    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(u"wwDBGrid1"_s);
    wwDBGrid1->setModel(m_sorted);
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGrid1->setAlternatingRowColors(true);
    wwDBGrid1->setWordWrap(false);
    // Each row is two text lines tall plus 6 pixels: with a 16-pixel font height that is 38.
    wwDBGrid1->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().height() + 6);
    wwDBGrid1->verticalHeader()->hide();
    // Sortable titles, listed in the host's order until a title is clicked.
    wwDBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    wwDBGrid1->setSortingEnabled(true);
    wwDBGrid1->horizontalHeader()->setSectionsMovable(true);
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TExtraUsers::wwDBGrid1RowChanged);

    NotesHeader = new QLabel(texts::currentUserNotes(), this);
    NotesHeader->setAlignment(Qt::AlignCenter);
    NotesHeader->setAutoFillBackground(true);
    QPalette teal = NotesHeader->palette();
    teal.setColor(QPalette::Window, kTeal);
    teal.setColor(QPalette::WindowText, Qt::white);
    NotesHeader->setPalette(teal);
    QFont bold = NotesHeader->font();
    bold.setBold(true);
    NotesHeader->setFont(bold);
    NoteView = new ui::RichTextView(this);
    NoteView->setObjectName(u"NoteView"_s);
    NoteView->setAccessibleName(texts::currentUserNotes());

    bAdd = ui::makeButton(this, "bAdd", u"&Add"_s, "Add New User");
    bEdit = ui::makeButton(this, "bEdit", u"&Edit"_s, "Edit Current User");
    bDelete = ui::makeButton(this, "bDelete", u"&Delete"_s, "Delete Current User");
    bExit = ui::makeButton(this, "bExit", u"E&xit"_s, nullptr);
    connect(bAdd, &QPushButton::clicked, this, &TExtraUsers::bAddClick);
    connect(bEdit, &QPushButton::clicked, this, &TExtraUsers::bEditClick);
    connect(bDelete, &QPushButton::clicked, this, &TExtraUsers::bDeleteClick);
    connect(bExit, &QPushButton::clicked, this, &TExtraUsers::bExitClick);

    auto *notes = new QVBoxLayout;
    notes->setSpacing(0);
    notes->addWidget(NotesHeader);
    notes->addWidget(NoteView, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(wwDBGrid1, 3);
    top->addLayout(notes, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bAdd);
    buttons->addWidget(bEdit);
    buttons->addWidget(bDelete);
    buttons->addStretch(1);
    buttons->addWidget(bExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    loadLayout();
    // Edit and Delete start from the controller's rule before any row is loaded.
    applyRowRule();
}

TExtraUsers::~TExtraUsers()
{
    // The grid reads the controller, a member that is gone before the child widgets are: a
    // window destroyed while shown hides them, and the grid would read it then.
    delete wwDBGrid1;
}

void TExtraUsers::loadLayout()
{
    const IniFile ini(settings::settingsFilePath(m_state.ProgramFolder));
    const QString stored = settings::readText(ini, kGridLayout);
    QHeaderView *header = wwDBGrid1->horizontalHeader();
    // An empty or unreadable stored state leaves the default columns, which the first reload then
    // sizes to their contents.
    if (stored.isEmpty() || !header->restoreState(QByteArray::fromBase64(stored.toLatin1())))
        return;
    m_layoutRestored = true;
    // The header restores only the sort indicator; here the proxy is sorted to match it.
    m_sorted->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

void TExtraUsers::saveLayout()
{
    // A read-only program folder keeps the last stored layout.
    if (!m_state.ProgramFolderWritable)
        return;
    IniFile ini(settings::settingsFilePath(m_state.ProgramFolder));
    // A failed write is logged by the settings file and never keeps the window from closing.
    settings::writeText(ini, kGridLayout,
        QString::fromLatin1(wwDBGrid1->horizontalHeader()->saveState().toBase64()));
}

void TExtraUsers::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Colours, the activation hook and the first reload happen on the first show only.
    if (m_shown)
        return;
    m_shown = true;
    // The grid's titles take the window's colour, as the main window gives it.
    QPalette titles = wwDBGrid1->horizontalHeader()->palette();
    titles.setColor(QPalette::Button, palette().color(QPalette::Window));
    wwDBGrid1->horizontalHeader()->setPalette(titles);
    // Inside an MDI frame this widget is not a window, so changeEvent never sees it activate. The
    // frame's state change is watched instead and fires when the active flag newly appears.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                    FormActivate();
            });
    }
    // Listed once the window is on screen, so a host error shows over it.
    QMetaObject::invokeMethod(this, &TExtraUsers::FormShow, Qt::QueuedConnection);
}

void TExtraUsers::FormShow()
{
    // The callback's result is ignored: whether the reload succeeded or not, the busy state ends
    // and the list shows the controller's rows.
    const bool started = m_controller.reload([this](bool) {
        setBusy(false);
        refreshList();
        if (!m_layoutRestored)
            wwDBGrid1->resizeColumnsToContents();
    });
    // If nothing was started the window never turns busy.
    if (started)
        setBusy(true);
}

void TExtraUsers::setBusy(bool busy)
{
    bAdd->setEnabled(!busy);
    bExit->setEnabled(!busy);
    // While busy, Edit and Delete are off; afterwards the row rule decides them again.
    if (busy) {
        bEdit->setEnabled(false);
        bDelete->setEnabled(false);
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
        applyRowRule();
    }
}

void TExtraUsers::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        FormActivate();
}

void TExtraUsers::FormActivate()
{
    if (m_windows.NotesWindow)
        m_windows.NotesWindow->hide();
}

void TExtraUsers::refreshList()
{
    // The controller's row is read first and set back afterwards. While m_refreshing is set, row
    // changes caused by the model refresh do not reach the controller.
    const int wanted = m_controller.currentRow();
    m_refreshing = true;
    m_model->refresh();
    if (wanted >= 0) {
        // Controller rows are in model order, so the proxy maps them to their sorted place here,
        // and back again in the row-changed slot.
        const QModelIndex shown = m_sorted->mapFromSource(m_model->index(wanted, 0));
        wwDBGrid1->setCurrentIndex(shown);
        wwDBGrid1->scrollTo(shown);
    }
    m_refreshing = false;
    m_controller.setCurrentRow(wanted);
    applyRowRule();
}

void TExtraUsers::wwDBGrid1RowChanged()
{
    if (m_refreshing)
        return;
    const QModelIndex current = m_sorted->mapToSource(wwDBGrid1->currentIndex());
    m_controller.setCurrentRow(current.isValid() ? current.row() : -1);
    applyRowRule();
}

void TExtraUsers::applyRowRule()
{
    const bool enabled = m_controller.editDeleteEnabled() && !m_controller.isBusy();
    bEdit->setEnabled(enabled);
    bDelete->setEnabled(enabled);
    const ExtraUserRow *row = m_controller.current();
    // With no current row the notes panel is emptied.
    NoteView->setNote(row ? row->Note : QString());
}

void TExtraUsers::runEditDialog()
{
    // The dialog edits the data module's edit copy in place and blocks until closed. Anything
    // other than an accepted save cancels the edit, and either way the list is redrawn.
    TExtraUserDialog dialog(m_controller, m_dm10.mdExtraUsers, this);
    if (dialog.exec() != QDialog::Accepted)
        m_controller.cancelEdit();
    refreshList();
}

void TExtraUsers::bAddClick()
{
    if (m_controller.isBusy())
        return;
    m_controller.beginAdd();
    runEditDialog();
}

void TExtraUsers::bEditClick()
{
    // Edit does nothing when the controller cannot begin an edit.
    if (m_controller.isBusy() || !m_controller.beginEdit())
        return;
    runEditDialog();
}

void TExtraUsers::bDeleteClick()
{
    const bool started = m_controller.deleteCurrent([this](bool) {
        setBusy(false);
        refreshList();
    });
    // The window turns busy only once the controller has started the delete; its callback ends the
    // busy state and redraws the list.
    if (started)
        setBusy(true);
}

void TExtraUsers::bExitClick()
{
    if (m_controller.isBusy())
        return;
    ui::closeMdiChild(this);
}

void TExtraUsers::closeEvent(QCloseEvent *event)
{
    // Closing is refused while the host works on a step.
    if (m_controller.isBusy()) {
        event->ignore();
        return;
    }
    event->accept();
    // A close can arrive more than once. Only the first saves the layout, clears the controller
    // through closeAll, redraws the list and emits closed().
    if (m_closeSignalled)
        return;
    m_closeSignalled = true;
    saveLayout();
    m_controller.closeAll();
    refreshList();
    emit closed();
}

} // namespace vellix
