#pragma once

namespace vellix::scankit {

/// Whether the OCR engine's English language data is installed, without starting an engine
/// (which loads the whole model) or loading the OCR library: the data file in the folder
/// TESSDATA_PREFIX names, else in the library's own data folder. Cheap enough for the start of
/// the program, which links only this part of the kit.
bool ocrLanguageDataInstalled();

} // namespace vellix::scankit
