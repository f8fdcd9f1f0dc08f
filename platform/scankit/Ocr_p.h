#pragma once

#include "platform/scankit/Bitmap_p.h"
#include "platform/scankit/ImageResult.h"
#include "platform/scankit/Ocr.h"

#include <tesseract/baseapi.h>

namespace vellix::scankit {

// Starts `api` for English with whole-page layout analysis.
[[nodiscard]] ImageResult startTesseract(tesseract::TessBaseAPI &api);

// Recognises `pix` with a started `api`; the results stay in `api` for a renderer. `page`, when
// given, receives the text and boxes. `pix` must stay alive until the api is given another
// image or cleared.
[[nodiscard]] ImageResult recognisePix(tesseract::TessBaseAPI &api, PIX *pix, OcrPage *page);

} // namespace vellix::scankit
