/*
 * Builds the navigation panels of both tabs and drives zoom, rotation and record-by-record moves
 * through the result grids. Each panel's tool buttons are stored per tab in m_nav. An
 * application-wide event filter turns key releases into clicks on the active tab's buttons, so
 * keys and mouse share one path. Moves work on two RowCursor objects, one for documents and one
 * for pages. ViewWhat moves the cursors, and showCursorRows copies them to the grids while
 * m_navMoving is set, so followGridRow ignores the echo. The grids' row-change handlers then load
 * the page. Zoom passes through the spin boxes, whose change slots apply it to the views.
 */
#include "query/QueryWindowBase.h"

#include "data/LoginState.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Prompter.h"
#include "query/QueryTexts.h"
#include "ui/DialogParts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// The zoom bounds and the button step, in percent.
constexpr double kZoomMinimum = 20;
constexpr double kZoomMaximum = 300;
constexpr double kZoomStep = 5;
// The wheel step per view: the Search view uses 15 and the Full Page view uses 8, for both zoom
// and scroll.
constexpr int kSearchWheelStep = 15;
constexpr int kFullPageWheelStep = 8;

// Typing takes up to three digits, a point and a digit; only 20 to 300 is applied, and the
// arrows stay inside it.
class ZoomBox : public QDoubleSpinBox
{
public:
    // A spin box whose arrows and buttons are limited to 20..300 while typing can go beyond that
    // range.
    explicit ZoomBox(QWidget *parent)
        : QDoubleSpinBox(parent)
    {
        // The range is wider than 20..300 so that a value is not cut while it is typed.
        // seZoomChange and seZoom2Change ignore any value outside 20..300.
        setRange(0, 999.9);
        setDecimals(1);
        setSingleStep(kZoomStep);
        setValue(100);
        // A typed value counts when it is complete, not at each digit.
        setKeyboardTracking(false);
    }
    // Arrow and wheel steps are clamped into range. For example, 15 steps up to 20, 298 steps up
    // to 300, and a typed 500 steps down to 300.
    void stepBy(int steps) override
    {
        setValue(std::clamp(value() + steps * singleStep(), kZoomMinimum, kZoomMaximum));
    }

protected:
    // The arrows grey out at the bounds: at 300 only down is enabled, at 20 only up, and at a
    // typed 10 only up.
    StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (value() < kZoomMaximum)
            enabled |= StepUpEnabled;
        if (value() > kZoomMinimum)
            enabled |= StepDownEnabled;
        return enabled;
    }
};

// Sees the keys of every control before the control does; only this window's own controls
// count (the OCR text dialog and the notes window are windows of their own).
class KeyPreview : public QObject
{
public:
    // Installs itself on the whole application and is parented to the window, so it lives exactly
    // as long as the window.
    explicit KeyPreview(QueryWindowBase *window)
        : QObject(window)
        , m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~KeyPreview() override
    {
        // The application object may already be gone when the window is destroyed at shutdown.
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Only key presses and releases aimed at widgets are examined; every other event passes on
        // untouched.
        if ((type != QEvent::KeyRelease && type != QEvent::KeyPress) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // isAncestorOf stops at window boundaries, which is why the separate dialog windows do not
        // count.
        if (widget != m_window && !m_window->isAncestorOf(widget))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::KeyPress) {
            // The window zooms on the release; the view would zoom a second time.
            return qobject_cast<ui::PageView *>(widget)
                && key->modifiers().testFlag(Qt::KeypadModifier)
                && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus);
        }
        // Every release inside the window goes to FormKeyUp. That method returns true only when it
        // clicked a button, and a true result consumes the release.
        return m_window->FormKeyUp(widget, key);
    }

private:
    QueryWindowBase *m_window;
};

// A centred bold caption used for the panel's section headings, with the design name as its object
// name.
QLabel *heading(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    ui::makeBold(label);
    return label;
}

} // namespace

