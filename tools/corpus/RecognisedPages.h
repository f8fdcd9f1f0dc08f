#pragma once

#include "common/Result.h"
#include "platform/archive/PageArchive.h"
#include "platform/scankit/Ocr.h"
#include "tools/corpus/SearchCorpus.h"

namespace vellix::corpusgen {

/// The character positions of a recognised page as the service stores them: for each
/// character of the page's lines joined with one separator between them, X is the left edge
/// and Y the vertical middle of the engine's box for it.
archive::CharPositions positionsFromBoxes(const scankit::OcrPage &recognised);

/// Draws the page's text on a letter page at 200 dots per inch, black on white, lets the
/// engine read it and makes what it read the page's text, image and positions, so the page
/// goes to a store as a recognised page does. Gives what the engine read. Slow (the engine);
/// needs a QGuiApplication for the font.
Result<scankit::OcrPage> recognisePage(CorpusPage &page, scankit::OcrEngine &engine);

} // namespace vellix::corpusgen
