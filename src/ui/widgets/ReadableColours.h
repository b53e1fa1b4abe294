#pragma once

#include <QColor>

class QPalette;

namespace quotarium {

// Colours that stay readable under any desktop theme. Where the palette is light the lists and the
// editor keep the program's own fixed colours; where it is dark they take the palette's colours,
// made readable where needed.

// The least contrast ratio between a text and its background.
inline constexpr double MinimumContrast = 4.5;

// A colour's relative luminance, from 0 (black) to 1 (white), as the WCAG contrast ratio defines it.
double RelativeLuminance(const QColor& colour);
// The contrast ratio of two colours, from 1 (equal) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Whether a palette is light: its list background (Base) is lighter than its text.
bool IsLightPalette(const QPalette& palette);

// The colour itself when it reads on the background with at least the minimum contrast; otherwise
// the closest colour on its way to white (on a dark background) or black (on a light one) that does.
QColor ReadableOn(const QColor& colour, const QColor& background, double minimum = MinimumContrast);

// The soft background of marked rows and the focused search box: light blue #DFEFFF on a light
// palette; on a dark one the palette's selection colour mixed into its list background.
QColor SoftHighlight(const QPalette& palette);

} // namespace quotarium