// Builds the navigation panel for tab 1 (Search) or tab 2 (Full Page). On tab 2 the object names
// end in 2, and the tab also decides which members receive the panel's controls.
QWidget *QueryWindowBase::buildNavPanel(int tab)
{
    auto *panel = new QWidget;
    panel->setObjectName(tab == 1 ? u"navPanel1"_s : u"navPanel2"_s);
    panel->setMinimumWidth(frame::NavigationPanelMinimum);
    ui::paintBackground(panel, frame::panelColour(), Qt::black);
    auto *layout = new QVBoxLayout(panel);
    QLabel *navigation = heading(panel, tab == 1 ? "lNavigation" : "lNavigation2", u"Navigation"_s);
    ui::paintBackground(navigation, Qt::red, Qt::white);
    layout->addWidget(navigation);
    addNavButtons(panel, tab);

    auto *zoomLabel = new QLabel(u"Zoom %"_s, panel);
    auto *zoom = new ZoomBox(panel);
    zoom->setObjectName(tab == 1 ? u"seZoom"_s : u"seZoom2"_s);
    zoom->setAccessibleName(u"Zoom %"_s);
    zoomLabel->setBuddy(zoom);
    auto *zoomRow = new QHBoxLayout;
    zoomRow->addWidget(zoomLabel);
    zoomRow->addWidget(zoom, 1);
    layout->addLayout(zoomRow);
    // Each box drives only its own tab's view, through its own change slot.
    connect(zoom, &QDoubleSpinBox::valueChanged, this,
        tab == 1 ? &QueryWindowBase::seZoomChange : &QueryWindowBase::seZoom2Change);

    layout->addWidget(heading(panel, tab == 1 ? "lImage" : "lImage2", u"Document Image"_s));
    // Four labels per tab, stored in pageLabels at (tab - 1) * 4 + i; for example, tab 2's Page #
    // label goes to index 5. Only the first two labels get a caption above them, and all four
    // start hidden.
    const char *names1[4] = {"lDocumentNum", "lPageNum", "lFileName", "lDocumentName"};
    const char *names2[4] = {"lDocumentNum2", "lPageNum2", "lFileName2", "lDocumentName2"};
    const QString captions[2] = {u"Document #"_s, u"Page #"_s};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(panel);
        label->setObjectName(QString::fromLatin1(tab == 1 ? names1[i] : names2[i]));
        label->hide();
        pageLabels[(tab - 1) * 4 + i] = label;
        if (i < 2)
            layout->addWidget(new QLabel(captions[i], panel));
        layout->addWidget(label);
    }
    // The feedback label exists only on tab 1, placed at the bottom below a stretch.
    if (tab == 1) {
        seZoom = zoom;
        navPanel1 = panel;
        lFeedBack = new QLabel(panel);
        lFeedBack->setObjectName(u"lFeedBack"_s);
        ui::paintBackground(lFeedBack, Qt::red, Qt::white);
        ui::makeBold(lFeedBack);
        lFeedBack->hide();
        layout->addStretch();
        layout->addWidget(lFeedBack);
    } else {
        seZoom2 = zoom;
        navPanel2 = panel;
        // Only the online edition's Full Page panel gets a notes box. It writes into Notes1 so
        // that both sides toggle the same notes window.
        if (m_session.edition == Edition::Online) {
            cbNotes2 = new QCheckBox(u"Notes"_s, panel);
            cbNotes2->setObjectName(u"cbNotes2"_s);
            cbNotes2->setToolTip(u"Show Notes Window"_s);
            cbNotes2->setAccessibleName(u"Notes"_s);
            connect(cbNotes2, &QCheckBox::clicked, this, [this](bool on) {
                Notes1->setChecked(on);
                Notes1Click();
            });
            layout->addWidget(cbNotes2);
        }
        layout->addStretch();
    }
    return panel;
}

