/*
 * Checks how a quotation becomes a card picture, from frame colour, text clean-up and font choice
 * to line breaking and the final pixels. Layout tests build a CardTextLayout directly and look at
 * its lines and height. Picture tests render the card and scan it for pixels that differ from the
 * background, using a layout built from the same text, font and width to know where things should
 * be. Those scans rely on the fixed text and background colours being different. The expected line
 * breaks rely on one particular font, without which the whole run is skipped.
 */
#include "export/CardImageLayout.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSet>
#include <QTest>

using namespace quotarium;

namespace {
const QString TestFamily = u"NanumGothic"_qs;
const QColor Text(0x20, 0x30, 0x90);
const QColor Back(0xFF, 0xF8, 0xE0);

// Pixel measurements in the tests come from this same font, so a size or quality changed here
// moves the expected and the rendered values together, but not the literal line lists in
// lineBreaking.
QFont TestFont(int pointSize = 12, CardFontQuality quality = CardFontQuality::Antialiased) {
    return CardImageFont(TestFamily, pointSize, quality);
}

// The text is used as given: callers wanting it trimmed or indented pass it through CardImageText
// first. Passing Back as the frame makes the frame invisible to the ink scans.
CardImageLook Look(const QString& text, int width, const QColor& frame = Qt::black) {
    CardImageLook look;
    look.text = text;
    look.width = width;
    look.font = TestFont();
    look.textColor = Text;
    look.backColor = Back;
    look.frameColor = frame;
    return look;
}

// The columns (x) of the picture that hold a pixel other than the background, within the rows given.
QList<int> InkColumns(const QImage& image, int top, int bottom, int left, int right) {
    // Scanning from left to right keeps the list ascending, so first() is the leftmost inked
    // column and last() the rightmost. The right and bottom bounds are exclusive. A frame inside
    // the scanned area counts as ink, so callers leave it out of their bounds or draw it in the
    // background colour.
    QList<int> columns;
    for (int x = left; x < right; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (image.pixelColor(x, y) != Back) {
                columns << x;
                // One differing pixel settles the column, which is then listed once.
                break;
            }
        }
    }
    return columns;
}

bool InkInRows(const QImage& image, int top, int bottom, int left, int right) {
    return !InkColumns(image, top, bottom, left, right).isEmpty();
}

// Words are never split: every line but the last ends with a space or a line separator.
void VerifyBreaksAtSpaces(const QStringList& lines) {
    // An empty or one-line list passes without a check. A failure here returns only from this
    // helper: the test is marked as failed, but its caller carries on.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        // Lines keep the space or separator they were broken at, so back() sees it. It needs a
        // line with at least one character.
        const QChar last = lines.at(i).back();
        QVERIFY2(last == u' ' || last == QChar::LineSeparator, qPrintable(lines.join(u'|')));
    }
}
} // namespace

