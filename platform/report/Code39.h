#pragma once

#include "common/Result.h"

#include <QString>

#include <array>
#include <vector>

namespace vellix::report {

class ReportCanvas;

/// Code 39 without a check character: `*`, the text, `*`, each character five bars and four
/// spaces (three of them narrow, two wide), a narrow space between characters.
class Code39
{
public:
    /// The widths of one label's elements in narrow units (1 or 3), bar first, bars and
    /// spaces alternating.
    using Elements = std::vector<unsigned char>;

    /// The elements of `text`; a character outside Code 39's set refuses the whole text.
    static Result<Elements> encode(const QString &text);
    /// The same into a buffer kept between labels.
    static Result<> encode(const QString &text, Elements &into);

    /// Draws `text` as filled bars with its left edge at `left` and its top at `top` (cm).
    /// Nothing is drawn for a refused text.
    static Result<> draw(ReportCanvas &canvas, const QString &text, double left, double top);

    static constexpr double kNarrow = 0.04; ///< cm
    static constexpr double kWideFactor = 3;
    static constexpr double kHeight = 0.6; ///< cm
};

} // namespace vellix::report