// Builds the panel's tool buttons from the table and records each one in m_nav[tab - 1], where
// buttonForKey finds them.
void QueryWindowBase::addNavButtons(QWidget *panel, int tab)
{
    NavButtons &b = m_nav[tab - 1];
    struct Entry
    {
        QToolButton **button;
        const char *name;
        const char *glyph;
        const char *hint;
        void (QueryWindowBase::*click)();
    };
    // Output commands, like navigation, wait for a running load or strip build.
    const Entry entries[] = {
        {&b.zoomIn, "sbZoomIn", "+", "Zoom In (KeyPad +)", &QueryWindowBase::sbZoomInClick},
        {&b.zoomOut, "sbZoomOut", "\u2212", "Zoom Out (KeyPad -)",
            &QueryWindowBase::sbZoomOutClick},
        {&b.fitWidth, "sbFitWidth", "\u2194", "Fit Page to Width",
            &QueryWindowBase::sbFitWidthClick},
        {&b.first, "sbFirst", "|\u25c0", "View First Page (Ctrl Left Arrow)",
            &QueryWindowBase::sbFirstClick},
        {&b.prior, "sbPrior", "\u25c0", "View Prior Page (Alt Left Arrow)",
            &QueryWindowBase::sbPriorClick},
        {&b.next, "sbNext", "\u25b6", "View Next Page (Alt Right Arrow)",
            &QueryWindowBase::sbNextClick},
        {&b.last, "sbLast", "\u25b6|", "View Last Page (Ctrl Right Arrow)",
            &QueryWindowBase::sbLastClick},
        {&b.text, "sbText", "T", "View OCR Text For Current Page (Ctrl End)",
            &QueryWindowBase::sbTextClick},
        {&b.rotateRight, "sbRotateRight", "\u21bb", "Rotate Page Right (Alt Page Up)",
            &QueryWindowBase::sbRotateRightClick},
        {&b.rotateLeft, "sbRotateLeft", "\u21ba", "Rotate Page Left (Alt Page Down)",
            &QueryWindowBase::sbRotateLeftClick},
        {&b.print, "sbPrint", "", "Print/View/Save Selected Images (Alt Down Arrow)",
            &QueryWindowBase::sbPrintClick},
        {&b.eMail, "sbEMail", "\u2709", "EMail Selected Pages", &QueryWindowBase::sbEMailClick},
    };
    // Rows: zoom, moves, the page's tools.
    const int rowStarts[] = {0, 3, 7};
    // rowStarts splits the buttons into three rows: entries 0-2 are zoom, 3-6 are moves and 7
    // onward are tools. The column is the entry's index minus its row's start, so entry 9 (rotate
    // left) lands in row 2, column 2.
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    int index = -1;
    for (const Entry &entry : entries) {
        // The index also counts skipped entries, so the remaining buttons keep their columns.
        ++index;
        // Tab 2 gets no e-mail button.
        if (entry.button == &b.eMail && tab != 1)
            continue;
        auto *button = new QToolButton(panel);
        QString name = QString::fromLatin1(entry.name);
        if (tab == 2)
            name += u'2';
        button->setObjectName(name);
        // An empty glyph, as for print, gets the style's save icon instead of text.
        if (*entry.glyph)
            button->setText(QString::fromUtf8(entry.glyph));
        else
            button->setIcon(button->style()->standardIcon(QStyle::SP_DialogSaveButton));
        button->setToolTip(QString::fromLatin1(entry.hint));
        button->setAccessibleName(QString::fromLatin1(entry.hint));
        button->setAutoRaise(true);
        // Reached by Tab; a click leaves the focus where it was, as speed buttons do.
        button->setFocusPolicy(Qt::TabFocus);
        const auto click = entry.click;
        // Only print and e-mail check isBusy here. Moves check it inside navigate and ViewWhat,
        // while zoom, fit, rotate and text run without this check.
        const bool output
            = click == &QueryWindowBase::sbPrintClick || click == &QueryWindowBase::sbEMailClick;
        connect(button, &QToolButton::clicked, this, [this, click, output] {
            if (output && isBusy())
                return;
            (this->*click)();
        });
        *entry.button = button;
        const int row = index >= rowStarts[2] ? 2 : index >= rowStarts[1] ? 1 : 0;
        grid->addWidget(button, row, index - rowStarts[row]);
    }
    // The panel's layout is the QVBoxLayout created in buildNavPanel before this call.
    static_cast<QVBoxLayout *>(panel->layout())->addLayout(grid);
}

