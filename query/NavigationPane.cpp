/*
 * Builds the navigation panel for one tab: a heading, a grid of speed buttons, the zoom box, four
 * page labels, and then either the load's feedback line (tab 1) or, online, the Notes box (tab 2).
 * The tab number picks every object name, with tab 2 adding a "2". Buttons are kept by their
 * NavCommand so that button() finds them. The box reports a typed zoom through zoomChanged only
 * once the value is complete, while showZoom writes one without that signal.
 */
#include "query/NavigationPane.h"

#include "query/LookupCascade.h"
#include "query/QueryFrame.h"
#include "ui/DialogParts.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// Typing takes up to three digits, a point and a digit; only 20 to 300 is applied, and the
// arrows stay inside it.
class ZoomBox : public QDoubleSpinBox
{
public:
    explicit ZoomBox(QWidget *parent)
        : QDoubleSpinBox(parent)
    {
        // The wide range is what lets the box accept a typed value such as 5 or 450; the box
        // itself does not hold typed values to 20–300, so they reach zoomChanged as typed, and
        // only the arrows and showZoom clamp.
        setRange(0, 999.9);
        setDecimals(1);
        setSingleStep(kZoomStep);
        setValue(100);
        // A typed value counts when it is complete, not at each digit.
        setKeyboardTracking(false);
    }
    void stepBy(int steps) override
    {
        // Each arrow step is clamped to the limits: at 298 one step up gives 303, shown as 300; at
        // 22 one step down gives 17, shown as 20.
        setValue(std::clamp(value() + steps * singleStep(), kZoomMinimum, kZoomMaximum));
    }

protected:
    StepEnabled stepEnabled() const override
    {
        // The arrows go off at the limits. After a typed 450, up is off and down runs stepBy,
        // whose clamp turns 445 into 300.
        StepEnabled enabled = StepNone;
        if (value() < kZoomMaximum)
            enabled |= StepUpEnabled;
        if (value() > kZoomMinimum)
            enabled |= StepDownEnabled;
        return enabled;
    }
};

// A centred, bold label with an object name, used for the "Navigation" and "Document Image"
// headings.
QLabel *heading(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    ui::makeBold(label);
    return label;
}

} // namespace

NavigationPane::NavigationPane(int tab, Edition edition, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(tab == 1 ? u"navPanel1"_s : u"navPanel2"_s);
    setMinimumWidth(frame::NavigationPanelMinimum);
    ui::paintBackground(this, frame::panelColour(), Qt::black);
    auto *layout = new QVBoxLayout(this);
    QLabel *navigation = heading(this, tab == 1 ? "lNavigation" : "lNavigation2", u"Navigation"_s);
    ui::paintBackground(navigation, Qt::red, Qt::white);
    layout->addWidget(navigation);
    // addButtons reaches the layout through layout(), so it must run after the QVBoxLayout above
    // has been set on this widget.
    addButtons(tab);

    auto *zoomLabel = new QLabel(u"Zoom %"_s, this);
    m_zoom = new ZoomBox(this);
    m_zoom->setObjectName(tab == 1 ? u"seZoom"_s : u"seZoom2"_s);
    m_zoom->setAccessibleName(u"Zoom %"_s);
    zoomLabel->setBuddy(m_zoom);
    auto *zoomRow = new QHBoxLayout;
    zoomRow->addWidget(zoomLabel);
    zoomRow->addWidget(m_zoom, 1);
    layout->addLayout(zoomRow);
    // With keyboard tracking off, a typed value is emitted when the user presses Enter or the box
    // loses focus, not at each keystroke.
    connect(m_zoom, &QDoubleSpinBox::valueChanged, this, &NavigationPane::zoomChanged);

    layout->addWidget(heading(this, tab == 1 ? "lImage" : "lImage2", u"Document Image"_s));
    // The four labels follow setPageValues' order. Only the document and page numbers get a
    // caption above them. All four start hidden until setPageLabelsVisible shows them.
    const char *names1[4] = {"lDocumentNum", "lPageNum", "lFileName", "lDocumentName"};
    const char *names2[4] = {"lDocumentNum2", "lPageNum2", "lFileName2", "lDocumentName2"};
    const QString captions[2] = {u"Document #"_s, u"Page #"_s};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(tab == 1 ? names1[i] : names2[i]));
        label->hide();
        m_pageLabels[i] = label;
        if (i < 2)
            layout->addWidget(new QLabel(captions[i], this));
        layout->addWidget(label);
    }
    // Tab 1 returns here, so only it gets lFeedBack and never a Notes box. cbNotes2 stays null on
    // tab 1 and also on tab 2 outside the Online edition.
    if (tab == 1) {
        lFeedBack = new QLabel(this);
        lFeedBack->setObjectName(u"lFeedBack"_s);
        ui::paintBackground(lFeedBack, Qt::red, Qt::white);
        ui::makeBold(lFeedBack);
        lFeedBack->hide();
        // The stretch comes before the feedback line, so the line sits at the panel's bottom.
        layout->addStretch();
        layout->addWidget(lFeedBack);
        return;
    }
    if (edition == Edition::Online) {
        cbNotes2 = new QCheckBox(u"Notes"_s, this);
        cbNotes2->setObjectName(u"cbNotes2"_s);
        cbNotes2->setToolTip(u"Show Notes Window"_s);
        cbNotes2->setAccessibleName(u"Notes"_s);
        connect(cbNotes2, &QCheckBox::clicked, this, &NavigationPane::notesClicked);
        layout->addWidget(cbNotes2);
    }
    layout->addStretch();
}