class TestCardImage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Qt silently substitutes another font for a missing family, which would shift the line
        // breaks and widths expected below. Skipping in initTestCase skips the test functions as
        // well.
        if (!QFontDatabase::families().contains(TestFamily))
            QSKIP("The Korean test font (fonts-nanum) is not installed");
    }

    void frameChoices_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("expected");
        // No frame is expressed as a frame in the background colour, so drawing needs no special
        // case and the card keeps its size.
        QTest::newRow("none: the background") << 0 << Back;
        QTest::newRow("text colour") << 1 << Text;
        QTest::newRow("grey") << 2 << QColor(0xC0, 0xC0, 0xC0);
        QTest::newRow("black") << 3 << QColor(Qt::black);
        QTest::newRow("white") << 4 << QColor(Qt::white);
    }
    void frameChoices() {
        QFETCH(int, index);
        QFETCH(QColor, expected);
        QCOMPARE(CardFrameColorAt(index, Text, Back), std::optional<QColor>(expected));
    }

    // An index outside 0 to 4 yields no colour, which leaves the caller free to keep the one it
    // has.
    void noFrameChoiceKeepsThePreviousColour() {
        for (int index : {-1, 5, 100})
            QVERIFY(!CardFrameColorAt(index, Text, Back).has_value());
    }

    // The card is W+50 by H+40: text box at (30, 20), W wide and as high as its lines, 20 pixels
    // to its right and below it; a 1-pixel outline and a 10-pixel bar in the frame colour.
    void geometry_data() {
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("indent");
        QTest::addColumn<int>("width");
        for (int frame = 0; frame <= 4; ++frame) {
            for (bool indent : {false, true}) {
                const QString name = u"frame %1%2"_qs.arg(frame).arg(indent ? u", indent"_qs : QString());
                // Odd frame numbers get the wide box and even ones the narrow box, so both widths
                // are covered in ten rows instead of twenty.
                QTest::newRow(name.toUtf8().constData()) << frame << indent << (frame % 2 ? 300 : 175);
            }
        }
    }
    void geometry() {
        QFETCH(int, frame);
        QFETCH(bool, indent);
        QFETCH(int, width);
        // Dereferenced without a check, which holds because the data rows use only 0 to 4.
        const QColor frameColor = *CardFrameColorAt(frame, Text, Back);
        const QString text = CardImageText(
            u"  사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며 (고린도전서)\r\n"_qs, indent);
        // The source text starts with two spaces of its own. They are trimmed first, so leading
        // spaces remain only when the indent is asked for.
        QCOMPARE(text.startsWith(u"  "_qs), indent);

        const CardImage card = RenderCardImage(Look(text, width, frameColor));
        const CardTextLayout layout(text, TestFont(), width);
        const int lineHeight = QFontMetrics(TestFont()).height();
        // The text must wrap at both widths, or the height check below would prove nothing about
        // several lines.
        QVERIFY(layout.lines().size() >= 2);
        QCOMPARE(layout.height(), int(layout.lines().size()) * lineHeight);

        // For a width of 300 the picture is 350 wide: 30 pixels to the left of the box, of which
        // the bar takes 10, and 20 to its right.
        const int w = width + 50;
        const int h = layout.height() + 40;
        QCOMPARE(card.image.size(), QSize(w, h));
        QCOMPARE(card.geometry.textBox(), QRect(30, 20, width, layout.height()));

        const QImage& img = card.image;
        // Outline along the inner edge and the bar along the left edge.
        for (int x = 0; x < w; ++x) {
            QCOMPARE(img.pixelColor(x, 0), frameColor);
            QCOMPARE(img.pixelColor(x, h - 1), frameColor);
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < 10; ++x)
                QCOMPARE(img.pixelColor(x, y), frameColor);
            QCOMPARE(img.pixelColor(w - 1, y), frameColor);
            // Column 10 is the first one past the bar, so only the top and bottom outline may
            // colour it.
            QCOMPARE(img.pixelColor(10, y), y == 0 || y == h - 1 ? frameColor : Back);
        }
        // Background between the frame and the text box, and in the margins.
        QVERIFY(!InkInRows(img, 1, 20, 10, w - 1));
        // The bounds stop short of the outline at row h - 1 and column w - 1, which would
        // otherwise count as ink.
        QVERIFY(!InkInRows(img, h - 20, h - 1, 10, w - 1));
        QVERIFY(!InkInRows(img, 1, h - 1, 11, 30));
        QVERIFY(!InkInRows(img, 1, h - 1, 30 + width, w - 1));
        // The text in the box, starting at its left edge or, indented, two spaces further in.
        const QList<int> ink = InkColumns(img, 20, 20 + lineHeight, 30, 30 + width);
        QVERIFY(!ink.isEmpty());
        // The leftmost ink on the first line tells the two cases apart. The pixel taken off allows
        // for a glyph whose ink begins slightly before its nominal position.
        const int spaces = QFontMetrics(TestFont()).horizontalAdvance(u"  "_qs);
        if (indent)
            QVERIFY2(ink.first() >= 30 + spaces - 1, qPrintable(QString::number(ink.first())));
        else
            QVERIFY2(ink.first() < 30 + spaces - 1, qPrintable(QString::number(ink.first())));
    }

    void noFrameWithTextInBackgroundColourShowsOnlyBackground() {
        // Blending a colour with itself changes nothing, so even antialiased glyph edges must
        // vanish. Any pixel left over would come from something drawn in another colour.
        CardImageLook look = Look(u"보이지 않는 글 (출처)"_qs, 200, Back);
        look.textColor = Back;
        const QImage img = RenderCardImage(look).image;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QCOMPARE(img.pixelColor(x, y), Back);
    }

    // Lines end at spaces: Hangul words are kept whole, as Korean is written with spaces between words.
    void lineBreaking_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstLine"); // exactly what fits on the first line
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Hangul") << u"대한민국은 민주공화국이다 대한민국의 주권은 국민에게 있고"_qs
                                << u"대한민국은 민주공화국이다"_qs
                                << QStringList{u"대한민국은 민주공화국이다 "_qs, u"대한민국의 주권은 "_qs,
                                               u"국민에게 있고"_qs};
        QTest::newRow("Latin") << u"The quick brown fox jumps over the lazy dog"_qs << u"The quick brown"_qs
                               << QStringList{u"The quick brown "_qs, u"fox jumps over "_qs,
                                              u"the lazy dog"_qs};
        // Line breaking by the usual Unicode rules may split between Hangul syllables. Here the
        // brackets, the digits and the percent sign must stay joined to their word as well.
        QTest::newRow("mixed") << u"Qt로 만든 프로그램(출처)입니다 2024년에 10%가 말했다"_qs
                               << u"Qt로 만든 프로그램(출처)입니다"_qs
                               << QStringList{u"Qt로 만든 프로그램(출처)입니다 "_qs,
                                              u"2024년에 10%가 말했다"_qs};
    }
    void lineBreaking() {
        QFETCH(QString, text);
        QFETCH(QString, firstLine);
        QFETCH(QStringList, expected);
        // The box is just wide enough for the first line.
        const int width = QFontMetrics(TestFont()).horizontalAdvance(firstLine) + 1;
        const CardTextLayout layout(text, TestFont(), width);
        QCOMPARE(layout.lines(), expected);
        VerifyBreaksAtSpaces(layout.lines());
        // Joining the lines gives back the input, so no space is dropped or doubled at a break.
        QCOMPARE(layout.lines().join(QString()), text);
    }

    // No box width splits a word either.
    void wordsStayWholeAtEveryWidth_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Hangul")
            << u"그러므로 우리는 낙심하지 아니하노니 겉사람은 낡아지나 우리의 속은 날로 새로워지도다"_qs;
        QTest::newRow("mixed")
            << u"“Qt로 만든” 프로그램(출처)입니다, 2024년에 10%가 말했다… Hello세계 끝."_qs;
    }
    void wordsStayWholeAtEveryWidth() {
        QFETCH(QString, text);
        // Runs from 20 to 398 pixels. The font is 16 pixels high, so the narrowest boxes are
        // smaller than many of the words and the widest hold several.
        for (int width = 20; width <= 400; width += 3) {
            const CardTextLayout layout(text, TestFont(), width);
            VerifyBreaksAtSpaces(layout.lines());
            QCOMPARE(layout.lines().join(QString()), text);
        }
    }

    // A word wider than the box stands alone on its line and is cut at the box's right edge.
    void wordWiderThanTheBoxStandsAloneAndIsCut_data() {
        QTest::addColumn<QString>("word");
        QTest::newRow("Latin") << u"supercalifragilisticexpialidocious"_qs;
        QTest::newRow("Hangul") << u"가나다라마바사아자차카타파하가나다라마바사"_qs;
    }
    void wordWiderThanTheBoxStandsAloneAndIsCut() {
        QFETCH(QString, word);
        const int width = 100;
        // The word must pass the box by more than 20 pixels, the width of the right margin. Drawn
        // uncut, it would then run across that margin, where the last check looks for ink.
        QVERIFY(QFontMetrics(TestFont()).horizontalAdvance(word) > width + 20);
        const QString text = u"앞 "_qs + word + u" 뒤"_qs;
        const CardTextLayout layout(text, TestFont(), width);
        QCOMPARE(layout.lines(), (QStringList{u"앞 "_qs, word + u' ', u"뒤"_qs}));

        // The frame is in the background colour because the last check scans up to the picture's
        // edge, where an outline would count as ink.
        const CardImage card = RenderCardImage(Look(text, width, Back));
        const int lineHeight = QFontMetrics(TestFont()).height();
        // The short first word has a line to itself, so the long one starts one line height below
        // the top of the box.
        const int top = 20 + lineHeight;
        // Ink up to the box's edge on the long word's line, nothing past it.
        QVERIFY(InkColumns(card.image, top, top + lineHeight, 30, 30 + width).last() >= 30 + width - 4);
        QVERIFY(!InkInRows(card.image, 0, card.image.height(), 30 + width, card.image.width()));
    }

    void lineBreaksInTheTextAreKept() {
        // A carriage return followed by a line feed counts as one break: three breaks give four
        // lines, not five. All three kinds end up as the same separator, kept at the end of the
        // line it closes.
        const CardTextLayout layout(u"첫째 줄\r\n둘째 줄\n셋째\r넷째"_qs, TestFont(), 400);
        const QString sep(QChar::LineSeparator);
        QCOMPARE(layout.lines(),
                 (QStringList{u"첫째 줄"_qs + sep, u"둘째 줄"_qs + sep, u"셋째"_qs + sep, u"넷째"_qs}));
    }

    void emptyTextHasTheHeightOfOneLine() {
        // Without this minimum an empty card would shrink to its margins. With a width of 200 the
        // picture is 250 wide and one line plus 40 high.
        const CardTextLayout layout(QString(), TestFont(), 200);
        QCOMPARE(layout.height(), QFontMetrics(TestFont()).height());
        QCOMPARE(RenderCardImage(Look(QString(), 200)).image.size(), QSize(250, layout.height() + 40));
    }

    void textIsTrimmedAndIndented_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("indent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed") << u"\t 글 (출처) \r\n"_qs << false << u"글 (출처)"_qs;
        // The leading space is removed before the two are added, so the indent is always two
        // spaces and never three.
        QTest::newRow("indented") << u" 글 (출처)"_qs << true << u"  글 (출처)"_qs;
        // QString::trimmed would remove this character, since Qt counts it as a space, so the
        // trimming has to be narrower than that.
        QTest::newRow("ideographic space kept") << u"\u3000글"_qs << false << u"\u3000글"_qs;
    }
    void textIsTrimmedAndIndented() {
        QFETCH(QString, text);
        QFETCH(bool, indent);
        QFETCH(QString, expected);
        QCOMPARE(CardImageText(text, indent), expected);
    }

    // Point sizes on a 96-dpi desktop, rounded as the desktop rounds a font height.
    void fontSizeInPixels_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("pixels");
        // Points times 96 / 72, rounded to the nearest pixel: 8 points give 10.67 and so 11, 10
        // give 13.33 and so 13, 64 give 85.33 and so 85.
        QTest::newRow("8") << 8 << 11;
        QTest::newRow("9") << 9 << 12;
        QTest::newRow("10") << 10 << 13;
        QTest::newRow("12") << 12 << 16;
        QTest::newRow("64") << 64 << 85;
    }
    void fontSizeInPixels() {
        QFETCH(int, points);
        QFETCH(int, pixels);
        QCOMPARE(CardFontPixelSize(points), pixels);
        QCOMPARE(CardImageFont(TestFamily, points, CardFontQuality::Default).pixelSize(), pixels);
    }

    void fontQuality_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<int>("hinting");
        QTest::newRow("Default") << 0 << int(QFont::PreferDefault) << int(QFont::PreferDefaultHinting);
        QTest::newRow("ClearType") << 1 << int(QFont::PreferAntialias) << int(QFont::PreferDefaultHinting);
        // Differs from the row above only in ruling out subpixel rendering, which would put
        // coloured fringes on the glyphs.
        QTest::newRow("Antialiased") << 2 << int(QFont::PreferAntialias | QFont::NoSubpixelAntialias)
                                     << int(QFont::PreferDefaultHinting);
        QTest::newRow("Proof") << 3 << int(QFont::PreferQuality) << int(QFont::PreferDefaultHinting);
        QTest::newRow("Draft") << 4 << int(QFont::NoAntialias) << int(QFont::PreferFullHinting);
    }
    void fontQuality() {
        QFETCH(int, index);
        QFETCH(int, strategy);
        QFETCH(int, hinting);
        const std::optional<CardFontQuality> quality = CardFontQualityAt(index);
        // Has to pass before the value is dereferenced below; a failing QVERIFY leaves the test
        // here.
        QVERIFY(quality.has_value());
        const QFont font = CardImageFont(TestFamily, 12, *quality);
        QCOMPARE(int(font.styleStrategy()), strategy);
        QCOMPARE(int(font.hintingPreference()), hinting);
        QVERIFY(!CardFontQualityAt(-1).has_value());
        QVERIFY(!CardFontQualityAt(5).has_value());
    }

    // Draft text is drawn without antialiasing: the text box holds the two colours alone.
    void draftTextHasNoGreyLevels() {
        const auto coloursOf = [](CardFontQuality quality) {
            CardImageLook look = Look(u"가나다 Draft 글씨 (출처)"_qs, 300);
            look.font = TestFont(14, quality);
            const CardImage card = RenderCardImage(look);
            QSet<QRgb> colours;
            // QRect's bottom() and right() are the last row and column inside the box, hence the
            // inclusive loops. Staying inside the box keeps the black frame out of the set.
            const QRect box = card.geometry.textBox();
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    colours.insert(card.image.pixel(x, y));
            return colours;
        };
        QCOMPARE(coloursOf(CardFontQuality::Draft), (QSet<QRgb>{Text.rgb(), Back.rgb()}));
        // The counter-check: antialiased text must yield blended colours, which shows that the
        // scan would notice them in the draft picture.
        QVERIFY(coloursOf(CardFontQuality::Antialiased).size() > 2);
    }
};

QTEST_MAIN(TestCardImage)
#include "test_cardimage.moc"
