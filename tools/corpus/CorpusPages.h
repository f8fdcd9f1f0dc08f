#pragma once

#include "common/Result.h"
#include "platform/archive/PageArchive.h"
#include "tools/corpus/SearchCorpus.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace vellix::corpusgen {

/// A corpus page as the service delivers it: its page, text and character-position archives
/// under the archive password.
struct PageArchives
{
    QByteArray page;
    QByteArray text;
    QByteArray charPos;
};

/// A white letter page at 200 dots per inch in 8-bit gray, to draw a page's text on.
QImage blankPage();

/// The page's text lines as the text archive holds them.
QStringList pageLines(const CorpusPage &page);

/// Where each character of the page's text stands on its page image: one position per
/// character of the lines joined with one separator between them (a separator stands just
/// right of its line's end). X is the left edge of a character's cell, Y its middle.
archive::CharPositions pagePositions(const QStringList &lines);

/// Draws the page's text on a letter page at 200 dots per inch (monospaced, where
/// pagePositions() says) and builds the three archives. Needs a QGuiApplication for the font.
Result<PageArchives> buildPageArchives(const CorpusPage &page, const QString &password);

} // namespace vellix::corpusgen
