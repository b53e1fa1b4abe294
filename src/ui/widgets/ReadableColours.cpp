#include "ui/widgets/ReadableColours.h"

#include <QPalette>
#include <cmath>

namespace quotarium {

namespace {
const QColor LightBlue(0xDF, 0xEF, 0xFF);
// How much of the selection colour goes into the soft background on a dark palette.
constexpr double SoftHighlightShare = 0.35;

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor mix(const QColor& from, const QColor& to, double share) {
    const auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}
} // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsLightPalette(const QPalette& palette) {
    return RelativeLuminance(palette.color(QPalette::Active, QPalette::Base)) >
           RelativeLuminance(palette.color(QPalette::Active, QPalette::Text));
}

QColor ReadableOn(const QColor& colour, const QColor& background, double minimum) {
    if (ContrastRatio(colour, background) >= minimum)
        return colour;
    // Away from the background: toward white on a dark one, toward black on a light one (the end
    // that can give the more contrast).
    const double backgroundLuminance = RelativeLuminance(background);
    const bool lighter = (1.0 + 0.05) / (backgroundLuminance + 0.05) >= (backgroundLuminance + 0.05) / 0.05;
    const QColor end = lighter ? QColor(Qt::white) : QColor(Qt::black);
    const auto enough = [&](const QColor& c) {
        const bool onItsSide = lighter == (RelativeLuminance(c) > backgroundLuminance);
        return onItsSide && ContrastRatio(c, background) >= minimum;
    };
    // The least share of the end colour that is enough; past it every share is enough too.
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        (enough(mix(colour, end, middle)) ? high : low) = middle;
    }
    return mix(colour, end, high);
}

QColor SoftHighlight(const QPalette& palette) {
    if (IsLightPalette(palette))
        return LightBlue;
    return mix(palette.color(QPalette::Active, QPalette::Base),
               palette.color(QPalette::Active, QPalette::Highlight), SoftHighlightShare);
}

} // namespace quotarium
