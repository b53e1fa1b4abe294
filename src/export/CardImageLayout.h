#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTextLayout>
#include <optional>

class QPainter;

namespace quotarium {

// The text quality choices of the card image, in the order of the dialog's list.
enum class CardFontQuality { Default = 0, ClearType = 1, Antialiased = 2, Proof = 3, Draft = 4 };

// The choice at a list index; none for an index outside the list (the caller keeps what it had).
std::optional<CardFontQuality> CardFontQualityAt(int index);

// The frame colour of a frame choice: 0 none (the background, so nothing shows), 1 the text colour,
// 2 grey, 3 black, 4 white; none for any other index (the caller keeps the previous colour).
std::optional<QColor> CardFrameColorAt(int index, const QColor& textColor, const QColor& backColor);

// Font sizes are points on a 96-dpi desktop, so a card has the same pixels on every screen.
int CardFontPixelSize(int pointSize);
// The card's font: family, size and the quality choice as antialiasing and hinting.
QFont CardImageFont(const QString& family, int pointSize, CardFontQuality quality);

// The text as the card shows it: trimmed, with two leading spaces when indented.
QString CardImageText(const QString& text, bool indent);

// Where things sit on a card: the text box starts 30 pixels from the left and 20 from the top, with
// 20 pixels of margin to its right and below it; the frame is a 1-pixel outline and a 10-pixel bar
// along the left edge.
struct CardGeometry {
    static constexpr int TextLeft = 30;
    static constexpr int TextTop = 20;
    static constexpr int RightMargin = 20;
    static constexpr int BottomMargin = 20;
    static constexpr int BarWidth = 10;

    int textWidth = 0;  // W
    int textHeight = 0; // H

    QRect textBox() const { return {TextLeft, TextTop, textWidth, textHeight}; }
    QSize cardSize() const {
        return {TextLeft + textWidth + RightMargin, TextTop + textHeight + BottomMargin};
    }
};

// The text wrapped into a box W pixels wide by Qt's text layout: lines end at the line-break
// opportunities of the text (for Korean, the spaces between words: a word is never split), a word
// wider than the box stands on its own line and runs past it, and line breaks in the text are kept.
// The height is that of all lines; an empty text has the height of one line.
class CardTextLayout {
public:
    CardTextLayout(const QString& text, const QFont& font, int width);
    CardTextLayout(const CardTextLayout&) = delete;
    CardTextLayout& operator=(const CardTextLayout&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The text of each line as laid out, a break's trailing spaces included.
    QStringList lines() const;
    // Draws the lines with their top-left corner at the given point, in the painter's pen colour.
    void draw(QPainter& painter, const QPointF& topLeft) const;

private:
    QTextLayout layout_;
    int width_;
    int height_ = 0;
};

struct CardImageLook {
    QString text; // as shown (see CardImageText)
    int width = 100;
    QFont font;
    QColor textColor = Qt::black;
    QColor backColor = Qt::white;
    QColor frameColor = Qt::black;
};

struct CardImage {
    QImage image;
    CardGeometry geometry;
};

// Draws the card: background all over, the text clipped to its box, then the outline and the bar.
CardImage RenderCardImage(const CardImageLook& look);

} // namespace quotarium