// Sets wheel zoom and scroll for both views and ties the zoom boxes to the views. It also ties the
// cursors to the models and grids and installs the key preview. The models and grids must already
// exist.
void QueryWindowBase::setUpViewer()
{
    const std::pair<ui::PageView *, int> views[2]
        = {{ImageEnView1, kSearchWheelStep}, {ImageEnView2, kFullPageWheelStep}};
    for (const auto &[view, step] : views) {
        ui::PageView::WheelPolicy wheel;
        wheel.zoomStep = step;
        wheel.scrollStep = step;
        wheel.shiftScrolls = true;
        wheel.inPercent = true;
        view->setWheelPolicy(wheel);
        view->setPageShadow(true);
        view->setSmoothScaling(true);
        view->setToolTip(u"Use mouse wheel to zoom/shift wheel to scroll"_s);
    }
    // The local "Search" view's wheel zoom does not show in its box.
    if (m_session.edition == Edition::Online)
        connect(
            ImageEnView1, &ui::PageView::zoomedByView, this, [this](double z) { showZoom(1, z); });
    connect(ImageEnView2, &ui::PageView::zoomedByView, this, [this](double z) { showZoom(2, z); });

    // Page rows get note colouring only in the online edition.
    m_pageModel->setNoteColouring(m_session.edition == Edition::Online);
    // A model reset, such as new results arriving, reopens the cursor over the new row count.
    connect(m_docModel, &QAbstractItemModel::modelReset, this,
        [this] { m_docCursor.open(m_docModel->rowCount()); });
    connect(m_pageModel, &QAbstractItemModel::modelReset, this,
        [this] { m_pageCursor.open(m_pageModel->rowCount()); });
    // A row the user picks in a grid moves the matching cursor, so buttons and keys continue from
    // there.
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { followGridRow(m_docCursor, current.row()); });
    connect(wwDBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { followGridRow(m_pageCursor, current.row()); });
    // Parented to the window, so no pointer to it is kept.
    new KeyPreview(this);
}

// Ignores rows set by showCursorRows (while m_navMoving is set) and an empty current index (-1).
// While the handlers are detached, moving to the first or last row uses first() or last() rather
// than moveTo.
void QueryWindowBase::followGridRow(RowCursor &cursor, int row)
{
    if (m_navMoving || row < 0)
        return;
    // With the handlers detached the program moves the rows, to their first or last row.
    if (!m_session.handlersAttached && row == 0)
        cursor.first();
    else if (!m_session.handlersAttached && row == cursor.count() - 1)
        cursor.last();
    else
        cursor.moveTo(row);
}

// The Full Page tab counts as tab 2; any other current tab counts as Search.
int QueryWindowBase::activeTab() const
{
    return PageControl1->currentWidget() == TabSheet2 ? 2 : 1;
}

void QueryWindowBase::showZoom(int tab, double percent)
{
    QDoubleSpinBox *box = tab == 1 ? seZoom : seZoom2;
    const QSignalBlocker detached(box);
    box->setValue(std::clamp(std::round(percent * 10) / 10, kZoomMinimum, kZoomMaximum));
}

// Applies the value only while results are open and it lies in 20..300; a typed 500 stays in the
// box but is not applied.
void QueryWindowBase::seZoomChange(double value)
{
    if (m_session.results.isOpen() && value >= kZoomMinimum && value <= kZoomMaximum)
        ImageEnView1->setZoom(value);
}

