/*
 * Writes five-column table rows and free notes to the report, flushing after each so that finished
 * figures show while later ones are still being measured.
 */
#include "BenchContext.h"

namespace {
// Precision follows size: 3.21 becomes "3.2 ms", 12.4 becomes "12 ms" and 1234 becomes "1.23 s".
QString milliseconds(double ms) {
    return ms >= 1000 ? QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2)
                      : QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 10 ? 1 : 0);
}
} // namespace

void BenchContext::row(const QString& what, double ms, const QString& raw, double rawMs) const {
    // Blank cells keep the column count; a raw time of 0 gives the ratio 0.
    if (raw.isEmpty()) {
        *out << QStringLiteral("| %1 | %2 | | | |\n").arg(what, milliseconds(ms));
    } else {
        *out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                    .arg(what, milliseconds(ms), raw, milliseconds(rawMs))
                    .arg(rawMs > 0 ? ms / rawMs : 0, 0, 'f', 2);
    }
    out->flush();
}

void BenchContext::value(const QString& what, const QString& figure) const {
    *out << QStringLiteral("| %1 | %2 | | | |\n").arg(what, figure);
    out->flush();
}

void BenchContext::note(const QString& text) const {
    *out << text << '\n';
    out->flush();
}
