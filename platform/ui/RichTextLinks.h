#pragma once

// Web and mail addresses in a note's text: shown as links, opened on a click.

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QTextDocument;

namespace vellix::ui {

/// Opens a link of a note; empty: the desktop's handler.
using LinkOpener = std::function<void(const QUrl &)>;

struct LinkSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    QUrl url;

    friend bool operator==(const LinkSpan &, const LinkSpan &) = default;
};

/// The addresses in one line of text ("http://", "https://", "ftp://", "mailto:", "www."),
/// without the punctuation that ends a sentence after them.
QList<LinkSpan> findLinks(const QString &text);

/// The link at a position of the document, if any.
QUrl linkAt(const QTextDocument &document, int position);

/// Marks every address of the document as an anchor in the palette's link colour. Only for a
/// document that is shown, never written: the marks would be saved as formats.
void markLinks(QTextDocument &document, const QColor &linkColour);

/// Opens `url` with `opener`, or with the desktop's handler when it is empty.
void openLink(const LinkOpener &opener, const QUrl &url);

} // namespace vellix::ui