void QueryWindowBase::seZoom2Change(double value)
{
    if (m_session.results.isOpen() && value >= kZoomMinimum && value <= kZoomMaximum)
        ImageEnView2->setZoom(value);
}

// Steps the active tab's box with clamping; for example, 297 + 5 gives 300.
void QueryWindowBase::stepZoom(double by)
{
    // Through the box: its change handler applies the value.
    QDoubleSpinBox *box = activeTab() == 1 ? seZoom : seZoom2;
    box->setValue(std::clamp(box->value() + by, kZoomMinimum, kZoomMaximum));
}

void QueryWindowBase::sbZoomInClick()
{
    stepZoom(kZoomStep);
}

void QueryWindowBase::sbZoomOutClick()
{
    stepZoom(-kZoomStep);
}

// Does nothing without open results. Otherwise it fits the active view to its width, shows the
// resulting zoom in its box and scrolls to the top-left corner.
void QueryWindowBase::sbFitWidthClick()
{
    if (!m_session.results.isOpen())
        return;
    const int tab = activeTab();
    ui::PageView *view = tab == 1 ? ImageEnView1 : ImageEnView2;
    view->fitWidth();
    showZoom(tab, view->zoom());
    view->scrollToTopLeft();
}

// Adds one quarter turn to the active tab's view; Left below subtracts one.
void QueryWindowBase::sbRotateRightClick()
{
    ui::PageView *view = activeTab() == 1 ? ImageEnView1 : ImageEnView2;
    view->setQuarterTurns(view->quarterTurns() + 1);
}

void QueryWindowBase::sbRotateLeftClick()
{
    ui::PageView *view = activeTab() == 1 ? ImageEnView1 : ImageEnView2;
    view->setQuarterTurns(view->quarterTurns() - 1);
}

// The move kinds are 1 first, 2 prior, 3 next and 4 last.
void QueryWindowBase::sbFirstClick()
{
    navigate(1);
}

void QueryWindowBase::sbPriorClick()
{
    navigate(2);
}

void QueryWindowBase::sbNextClick()
{
    navigate(3);
}

void QueryWindowBase::sbLastClick()
{
    navigate(4);
}

// Refuses while busy. When both cursors are at their beginning, first or prior only shows a
// message; when both are at their end, next or last does the same.
void QueryWindowBase::navigate(int kind)
{
    if (isBusy())
        return;
    if (kind <= 2 && m_docCursor.atBeginning() && m_pageCursor.atBeginning()) {
        m_session.prompter.information(texts::firstDocumentShown());
        return;
    }
    if (kind >= 3 && m_docCursor.atEnd() && m_pageCursor.atEnd()) {
        m_session.prompter.information(texts::lastDocumentShown());
        return;
    }
    ViewWhat(kind);
}

void QueryWindowBase::ViewWhat(int kind)
{
    if (isBusy())
        return;
    // Without shown pages nothing moves and a message is shown instead.
    if (m_session.results.shownPages().isEmpty()) {
        m_session.prompter.information(texts::noImagesToView());
        return;
    }
    const bool local = m_session.edition == Edition::Local;
    const bool oneDocument = m_docCursor.count() < 2;
    const int documentBefore = m_docCursor.row();
    bool documentChanged = false;
    // The grids are disabled while the cursors move and are enabled again after showCursorRows.
    m_grids->setGridsEnabled(false);
    // Online with a single document, First and Last move within its pages. Otherwise they move the
    // document cursor and count as a document change. A local Last also moves the page cursor to
    // its last row first.
    switch (kind) {
    case 1:
    case 4:
        if (local && kind == 4)
            m_pageCursor.last();
        if (!local && oneDocument) {
            kind == 1 ? m_pageCursor.first() : m_pageCursor.last();
        } else {
            kind == 1 ? m_docCursor.first() : m_docCursor.last();
            documentChanged = true;
        }
        break;
    // Prior steps back one page. At the first page it moves the document cursor back and puts the
    // page cursor on its last row.
    case 2:
        if (!m_pageCursor.prior()) {
            m_docCursor.prior();
            m_pageCursor.last();
            documentChanged = true;
        }
        break;
    // Next steps forward one page. Past the last page it moves the document cursor forward
    // instead.
    case 3:
        if (!m_pageCursor.next()) {
            m_docCursor.next();
            documentChanged = true;
        }
        break;
    default:
        break;
    }
    showCursorRows();
    m_grids->setGridsEnabled(true);
    // An online Last that changed the document row sets the session's keepLastPage flag.
    if (kind == 4 && !local && m_docCursor.row() != documentBefore)
        m_session.keepLastPage = true;
    // A document change runs the document grid's row handler; otherwise only the page grid's
    // handler runs.
    if (documentChanged)
        m_grids->wwDBGrid1RowChanged();
    else
        m_grids->wwDBGrid2RowChanged();
}

