/*
 * Shows a fixed-size notice dialog holding a justified read-only text, a link label, a "Don't Show
 * Again" box that starts ticked, and a Continue button. The link asks the injected `openAddress`
 * callback to open `licenseAddress`. The dialog starts from the incoming `hideOcrNotice` value.
 * Continue compares the box with that value and writes the setting to the program folder's
 * settings file only when they differ. It then keeps the box's state for `hideOcrNotice()` to
 * report once the dialog has closed.
 */
#include "scan/TOcr1.h"

#include "data/SettingsKeys.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Prompter.h"
#include "ui/WindowLook.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// The notice's one paragraph: plain and bold italic parts in turn, two blanks after "images.".
const char *const kNotice[] = {"Installing the ", "Tesseract OCR Engine",
    " with its English language data will allow you to create ", "Searchable PDF Files",
    " from your scanned TIFF images.  You can still create PDF Files without the OCR Engine but "
    "they will not be searchable."};

// Formats swap on each part, with even indexes plain and odd ones bold italic, so kNotice must
// keep that order; adding one part flips the format of every part after it.
void fillNotice(QTextDocument *document)
{
    QTextCursor cursor(document);
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    // Set on the empty document's first block before any insert, so the whole single paragraph is
    // justified.
    cursor.setBlockFormat(justified);
    QTextCharFormat plain;
    QTextCharFormat emphasised;
    emphasised.setFontWeight(QFont::Bold);
    emphasised.setFontItalic(true);
    bool bold = false;
    for (const char *part : kNotice) {
        // Converted as Latin-1, so the parts must stay within that character set.
        cursor.insertText(QString::fromLatin1(part), bold ? emphasised : plain);
        bold = !bold;
    }
}

// A link label: navy and underlined, red while the mouse is over it.
class HotLabel : public QLabel
{
public:
    // The raw text is kept so that paint can escape it again on each redraw; it also serves as the
    // accessible name.
    HotLabel(const QString &text, QWidget *parent)
        : QLabel(parent)
        , m_text(text)
    {
        setTextFormat(Qt::RichText);
        setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
        // Painted at once, so the label is navy before any mouse event arrives.
        paint(false);
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QLabel::enterEvent(event);
        paint(true);
    }
    void leaveEvent(QEvent *event) override
    {
        QLabel::leaveEvent(event);
        paint(false);
    }

private:
    void paint(bool hot)
    {
        // The text is HTML-escaped and the href is the fixed string "license"; the dialog's
        // handler ignores that string and opens the address from Deps instead.
        setText(u"<a href=\"license\" style=\"color:%1; text-decoration:underline\">%2</a>"_s.arg(
            hot ? u"red"_s : u"navy"_s, m_text.toHtmlEscaped()));
    }

    QString m_text;
};

} // namespace

TTOcr::TTOcr(Deps deps, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_deps(std::move(deps))
    , m_hide(m_deps.hideOcrNotice)
{
    setObjectName(u"TOcr"_s);
    setWindowTitle(QString());
    setFixedSize(372, 146);
    ui::paintWindowColour(this);

    m_text = new QTextBrowser(this);
    m_text->setObjectName(u"wwDBRichEdit1"_s);
    m_text->setAccessibleName(u"Notice"_s);
    m_text->setReadOnly(true);
    // With link opening off, the browser never tries to follow links in the notice itself.
    m_text->setOpenLinks(false);
    m_text->setFont(ui::windowFont(8));
    fillNotice(m_text->document());
    m_text->setGeometry(8, 8, 356, 82);

    m_link = new HotLabel(u"License OCR Library"_s, this);
    m_link->setObjectName(u"PJHotLabel1"_s);
    m_link->setGeometry(8, 98, 150, 18);
    connect(m_link, &QLabel::linkActivated, this, [this] {
        // An empty std::function would throw when called, so a missing opener leaves the link
        // doing nothing.
        if (m_deps.openAddress)
            m_deps.openAddress(m_deps.licenseAddress);
    });

    m_checkBox = new QCheckBox(u"Don't Show Again"_s, this);
    m_checkBox->setObjectName(u"CheckBox1"_s);
    // Starts ticked, so a user who just presses Continue turns the notice off for later runs.
    m_checkBox->setChecked(true);
    m_checkBox->setGeometry(8, 120, 150, 20);

    m_continue = new QPushButton(u"&Continue"_s, this);
    m_continue->setObjectName(u"Button1"_s);
    m_continue->setDefault(true);
    m_continue->setGeometry(272, 114, 92, 26);
    connect(m_continue, &QPushButton::clicked, this, &TTOcr::Button1Click);
    m_continue->setFocus();
}

QString TTOcr::noticeText() const
{
    return m_text->toPlainText();
}

void TTOcr::Button1Click()
{
    const bool hide = m_checkBox->isChecked();
    // Example: the setting comes in false and the box stays ticked, so hide is true, differs, and
    // true is written; if the setting is already true and the box stays ticked, nothing is
    // written.
    if (hide != m_hide) {
        // Written whether or not the program folder passed the write test.
        IniFile ini(settings::settingsFilePath(m_deps.programFolder));
        ini.setWriteFailureHandler(
            [this](const QString &message) { m_deps.prompter.warning(message); });
        // A failed write is told by the handler; the choice holds for this run still.
        (void)settings::writeBool(ini, settings::OCRNag::Hide, hide);
        // Updated whatever the write returned, so hideOcrNotice() reports the user's choice even
        // after a failed write.
        m_hide = hide;
    }
    accept();
}

} // namespace vellix::scan
