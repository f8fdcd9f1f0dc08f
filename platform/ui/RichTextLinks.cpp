/*
 * Finds web and mail addresses in a line of text with one regular expression and turns each into a
 * span of start, length and parsed URL. The other functions build on that per-block scan: linkAt
 * rescans the block under a position to find the span covering it, markLinks merges an anchor
 * format in the link colour over every span, and openLink passes a valid URL to the caller's
 * opener or else to the desktop.
 */
#include "RichTextLinks.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace vellix::ui {

QList<LinkSpan> findLinks(const QString &text)
{
    static const QRegularExpression address(u"\\b(?:(?:https?|ftp)://|mailto:|www\\.)[^\\s<>\"]+"_s,
        QRegularExpression::CaseInsensitiveOption);
    QList<LinkSpan> links;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString found = match.captured();
        while (!found.isEmpty() && u".,;:!?)'"_s.contains(found.back()))
            found.chop(1);
        const bool bare = found.startsWith(u"www."_s, Qt::CaseInsensitive);
        if (found.size() <= (bare ? 4 : found.indexOf(u':') + 3))
            continue;
        const QUrl url(bare ? u"http://"_s + found : found, QUrl::TolerantMode);
        if (url.isValid())
            links.append({match.capturedStart(), found.size(), url});
    }
    return links;
}

QUrl linkAt(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid())
        return {};
    // findLinks works on one block's text, so the document position is made relative to the
    // block's start.
    const int offset = position - block.position();
    for (const LinkSpan &link : findLinks(block.text())) {
        // Spans are half-open: the character just after a link is outside it.
        if (offset >= link.start && offset < link.start + link.length)
            return link.url;
    }
    return {};
}

void markLinks(QTextDocument &document, const QColor &linkColour)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const LinkSpan &link : findLinks(block.text())) {
            // The span is selected in document coordinates and merged, so existing formats such as
            // bold stay and only the anchor, href, colour and underline are added.
            QTextCursor cursor(&document);
            cursor.setPosition(block.position() + int(link.start));
            cursor.setPosition(
                block.position() + int(link.start + link.length), QTextCursor::KeepAnchor);
            QTextCharFormat anchor;
            anchor.setAnchor(true);
            anchor.setAnchorHref(link.url.toString());
            anchor.setForeground(linkColour);
            anchor.setFontUnderline(true);
            cursor.mergeCharFormat(anchor);
        }
    }
}

void openLink(const LinkOpener &opener, const QUrl &url)
{
    // An invalid URL opens nothing, including the empty one that linkAt returns when no link is
    // under the position.
    if (!url.isValid())
        return;
    if (opener)
        opener(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace vellix::ui