// Copies each cursor's row to its grid, column 1, only where the grid's row differs. Setting
// m_navMoving keeps followGridRow from feeding the change back into the cursor.
void QueryWindowBase::showCursorRows()
{
    m_navMoving = true;
    const std::pair<QTableView *, const RowCursor *> grids[2]
        = {{wwDBGrid1, &m_docCursor}, {wwDBGrid2, &m_pageCursor}};
    for (const auto &[grid, cursor] : grids) {
        if (cursor->row() >= 0 && grid->currentIndex().row() != cursor->row())
            grid->setCurrentIndex(grid->model()->index(cursor->row(), 1));
    }
    m_navMoving = false;
}

// Maps the shortcuts named in the buttons' hints to the active tab's buttons: keypad + and -, Ctrl
// with Left, Right or End, and Alt with Left, Right, PageUp, PageDown or Down. Control is checked
// before Alt, so Ctrl+Alt+Left gives First.
QToolButton *QueryWindowBase::buttonForKey(const QKeyEvent &event) const
{
    const NavButtons &b = m_nav[activeTab() - 1];
    const Qt::KeyboardModifiers mods = event.modifiers();
    const int key = event.key();
    if (mods.testFlag(Qt::KeypadModifier) && key == Qt::Key_Plus)
        return b.zoomIn;
    if (mods.testFlag(Qt::KeypadModifier) && key == Qt::Key_Minus)
        return b.zoomOut;
    if (mods.testFlag(Qt::ControlModifier)) {
        switch (key) {
        case Qt::Key_Left:
            return b.first;
        case Qt::Key_Right:
            return b.last;
        case Qt::Key_End:
            return b.text;
        default:
            return nullptr;
        }
    }
    if (mods.testFlag(Qt::AltModifier)) {
        switch (key) {
        case Qt::Key_Left:
            return b.prior;
        case Qt::Key_Right:
            return b.next;
        case Qt::Key_PageUp:
            return b.rotateRight;
        case Qt::Key_PageDown:
            return b.rotateLeft;
        case Qt::Key_Down:
            return b.print;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// KeyPreview calls this for releases only. A button is clicked only while results are open and
// nothing runs, and only if the key did not go to the OCR text editor or its dialog. It returns
// whether a button was clicked.
bool QueryWindowBase::FormKeyUp(QWidget *receiver, QKeyEvent *event)
{
    // A held key repeats its press, and the window acts once, when it is let go.
    if (event->isAutoRepeat())
        return false;
    const bool ocrText = receiver->objectName() == u"wwDBRichEdit1"_s
        || (m_textDialog && (receiver == m_textDialog || m_textDialog->isAncestorOf(receiver)));
    bool ran = false;
    if (m_session.results.isOpen() && !isBusy() && !ocrText) {
        if (QToolButton *button = buttonForKey(*event)) {
            button->click();
            ran = true;
        }
    }
    // Ctrl or Alt released in the document grid moves focus to the Search page view, even when no
    // button ran.
    if (receiver == wwDBGrid1
        && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0)
        ImageEnView1->setFocus();
    return ran;
}

} // namespace vellix::query
