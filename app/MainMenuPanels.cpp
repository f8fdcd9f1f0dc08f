#include "app/MainMenuPanels.h"

#include "ui/WindowLook.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

namespace vellix {

namespace {

const QColor Navy(0, 0, 128);
const QColor TitleRed(192, 0, 0);

QString defaultLoginTitle()
{
    return QStringLiteral("System Login (User Name and Password are Case-Sensitive)");
}

void paintBackground(QWidget *w, const QColor &background, const QColor &text)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

void makeBold(QWidget *w)
{
    // Only the weight: size and family keep following the window's (scaled) font.
    QFont f;
    f.setBold(true);
    w->setFont(f);
}

} // namespace

LoginPanel::LoginPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    paintBackground(this, QColor(240, 240, 240), Qt::black);

    Label4 = new QLabel(defaultLoginTitle(), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignCenter);
    paintBackground(Label4, TitleRed, Qt::white);
    makeBold(Label4);

    ebUserName = new QLineEdit(this);
    ebUserName->setObjectName(QStringLiteral("ebUserName"));
    ebUserName->setToolTip(QStringLiteral("Enter User Name here"));
    ebUserName->setStatusTip(ebUserName->toolTip());
    mePassword = new QLineEdit(this);
    mePassword->setObjectName(QStringLiteral("mePassword"));
    mePassword->setEchoMode(QLineEdit::Password);
    mePassword->setToolTip(QStringLiteral("Enter Password here"));
    mePassword->setStatusTip(mePassword->toolTip());
    // Only the central edition logs in with them; they appear at the first showing.
    ebUserName->hide();
    mePassword->hide();

    UserNameLabel = new QLabel(QStringLiteral("&User Name"), this);
    UserNameLabel->setBuddy(ebUserName);
    UserNameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PasswordLabel = new QLabel(QStringLiteral("&Password"), this);
    PasswordLabel->setBuddy(mePassword);
    PasswordLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cbSaveUserName = new QCheckBox(QStringLiteral("Save User Name"), this);
    cbSaveUserName->setObjectName(QStringLiteral("cbSaveUserName"));
    bLogin = new QPushButton(QStringLiteral("&Login"), this);
    bLogin->setObjectName(QStringLiteral("bLogin"));
    bLogin->setDefault(true);
    bLogin->setToolTip(QStringLiteral("Click to Login"));
    bLogin->setStatusTip(bLogin->toolTip());
    bCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setMargin(8);
    paintBackground(Label3, QColor(255, 255, 225), Qt::black);
    Label3->hide();

    applyScale(100);
}

void LoginPanel::applyScale(int percent)
{
    using ui::scaleBy;
    m_percent = percent;
    m_fullHeight = scaleBy(DesignHeight, percent);
    m_hintHeight = scaleBy(DesignHintHeight, percent);
    auto place = [percent](QWidget *w, int x, int y, int width, int height) {
        w->setGeometry(scaleBy(x, percent), scaleBy(y, percent), scaleBy(width, percent),
            scaleBy(height, percent));
    };
    place(Label4, 2, 2, DesignWidth - 4, 24);
    place(UserNameLabel, 20, 40, 100, 22);
    place(ebUserName, 130, 40, 280, 22);
    place(PasswordLabel, 20, 70, 100, 22);
    place(mePassword, 130, 70, 280, 22);
    place(cbSaveUserName, 130, 98, 200, 20);
    place(bLogin, 130, 122, 95, 28);
    place(bCancel, 235, 122, 95, 28);
    resize(scaleBy(DesignWidth, percent), m_fullHeight);
    placeHint();
}

void LoginPanel::setLayoutState(bool hintVisible, int height)
{
    Label3->setVisible(hintVisible);
    resize(width(), height);
    placeHint();
}

void LoginPanel::setTitle(const QString &text)
{
    Label4->setText(text.isEmpty() ? defaultLoginTitle() : text);
}

void LoginPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeHint();
}

void LoginPanel::placeHint()
{
    // Docked at the bottom inside the frame, whatever the panel's height.
    const int frame = frameWidth();
    Label3->setGeometry(frame, height() - frame - m_hintHeight, width() - 2 * frame, m_hintHeight);
}

