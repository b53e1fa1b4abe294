/*
 * Fits a quotation and its source onto a picture and paints them. LayOutShareImage tries font
 * sizes from large to small, and for each one Measure wraps both texts with WrapAtSpaces and adds
 * up their height. The chosen block is cut if even the smallest font overflows, then turned into
 * lines that each carry a font and a baseline in picture pixels. RenderShareImage draws those
 * lines as they are, without measuring again.
 */
#include "export/ShareImageLayout.h"

#include "app/util/TextHelpers.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace quotarium {

namespace {
// The quotation's largest and smallest font, as parts of the picture's width.
constexpr int LargestDivisor = 12;  // 90 pixels on a 1080-pixel picture
constexpr int SmallestDivisor = 45; // 24 pixels
// The source's font, in percent of the quotation's; the gap above it, in percent of its line.
constexpr int SourcePercent = 60;
constexpr int GapPercent = 120;
const QString Ellipsis = QStringLiteral("…");
const QString SourceDash = QStringLiteral("— ");

// CR LF is replaced before the lone CR, otherwise each CR LF would become two breaks. An empty
// text still gives one empty paragraph, so a wrapped text has at least one line.
QStringList Paragraphs(const QString& text) {
    QString joined = text;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    joined.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return joined.split(QLatin1Char('\n'));
}

QFont FontOfPixels(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(qMax(1, pixels));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The word split into pieces no wider than the box, between whole characters; a single character
// wider than the box stands alone.
QStringList SplitWord(const QString& word, const QFontMetricsF& metrics, qreal width) {
    // With a box of 100 and characters 40 wide, "abcde" becomes "ab", "cd", "e": the third
    // character would make 120, so the piece is closed at the last boundary that fitted. The end >
    // start test keeps a piece from being empty when its first character is already too wide.
    QStringList pieces;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
    qsizetype start = 0;
    qsizetype end = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        if (end > start && metrics.horizontalAdvance(word.mid(start, next - start)) > width) {
            pieces << word.mid(start, end - start);
            start = end;
        }
        end = next;
    }
    if (end > start)
        pieces << word.mid(start, end - start);
    return pieces;
}

// The extent of a line drawn with its baseline at the given point: the advance and the line height,
// joined with the ink of the glyphs, which may reach past the advance.
QRectF LineBox(const QString& text, const QFont& font, const QPointF& baseline) {
    const QFontMetricsF metrics(font);
    const QRectF advance(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                         metrics.height());
    // boundingRect is relative to a baseline origin at (0, 0), so it is moved to the line's own
    // baseline before the two are joined.
    return advance.united(metrics.boundingRect(text).translated(baseline));
}

// Both texts wrapped at one font size. splitWord is set when a word in either had to be broken,
// and height includes the gap above the source.
struct Block {
    QStringList quote;
    QStringList source;
    QFont quoteFont;
    QFont sourceFont;
    bool splitWord = false;
    qreal height = 0;
};

// The source font is rounded down to whole pixels: 90 gives 54, and 24 gives 14. The height is
// built from the same line spacings and gap that LayOutShareImage later advances by; the two must
// stay in step, or the block is no longer centred and may leave the area.
Block Measure(const QString& citation, const QString& source, const QString& family, int pixels,
              qreal width) {
    Block block;
    block.quoteFont = FontOfPixels(family, pixels);
    block.sourceFont = FontOfPixels(family, pixels * SourcePercent / 100);
    const WrappedText quote = WrapAtSpaces(citation, block.quoteFont, width);
    block.quote = quote.lines;
    block.splitWord = quote.splitWord;
    const QFontMetricsF quoteMetrics(block.quoteFont);
    block.height = quoteMetrics.lineSpacing() * block.quote.size();
    if (!source.isEmpty()) {
        // The dash is wrapped as part of the text, so it counts towards the width and stands on
        // the first source line.
        const WrappedText wrapped = WrapAtSpaces(SourceDash + source, block.sourceFont, width);
        block.source = wrapped.lines;
        block.splitWord = block.splitWord || wrapped.splitWord;
        const QFontMetricsF sourceMetrics(block.sourceFont);
        block.height += sourceMetrics.lineSpacing() * (GapPercent / 100.0 + block.source.size());
    }
    return block;
}

// The line with "…" at its end, shortened until it fits the width.
QString WithEllipsis(QString line, const QFontMetricsF& metrics, qreal width) {
    // The width is tested with the "…" included. If nothing of the line fits, the result is "…"
    // alone.
    while (!line.isEmpty() && metrics.horizontalAdvance(line + Ellipsis) > width)
        line.chop(1);
    return line.trimmed() + Ellipsis;
}
} // namespace

QSize ShareImagePixels(int index) {
    switch (index) {
    case int(ShareImageSize::Square):
        return {1080, 1080};
    case int(ShareImageSize::Portrait):
        return {1080, 1350};
    case int(ShareImageSize::Story):
        return {1080, 1920};
    default:
        // An unknown index gives an invalid size, for which LayOutShareImage returns a layout
        // without lines and RenderShareImage a null image.
        return {};
    }
}

