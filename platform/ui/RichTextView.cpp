#include "RichTextView.h"

#include "platform/rtf/RichText.h"

#include <QTextDocument>

namespace vellix::ui {

RichTextView::RichTextView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(this, &QTextBrowser::anchorClicked, this,
        [this](const QUrl &url) { openLink(m_opener, url); });
}

void RichTextView::setNote(const QString &stored)
{
    m_stored = stored;
    auto read = rtf::readNote(stored);
    m_unreadable = !read.ok();
    if (m_unreadable) {
        setPlainText(stored);
    } else {
        // The view takes the read document over; its old one goes with it.
        QTextDocument *document = read.value.document.release();
        document->setParent(this);
        // Qt deletes a document of its own; one of ours is deleted here.
        QTextDocument *ours = this->document()->parent() == this ? this->document() : nullptr;
        setDocument(document);
        delete ours;
    }
    markLinks(*this->document(), palette().color(QPalette::Link));
    this->document()->setModified(false);
}

} // namespace vellix::ui
