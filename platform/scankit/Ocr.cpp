#include "platform/scankit/Ocr.h"
#include "platform/scankit/Ocr_p.h"

#include <tesseract/resultiterator.h>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace {

const char *const kLanguage = "eng";

// Tesseract writes progress and diagnostics through a process-wide setting; it is set once,
// before any engine starts, so no two threads ever write it.
void silenceTesseract()
{
    static std::once_flag once;
    std::call_once(once, [] {
        tesseract::TessBaseAPI api;
        api.SetVariable("debug_file", "/dev/null");
    });
}

void appendChar(OcrPage &page, QChar c, const OcrBox &box)
{
    page.text.append(c);
    page.boxes.append(box);
}

// A blank or line feed: no size, just right of the character before it.
void appendSeparator(OcrPage &page, QChar c)
{
    const OcrBox &last = page.boxes.constLast();
    appendChar(page, c, OcrBox {last.x + last.width, last.y, 0, 0});
}

void collectText(tesseract::TessBaseAPI &api, OcrPage &page)
{
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return;
    constexpr auto kSymbol = tesseract::RIL_SYMBOL;
    bool lineOpen = false;
    it->Begin();
    do {
        if (it->Empty(kSymbol))
            continue;
        const std::unique_ptr<char[]> utf8(it->GetUTF8Text(kSymbol));
        const QString symbol = QString::fromUtf8(utf8 ? utf8.get() : "").trimmed();
        int left = 0, top = 0, right = 0, bottom = 0;
        if (symbol.isEmpty() || !it->BoundingBox(kSymbol, &left, &top, &right, &bottom))
            continue;
        if (lineOpen && it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
            appendSeparator(page, QLatin1Char('\n'));
        else if (lineOpen && it->IsAtBeginningOf(tesseract::RIL_WORD))
            appendSeparator(page, QLatin1Char(' '));
        const OcrBox box {left, top, right - left, bottom - top};
        for (const QChar c : symbol)
            appendChar(page, c, box);
        lineOpen = true;
    } while (it->Next(kSymbol));
    if (lineOpen)
        appendSeparator(page, QLatin1Char('\n'));
}

} // namespace

ImageResult startTesseract(tesseract::TessBaseAPI &api)
{
    silenceTesseract();
    // A null data path lets the library look in TESSDATA_PREFIX, then its own folder.
    if (api.Init(nullptr, kLanguage) != 0)
        return ImageResult::of(ImageStatus::OcrUnavailable);
    // The library's own default is a single block of text; pages need layout analysis.
    api.SetPageSegMode(tesseract::PSM_AUTO);
    return ImageResult::success();
}

ImageResult recognisePix(tesseract::TessBaseAPI &api, PIX *pix, OcrPage *page)
{
    if (page)
        *page = OcrPage {};
    if (pix == nullptr)
        return ImageResult::of(ImageStatus::NoImage);
    api.SetImage(pix);
    const int xres = pixGetXRes(pix);
    const int yres = pixGetYRes(pix);
    // Without a resolution the engine estimates one from the text height.
    if (yres > 0)
        api.SetSourceResolution(yres);
    if (api.Recognize(nullptr) != 0)
        return ImageResult::of(ImageStatus::OcrFailed);
    if (page) {
        collectText(api, *page);
        const int used = api.GetSourceYResolution();
        page->resolutionX = xres > 0 && yres > 0 ? xres : used;
        page->resolutionY = yres > 0 ? yres : used;
    }
    return ImageResult::success();
}

QStringList OcrPage::lines() const
{
    QStringList result = text.split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.constLast().isEmpty())
        result.removeLast();
    return result;
}

QString OcrPage::textWithCrLf() const
{
    return lines().join(QLatin1String("\r\n"));
}

struct OcrEngine::Engine
{
    tesseract::TessBaseAPI api;
    bool started = false;
    // The engine reads its own copy of a page, so a bitmap never shares its image with it.
    PixPtr page;
};

OcrEngine::OcrEngine() = default;

OcrEngine::~OcrEngine()
{
    if (d) {
        d->api.End();
    }
}

bool OcrEngine::isAvailable()
{
    OcrEngine engine;
    return engine.open().ok();
}

ImageResult OcrEngine::open()
{
    if (d && d->started)
        return ImageResult::success();
    d = std::make_unique<Engine>();
    ImageResult started = startTesseract(d->api);
    d->started = started.ok();
    return started;
}

ImageResult OcrEngine::recognise(const Bitmap &bitmap, OcrPage &page)
{
    page = OcrPage {};
    if (bitmap.isNull())
        return ImageResult::of(ImageStatus::NoImage);
    ImageResult opened = open();
    if (!opened.ok())
        return opened;
    d->api.Clear();
    d->page.reset(pixCopy(nullptr, BitmapAccess::pix(bitmap)));
    if (!d->page)
        return ImageResult::of(ImageStatus::OcrFailed, u"out of memory"_s);
    ImageResult result = recognisePix(d->api, d->page.get(), &page);
    d->api.Clear();
    d->page.reset();
    return result;
}

} // namespace vellix::scankit
