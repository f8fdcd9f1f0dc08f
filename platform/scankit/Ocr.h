#pragma once

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/ImageResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vellix::scankit {

/// A recognised character's box in the page's own pixels: top left corner, width and height.
struct OcrBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const OcrBox &) const = default;
};

/// What recognition found on a page.
struct OcrPage
{
    /// The recognised text: per text line its words separated by one blank, and every line,
    /// the last one too, ended by one line feed ("\n"). Empty when nothing was recognised.
    QString text;
    /// One box per character of `text`, in order (boxes.size() == text.size()), so the k-th
    /// character's position is the k-th box. A character the engine read as several (a
    /// ligature) gives each of them its box. Blanks and line feeds get boxes of zero width and
    /// height placed just right of the character before them.
    QList<OcrBox> boxes;
    /// The resolution the page was recognised at, in dots per inch: the page's own, or the
    /// engine's estimate when the page has none.
    double resolutionX = 0;
    double resolutionY = 0;

    /// The text lines without their line feeds.
    QStringList lines() const;
    /// The lines separated by CR LF, as a page's text file keeps them.
    QString textWithCrLf() const;
};

/// The Tesseract OCR engine reading English. Recognition is slow: run it on a worker thread.
/// One engine is used by one thread at a time; engines on different threads run independently.
/// The language data are looked for where TESSDATA_PREFIX points, else in the library's own
/// folder. The engine's diagnostic output is switched off.
class OcrEngine
{
public:
    OcrEngine();
    ~OcrEngine();
    OcrEngine(const OcrEngine &) = delete;
    OcrEngine &operator=(const OcrEngine &) = delete;

    /// True when an engine with the English language data starts. Loads the whole model: slow
    /// and large (ocrLanguageDataInstalled() asks cheaply).
    static bool isAvailable();

    /// Starts the engine; recognise() does it when needed. OcrUnavailable when the engine or
    /// its language data cannot be started.
    [[nodiscard]] ImageResult open();
    /// Recognises a page into `page` (emptied first).
    [[nodiscard]] ImageResult recognise(const Bitmap &bitmap, OcrPage &page);

private:
    struct Engine;
    std::unique_ptr<Engine> d;
};

} // namespace vellix::scankit
