#pragma once

namespace vellix::scan {

/// A scanned page is blank when blackLevel x 0.001 is greater than or equal to its darkness
/// (the fraction of black pixels, scankit::Bitmap::darkness()). Computed in long double, so a
/// page exactly at the limit counts as blank. Level 0 rejects only pages without a black pixel.
inline bool isBlankPage(long double darkness, int blackLevel)
{
    return static_cast<long double>(blackLevel) * 0.001L >= darkness;
}

} // namespace vellix::scan
