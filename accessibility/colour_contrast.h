#pragma once

#include <QColor>

namespace vardelle {

// The relative luminance of an sRGB colour, 0 for black to 1 for white, as the
// contrast ratio of the web's accessibility guidelines defines it.
double RelativeLuminance(const QColor &colour);

// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter one: 1 for equal colours, 21
// for black against white; the order of the two does not matter.
double ContrastRatio(const QColor &first, const QColor &second);

} // namespace vardelle
