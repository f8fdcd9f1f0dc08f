/*
 * Builds the main window's status bar as one row of four sunken label panels. Panels 0 and 1 are
 * fixed-width navy titles whose widths applyScale sets. Panel 2 and a stacked widget share the
 * rest of the width. The stack holds the hint panel (3) and a progress bar in the same place, so
 * showProgress and hideProgress swap one for the other without changing the layout. The panel
 * accessors take only indexes 0 to 3, and control() hands out the bar or its progress bar by
 * design name.
 */
#include "app/MainMenuPanels.h"

#include "ui/DialogParts.h"
#include "ui/WindowLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// The title colour of panels 0 and 1, drawn with white text.
const QColor Navy(0, 0, 128);

} // namespace

using ui::makeBold;
using ui::paintBackground;

MainStatusBar::MainStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(u"fcStatusBar1"_s);
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(row);
        label->setObjectName(u"fcStatusBar1Panel%1"_s.arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        m_panels[i] = label;
    }
    // Only the two title panels get the navy, bold, centred look; the status and hint panels keep
    // the default look until paintPanel or resetHintPanel changes them.
    for (int i : {0, 1}) {
        paintBackground(m_panels[i], Navy, Qt::white);
        makeBold(m_panels[i]);
        m_panels[i]->setAlignment(Qt::AlignCenter);
    }
    m_panels[0]->setText(u"Vellix!"_s);
    m_panels[1]->setText(u"Scanning & Document Hosting"_s);

    // Panel 3 is not put in the row directly: it goes into this stack, so the hint text and the
    // progress bar take turns in one slot.
    m_hintStack = new QStackedWidget(row);
    // Made without a parent; adding it to the stack below gives it one.
    fcProgressBar1 = new QProgressBar;
    fcProgressBar1->setObjectName(u"fcProgressBar1"_s);
    fcProgressBar1->setRange(0, 100);
    m_hintStack->addWidget(m_panels[3]);
    m_hintStack->addWidget(fcProgressBar1);
    // The stack shows the first widget added, panel 3, so the hint text is what shows at start.
    fcProgressBar1->hide();

    layout->addWidget(m_panels[0]);
    layout->addWidget(m_panels[1]);
    // The status panel and the hint stack both stretch by 1, so they split the width left after
    // the two fixed titles equally.
    layout->addWidget(m_panels[2], 1);
    layout->addWidget(m_hintStack, 1);
    addWidget(row, 1);
    // Sets the title widths for 100 percent until the window applies its own scale.
    applyScale(100);
}

void MainStatusBar::applyScale(int percent)
{
    m_panels[0]->setFixedWidth(ui::scaleBy(160, percent));
    m_panels[1]->setFixedWidth(ui::scaleBy(200, percent));
}

void MainStatusBar::setPanelText(int panel, const QString &text)
{
    // An index outside 0 to 3 is ignored here, and panelText returns an empty text for it.
    if (panel >= 0 && panel < 4)
        m_panels[panel]->setText(text);
}

QString MainStatusBar::panelText(int panel) const
{
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}

void MainStatusBar::resetHintPanel(const QColor &colour)
{
    // Any progress is dropped first, so the hint text is back in view. The plain-text format stops
    // later hint texts from being read as rich text.
    hideProgress();
    m_panels[3]->setTextFormat(Qt::PlainText);
    paintBackground(m_panels[3], colour, Qt::black);
}

void MainStatusBar::paintPanel(int panel, const QColor &colour)
{
    if (panel >= 0 && panel < 4)
        paintBackground(m_panels[panel], colour, Qt::black);
}

void MainStatusBar::showProgress(int percent)
{
    // The value is clamped, so 130 shows as 100 and -5 as 0.
    fcProgressBar1->setValue(qBound(0, percent, 100));
    fcProgressBar1->show();
    m_hintStack->setCurrentWidget(fcProgressBar1);
}

void MainStatusBar::hideProgress()
{
    fcProgressBar1->hide();
    m_hintStack->setCurrentWidget(m_panels[3]);
}

bool MainStatusBar::progressShown() const
{
    // Decided by which widget the stack shows, not by the progress bar's own visibility.
    return m_hintStack->currentWidget() == fcProgressBar1;
}

QWidget *MainStatusBar::control(MainControl which) const
{
    // The const_cast lets this const lookup return the bar as a writable widget.
    if (which == MainControl::fcStatusBar1)
        return const_cast<MainStatusBar *>(this);
    return which == MainControl::fcProgressBar1 ? fcProgressBar1 : nullptr;
}

} // namespace vellix