void NavigationPane::addButtons(int tab)
{
    struct Entry
    {
        NavCommand command;
        const char *name;
        const char *glyph;
        const char *hint;
    };
    // The entries run in NavCommand order. A button's grid cell comes from its place in this list,
    // so reordering the entries also moves buttons between rows.
    const Entry entries[] = {
        {NavCommand::ZoomIn, "sbZoomIn", "+", "Zoom In (KeyPad +)"},
        {NavCommand::ZoomOut, "sbZoomOut", "\u2212", "Zoom Out (KeyPad -)"},
        {NavCommand::FitWidth, "sbFitWidth", "\u2194", "Fit Page to Width"},
        {NavCommand::First, "sbFirst", "|\u25c0", "View First Page (Ctrl Left Arrow)"},
        {NavCommand::Prior, "sbPrior", "\u25c0", "View Prior Page (Alt Left Arrow)"},
        {NavCommand::Next, "sbNext", "\u25b6", "View Next Page (Alt Right Arrow)"},
        {NavCommand::Last, "sbLast", "\u25b6|", "View Last Page (Ctrl Right Arrow)"},
        {NavCommand::Text, "sbText", "T", "View OCR Text For Current Page (Ctrl End)"},
        {NavCommand::RotateRight, "sbRotateRight", "\u21bb", "Rotate Page Right (Alt Page Up)"},
        {NavCommand::RotateLeft, "sbRotateLeft", "\u21ba", "Rotate Page Left (Alt Page Down)"},
        {NavCommand::Print, "sbPrint", "", "Print/View/Save Selected Images (Alt Down Arrow)"},
        {NavCommand::EMail, "sbEMail", "\u2709", "EMail Selected Pages"},
    };
    // Rows: zoom, moves, the page's tools.
    const int rowStarts[] = {0, 3, 7};
    // rowStarts splits the entries by index: 0–2 go in row 0, 3–6 in row 1, and 7–11 in row 2. For
    // example, Next (index 5) lands at row 1, column 2.
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    int index = -1;
    for (const Entry &entry : entries) {
        ++index;
        // On tab 2, E-Mail gets no button, and its slot in m_buttons stays null. index was already
        // counted, so the other positions do not shift.
        if (entry.command == NavCommand::EMail && tab != 1)
            continue;
        auto *button = new QToolButton(this);
        QString name = QString::fromLatin1(entry.name);
        if (tab == 2)
            name += u'2';
        button->setObjectName(name);
        // Only Print has an empty glyph, and it shows the style's standard save icon instead of
        // text.
        if (*entry.glyph)
            button->setText(QString::fromUtf8(entry.glyph));
        else
            button->setIcon(button->style()->standardIcon(QStyle::SP_DialogSaveButton));
        button->setToolTip(QString::fromLatin1(entry.hint));
        button->setAccessibleName(QString::fromLatin1(entry.hint));
        button->setAutoRaise(true);
        // Reached by Tab; a click leaves the focus where it was, as speed buttons do.
        button->setFocusPolicy(Qt::TabFocus);
        // The slot is the command's value, not the loop index, which is what keeps button(command)
        // right even when E-Mail is skipped.
        m_buttons[size_t(entry.command)] = button;
        const int row = index >= rowStarts[2] ? 2 : index >= rowStarts[1] ? 1 : 0;
        grid->addWidget(button, row, index - rowStarts[row]);
    }
    static_cast<QVBoxLayout *>(layout())->addLayout(grid);
}

void NavigationPane::showZoom(double percent)
{
    const QSignalBlocker detached(m_zoom);
    // The value is rounded to one decimal, then clamped: 123.456 becomes 123.5 and 350 becomes
    // 300. The blocker keeps valueChanged, and so zoomChanged, from firing for this write.
    m_zoom->setValue(std::clamp(std::round(percent * 10) / 10, kZoomMinimum, kZoomMaximum));
}

void NavigationPane::setPageValues(const std::array<QString, 4> &values)
{
    for (int i = 0; i < 4; ++i)
        m_pageLabels[i]->setText(values[i]);
}

void NavigationPane::setPageLabelsVisible(bool visible)
{
    for (QLabel *label : m_pageLabels)
        label->setVisible(visible);
}

void NavigationPane::showFeedBack(const QString &text)
{
    // Only the "Search" panel has a feedback line, so on "Full Page" both calls do nothing.
    if (!lFeedBack)
        return;
    lFeedBack->setText(text);
    lFeedBack->show();
}

void NavigationPane::hideFeedBack()
{
    if (lFeedBack)
        lFeedBack->hide();
}

} // namespace vellix::query