// The result keeps the order of the known list, not that of the font database, and is empty when
// none of these families is installed.
QList<ShareFont> InstalledShareFonts() {
    static const QList<ShareFont> known{
        {QStringLiteral("NanumMyeongjo"), QStringLiteral("나눔명조")},
        {QStringLiteral("NanumGothic"), QStringLiteral("나눔고딕")},
        {QStringLiteral("NanumBarunGothic"), QStringLiteral("나눔바른고딕")},
        {QStringLiteral("NanumSquare"), QStringLiteral("나눔스퀘어")},
        {QStringLiteral("Noto Serif CJK KR"), QStringLiteral("Noto Serif CJK KR")},
        {QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Noto Sans CJK KR")},
    };
    const QStringList families = QFontDatabase::families();
    QList<ShareFont> installed;
    for (const ShareFont& font : known)
        if (families.contains(font.family, Qt::CaseInsensitive))
            installed << font;
    return installed;
}

// Fills each line greedily with words. Runs of spaces collapse to one, since empty parts are
// skipped, and a paragraph without words still adds an empty line, which keeps blank lines in the
// quotation.
WrappedText WrapAtSpaces(const QString& text, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    WrappedText wrapped;
    for (const QString& paragraph : Paragraphs(text)) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(longer) <= width) {
                line = longer;
                continue;
            }
            if (!line.isEmpty())
                wrapped.lines << line;
            line.clear();
            if (metrics.horizontalAdvance(word) <= width) {
                line = word;
                continue;
            }
            QStringList pieces = SplitWord(word, metrics, width);
            wrapped.splitWord = true;
            // The last piece stays open as the current line, so the next word can follow it.
            // takeLast() needs a non-empty list, which holds because the word is not empty.
            line = pieces.takeLast();
            wrapped.lines << pieces;
        }
        wrapped.lines << line;
    }
    return wrapped;
}

ShareLayout LayOutShareImage(const QString& citation, const QString& source, const QString& family,
                             const QSize& size) {
    ShareLayout layout;
    layout.size = size;
    if (size.isEmpty())
        return layout;
    const QString quote = TrimControl(citation);
    const QString from = TrimControl(source);
    const int margin = size.width() / 10;
    // A tenth of the width is left free on all four sides: 1080 x 1350 gives an area of 864 x
    // 1134.
    const QRectF area(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin);

    const int largest = qMax(1, size.width() / LargestDivisor);
    const int smallest = qMax(1, size.width() / SmallestDivisor);
    Block block;
    bool fits = false;
    // A size that breaks a word is refused even if its height fits, so a smaller font is preferred
    // to a split word.
    for (int pixels = largest; pixels >= smallest && !fits; pixels -= 2) {
        block = Measure(quote, from, family, pixels, area.width());
        fits = !block.splitWord && block.height <= area.height();
        layout.quotePixelSize = pixels;
    }
    // Steps of 2 can miss the smallest size: a width of 1000 gives 83 down to 23, while the
    // smallest is 22. It is measured here, and a split word is now accepted.
    if (!fits) {
        block = Measure(quote, from, family, smallest, area.width());
        layout.quotePixelSize = smallest;
    }

    const QFontMetricsF quoteMetrics(block.quoteFont);
    const QFontMetricsF sourceMetrics(block.sourceFont);
    if (block.height > area.height()) {
        // Even the smallest font is too large: the quotation keeps the lines that fit with the source
        // under them, and its last kept line ends in "…".
        qreal sourceHeight = 0;
        if (!block.source.isEmpty())
            sourceHeight = sourceMetrics.lineSpacing() * (GapPercent / 100.0 + block.source.size());
        // A source that would take more than half of the area is left out, so the quotation keeps
        // at least half.
        if (sourceHeight > area.height() / 2) {
            block.source.clear();
            sourceHeight = 0;
        }
        // Whole lines that fit: 864 high with a source of 54 and a spacing of 30 gives 27. The
        // minimum of 1 keeps a line for last() below.
        const int room = qMax(1, int((area.height() - sourceHeight) / quoteMetrics.lineSpacing()));
        if (block.quote.size() > room) {
            block.quote = block.quote.mid(0, room);
            block.quote.last() = WithEllipsis(block.quote.last(), quoteMetrics, area.width());
            layout.cut = true;
        }
        block.height = quoteMetrics.lineSpacing() * block.quote.size() + sourceHeight;
    }

    // Centres the block vertically. A block still taller than the area starts at the top margin
    // instead of above it.
    qreal top = area.top() + qMax<qreal>(0, (area.height() - block.height) / 2);
    // Each call moves top down by one line, so lines must be placed in reading order, the
    // quotation before the source.
    const auto place = [&](const QString& text, const QFont& font, const QFontMetricsF& metrics,
                           bool isSource) {
        const qreal left = (size.width() - metrics.horizontalAdvance(text)) / 2;
        const QPointF baseline(left, top + metrics.ascent());
        layout.lines << ShareLine{text, font, baseline, LineBox(text, font, baseline), isSource};
        top += metrics.lineSpacing();
    };
    for (const QString& line : block.quote)
        place(line, block.quoteFont, quoteMetrics, false);
    if (!block.source.isEmpty()) {
        top += sourceMetrics.lineSpacing() * (GapPercent / 100.0);
        for (const QString& line : block.source)
            place(line, block.sourceFont, sourceMetrics, true);
    }
    return layout;
}

QImage RenderShareImage(const ShareLayout& layout, const QColor& textColor, const QColor& backColor) {
    QImage image(layout.size, QImage::Format_RGB32);
    // An empty size or a failed allocation gives a null image, which a painter cannot draw on.
    if (image.isNull())
        return image;
    // A new QImage holds uninitialised pixels, so the background must be filled before the text is
    // drawn.
    image.fill(backColor);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(textColor);
    for (const ShareLine& line : layout.lines) {
        painter.setFont(line.font);
        painter.drawText(line.baseline, line.text);
    }
    return image;
}

} // namespace quotarium