MainStatusBar::MainStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("fcStatusBar1"));
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(row);
        label->setObjectName(QStringLiteral("fcStatusBar1Panel%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        m_panels[i] = label;
    }
    for (int i : {0, 1}) {
        paintBackground(m_panels[i], Navy, Qt::white);
        makeBold(m_panels[i]);
        m_panels[i]->setAlignment(Qt::AlignCenter);
    }
    m_panels[0]->setText(QStringLiteral("Vellix!"));
    m_panels[1]->setText(QStringLiteral("Scanning & Document Hosting"));

    m_hintStack = new QStackedWidget(row);
    fcProgressBar1 = new QProgressBar;
    fcProgressBar1->setObjectName(QStringLiteral("fcProgressBar1"));
    fcProgressBar1->setRange(0, 100);
    m_hintStack->addWidget(m_panels[3]);
    m_hintStack->addWidget(fcProgressBar1);
    fcProgressBar1->hide();

    layout->addWidget(m_panels[0]);
    layout->addWidget(m_panels[1]);
    layout->addWidget(m_panels[2], 1);
    layout->addWidget(m_hintStack, 1);
    addWidget(row, 1);
    applyScale(100);
}

void MainStatusBar::applyScale(int percent)
{
    m_panels[0]->setFixedWidth(ui::scaleBy(160, percent));
    m_panels[1]->setFixedWidth(ui::scaleBy(200, percent));
}

void MainStatusBar::setPanelText(int panel, const QString &text)
{
    if (panel >= 0 && panel < 4)
        m_panels[panel]->setText(text);
}

QString MainStatusBar::panelText(int panel) const
{
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}

void MainStatusBar::resetHintPanel(const QColor &colour)
{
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
    return m_hintStack->currentWidget() == fcProgressBar1;
}

QPixmap drawLogo(int percent)
{
    using ui::scaleBy;
    const QSize size(scaleBy(440, percent), scaleBy(110, percent));
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(percent / 100.0, percent / 100.0);

    // A stack of three pages, the front one with text lines and a folded corner.
    for (int i = 2; i >= 0; --i) {
        const QRectF page(14 + i * 9, 10 + i * 7, 62, 80);
        QPainterPath sheet;
        sheet.moveTo(page.topLeft());
        sheet.lineTo(page.right() - 16, page.top());
        sheet.lineTo(page.right(), page.top() + 16);
        sheet.lineTo(page.bottomRight());
        sheet.lineTo(page.bottomLeft());
        sheet.closeSubpath();
        p.setPen(QPen(Navy, 2));
        p.setBrush(i == 0 ? QColor(255, 255, 255) : QColor(210, 216, 235));
        p.drawPath(sheet);
        if (i == 0) {
            p.setPen(QPen(QColor(120, 130, 170), 2));
            for (int line = 0; line < 5; ++line) {
                const qreal y = page.top() + 28 + line * 10;
                p.drawLine(QPointF(page.left() + 9, y), QPointF(page.right() - 9, y));
            }
        }
    }
    // The scanner's light bar across the stack.
    QLinearGradient beam(0, 52, 0, 60);
    beam.setColorAt(0, QColor(0, 170, 80, 0));
    beam.setColorAt(0.5, QColor(0, 170, 80, 220));
    beam.setColorAt(1, QColor(0, 170, 80, 0));
    p.fillRect(QRectF(6, 50, 100, 12), beam);

    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(58);
    name.setBold(true);
    name.setItalic(true);
    p.setFont(name);
    p.setPen(Navy);
    p.drawText(QRectF(118, 4, 300, 72), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vellix"));
    const qreal nameWidth = QFontMetricsF(name).horizontalAdvance(QStringLiteral("Vellix"));
    p.setPen(TitleRed);
    p.drawText(QRectF(118 + nameWidth + 2, 4, 60, 72), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("!"));

    QFont tag(QStringLiteral("DejaVu Sans"));
    tag.setPixelSize(14);
    tag.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(tag);
    p.setPen(QColor(70, 80, 120));
    p.drawText(QRectF(121, 74, 318, 24), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("DOCUMENT SCANNING & HOSTING"));
    return pixmap;
}

} // namespace vellix
