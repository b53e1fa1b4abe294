#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

namespace quotarium {

// Pictures of a quotation in the sizes that chat programs and social posts show whole: a square, a
// portrait and a story. The quotation is set as large as it fits and centred, its source on a line
// of its own under it; unlike the program's own card, the picture has a fixed size and the text is
// shrunk to it.

// The sizes in the order of the card image dialog's list, after the card of the program's own look.
enum class ShareImageSize { Square = 1, Portrait = 2, Story = 3 };

// The picture's size for a choice of the dialog's size list; an empty size for the card of the
// program's own look (index 0) and for any index outside the list.
QSize ShareImagePixels(int index);

// The Korean fonts that Debian packages ship (fonts-nanum, fonts-nanum-extra, fonts-noto-cjk), each as
// the family the font system knows and the name the dialog shows; only those installed.
struct ShareFont {
    QString family;
    QString caption;
};
QList<ShareFont> InstalledShareFonts();

// The text broken into lines no wider than `width` pixels: a line ends at a space (Korean words are
// never split between syllables) or at a line break of the text (CR LF, CR or LF); runs of spaces
// inside a line become one. A word wider than the box alone is split between characters, and
// `splitWord` tells that it happened.
struct WrappedText {
    QStringList lines;
    bool splitWord = false;
};
WrappedText WrapAtSpaces(const QString& text, const QFont& font, qreal width);

struct ShareLine {
    QString text;
    QFont font;
    QPointF baseline; // where the text is drawn
    QRectF box;       // the line's extent: its advance and line height, and the ink of its glyphs
    bool source = false;
};

struct ShareLayout {
    QSize size;
    QList<ShareLine> lines;
    int quotePixelSize = 0;
    // The quotation did not fit even in the smallest font: its last lines gave way to "…".
    bool cut = false;
};

// Lays the quotation and the source out in a picture of the given size. The margin is a tenth of the
// width on every side; the quotation starts at the largest size and shrinks until it fits without
// splitting a word, at worst down to the smallest size, where long words are split and lines that
// still do not fit are left out. Every line's box lies inside the picture.
ShareLayout LayOutShareImage(const QString& citation, const QString& source, const QString& family,
                             const QSize& size);

// Draws the layout: the background all over, every line centred in the text colour.
QImage RenderShareImage(const ShareLayout& layout, const QColor& textColor, const QColor& backColor);

} // namespace quotarium
