#include "export/CardImageLayout.h"

#include "app/util/TextHelpers.h"

#include <QPainter>
#include <QTextOption>
#include <QtMath>

namespace quotarium {

std::optional<CardFontQuality> CardFontQualityAt(int index) {
    if (index < 0 || index > static_cast<int>(CardFontQuality::Draft))
        return std::nullopt;
    return static_cast<CardFontQuality>(index);
}

std::optional<QColor> CardFrameColorAt(int index, const QColor& textColor, const QColor& backColor) {
    switch (index) {
    case 0:
        return backColor;
    case 1:
        return textColor;
    case 2:
        return QColor(0xC0, 0xC0, 0xC0);
    case 3:
        return QColor(0, 0, 0);
    case 4:
        return QColor(0xFF, 0xFF, 0xFF);
    default:
        return std::nullopt;
    }
}

int CardFontPixelSize(int pointSize) {
    // Rounded to the nearest pixel, as the desktop turns points into a font height.
    return (pointSize * 96 + 36) / 72;
}

QFont CardImageFont(const QString& family, int pointSize, CardFontQuality quality) {
    QFont font(family);
    font.setPixelSize(qMax(1, CardFontPixelSize(pointSize)));
    // Antialiasing follows the choice; subpixel (ClearType-like) rendering only happens where the
    // desktop's font settings use it, so "Antialiased" asks for grey levels alone. Monochrome text
    // needs the full hinting to keep its strokes on whole pixels.
    QFont::StyleStrategy strategy = QFont::PreferDefault;
    QFont::HintingPreference hinting = QFont::PreferDefaultHinting;
    switch (quality) {
    case CardFontQuality::Default:
        break;
    case CardFontQuality::ClearType:
        strategy = QFont::PreferAntialias;
        break;
    case CardFontQuality::Antialiased:
        strategy = QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias);
        break;
    case CardFontQuality::Proof:
        strategy = QFont::PreferQuality;
        break;
    case CardFontQuality::Draft:
        strategy = QFont::NoAntialias;
        hinting = QFont::PreferFullHinting;
        break;
    }
    font.setStyleStrategy(strategy);
    font.setHintingPreference(hinting);
    return font;
}

QString CardImageText(const QString& text, bool indent) {
    const QString trimmed = TrimControl(text);
    return indent ? QStringLiteral("  ") + trimmed : trimmed;
}

namespace {
// The text layout ends a line only at a line separator; CR LF, CR and LF all become one.
QString WithLineSeparators(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    out.replace(QLatin1Char('\r'), QChar::LineSeparator);
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}
} // namespace

CardTextLayout::CardTextLayout(const QString& text, const QFont& font, int width)
    : layout_(WithLineSeparators(text), font)
    , width_(width) {
    QTextOption option(Qt::AlignLeft);
    // Word boundaries only: a word wider than the box overflows its line instead of being split.
    option.setWrapMode(QTextOption::WordWrap);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);

    qreal y = 0;
    layout_.beginLayout();
    for (;;) {
        QTextLine line = layout_.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width_);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout_.endLayout();
    height_ = qCeil(y);
}

QStringList CardTextLayout::lines() const {
    QStringList result;
    const QString& text = layout_.text();
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        result << text.mid(line.textStart(), line.textLength());
    }
    return result;
}

void CardTextLayout::draw(QPainter& painter, const QPointF& topLeft) const {
    layout_.draw(&painter, topLeft);
}

CardImage RenderCardImage(const CardImageLook& look) {
    const CardTextLayout text(look.text, look.font, look.width);
    CardImage card;
    card.geometry.textWidth = look.width;
    card.geometry.textHeight = text.height();

    const QSize size = card.geometry.cardSize();
    card.image = QImage(size, QImage::Format_RGB32);
    card.image.fill(look.backColor);

    QPainter painter(&card.image);
    const QRect box = card.geometry.textBox();
    painter.save();
    painter.setClipRect(box);
    painter.setPen(look.textColor);
    text.draw(painter, box.topLeft());
    painter.restore();

    // The frame goes over the text: the outline along the card's inner edge, then the bar.
    const int w = size.width();
    const int h = size.height();
    painter.fillRect(QRect(0, 0, w, 1), look.frameColor);
    painter.fillRect(QRect(0, h - 1, w, 1), look.frameColor);
    painter.fillRect(QRect(0, 0, 1, h), look.frameColor);
    painter.fillRect(QRect(w - 1, 0, 1, h), look.frameColor);
    painter.fillRect(QRect(0, 0, CardGeometry::BarWidth, h), look.frameColor);
    return card;
}

} // namespace quotarium
