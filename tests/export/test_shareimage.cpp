/*
 * Checks the pictures made for sharing a quotation, from the choice of size to the saved file. A
 * size index gives the pixels, LayOutShareImage turns the quotation and its source into lines with
 * a font, baseline and box, RenderShareImage paints those lines, and SaveCardImage writes the
 * result. Most tests stop at the layout and measure it again with Qt's own font metrics; the later
 * ones go on to the painted pixels and the file on disk. Each test builds its own layouts and
 * shares only the constants and helpers at the top, but all depend on the test font, which is
 * looked for before any of them runs.
 */
#include "export/CardImageFile.h"
#include "export/ShareImageLayout.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

namespace {
// The layouts and the measurements must use the same installed font, so initTestCase skips
// everything when this family is absent.
const QString TestFamily = u"NanumMyeongjo"_qs;
const QColor Text(0x20, 0x30, 0x90);
const QColor Back(0xFF, 0xF8, 0xE0);

// Nineteen words without a line break, so any line end in its layout comes from wrapping. The PNG
// test also relies on the first word, which begins the saved file's name.
const QString Love = u"사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며 사랑은 자랑하지 아니하며 교만하지 "
                     u"아니하며 무례히 행하지 아니하며 자기의 유익을 구하지 아니하며"_qs;

// Joins with one space and leaves none at the end. A text that ends in a line break therefore
// gives paragraphs that start with a space: "줄\n" twice becomes "줄\n 줄\n".
QString Repeated(const QString& text, int times) {
    QStringList parts;
    for (int i = 0; i < times; ++i)
        parts << text;
    return parts.join(u' ');
}

// The words of a text, however its spaces and line breaks run.
QStringList WordsOf(const QString& text) {
    QString spaced = text;
    // A "\r\n" turns into two spaces here; SkipEmptyParts then drops the empty word between them,
    // as it does for doubled spaces.
    spaced.replace(u'\r', u' ').replace(u'\n', u' ');
    return spaced.split(u' ', Qt::SkipEmptyParts);
}

// By its edges, so that an empty line's rectangle of no width counts as well.
bool Inside(const QRectF& inner, const QRectF& outer) {
    return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

// Copies the lines not marked as source, in layout order. Callers that take first() or last() need
// a layout with at least one quotation line.
QList<ShareLine> QuoteLines(const ShareLayout& layout) {
    QList<ShareLine> lines;
    for (const ShareLine& line : layout.lines)
        if (!line.source)
            lines << line;
    return lines;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase; a slot ending
// in _data supplies the rows for the test it is named after.
class TestShareImage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pixelsOfTheSizeList_data();
    void pixelsOfTheSizeList();
    void noLineLeavesThePicture_data();
    void noLineLeavesThePicture();
    void hangulBreaksAtSpaces_data();
    void hangulBreaksAtSpaces();
    void textShrinksToFitAndIsCentred();
    void sourceStandsOnItsOwnLineUnderTheQuotation();
    void inkStaysInTheLines();
    void pngIsWrittenWholeThroughTheFileWriter();
    void pngFailureNamesTheFile();
};

void TestShareImage::initTestCase() {
    // A skip in initTestCase skips all the tests of the class, not just this function.
    if (!QFontDatabase::families().contains(TestFamily))
        QSKIP("The Korean test font (fonts-nanum) is not installed");
}

void TestShareImage::pixelsOfTheSizeList_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    // QSize() is the invalid size, -1 by -1, not 0 by 0. Index 0 and the indexes on either side of
    // the list must all return it.
    QTest::newRow("own card") << 0 << QSize();
    QTest::newRow("square") << 1 << QSize(1080, 1080);
    QTest::newRow("portrait") << 2 << QSize(1080, 1350);
    QTest::newRow("story") << 3 << QSize(1080, 1920);
    QTest::newRow("outside") << 4 << QSize();
    QTest::newRow("none chosen") << -1 << QSize();
}

void TestShareImage::pixelsOfTheSizeList() {
    QFETCH(int, index);
    QFETCH(QSize, size);
    QCOMPARE(ShareImagePixels(index), size);
}

// Long texts in every size: each line's extent, measured here from its own text, font and baseline,
// lies inside the picture, and so does its ink.
void TestShareImage::noLineLeavesThePicture_data() {
    QTest::addColumn<QString>("citation");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("size");
    // Each text strains the layout differently: words with no space to break at, a source longer
    // than the quotation, no quotation or no source at all, and glyphs of great width.
    const QList<std::pair<const char*, std::pair<QString, QString>>> texts{
        {"short", {u"짧은 말"_qs, u"누군가"_qs}},
        {"one paragraph", {Love, u"고린도전서 13장"_qs}},
        {"very long", {Repeated(Love, 40), u"고린도전서"_qs}},
        {"one long Hangul word", {QString(300, QChar(0xAC00)), u"출처"_qs}},
        {"long Latin word", {u"https://example.com/"_qs + QString(200, u'x'), u"a site"_qs}},
        {"many short lines", {Repeated(u"줄\n"_qs, 200), u"출처"_qs}},
        {"long source", {Love, Repeated(u"아주 긴 출처의 이름"_qs, 60)}},
        {"empty quotation", {QString(), u"출처만"_qs}},
        {"no source", {Love, QString()}},
        {"wide glyphs", {Repeated(u"WWWW MMMM"_qs, 30), u"W"_qs}},
    };
    // Ten texts in three sizes give thirty rows, named like "short, 1". Size 0 is left out because
    // it has no pixels of its own.
    for (const auto& [name, text] : texts)
        for (int size = 1; size <= 3; ++size)
            QTest::addRow("%s, %d", name, size) << text.first << text.second << size;
}

void TestShareImage::noLineLeavesThePicture() {
    QFETCH(QString, citation);
    QFETCH(QString, source);
    QFETCH(int, size);
    const QSize pixels = ShareImagePixels(size);
    const ShareLayout layout = LayOutShareImage(citation, source, TestFamily, pixels);
    QCOMPARE(layout.size, pixels);
    // Without this, a layout with no lines would pass, as the loop below would have nothing to
    // check.
    QVERIFY(!layout.lines.isEmpty());
    const QRectF picture(QPointF(0, 0), QSizeF(pixels));
    for (const ShareLine& line : layout.lines) {
        const QFontMetricsF metrics(line.font);
        // The baseline is where the text stands, so the top edge lies one ascent above it; the
        // height is ascent plus descent.
        const QRectF advance(line.baseline.x(), line.baseline.y() - metrics.ascent(),
                             metrics.horizontalAdvance(line.text), metrics.height());
        // boundingRect is relative to the baseline's origin, hence the shift. Ink may reach beyond
        // the advance width, so it is checked separately, against the picture but not against the
        // line's box.
        const QRectF ink = metrics.boundingRect(line.text).translated(line.baseline);
        QVERIFY2(Inside(advance, picture), qPrintable(line.text));
        QVERIFY2(Inside(ink, picture), qPrintable(line.text));
        QVERIFY(Inside(advance, line.box));
    }
    // The lines follow one another down the picture without overlapping.
    for (qsizetype i = 1; i < layout.lines.size(); ++i)
        QVERIFY(layout.lines[i].baseline.y() > layout.lines[i - 1].baseline.y());
}

// Korean lines end between words, never between the syllables of a word, whatever the size: the
// lines hold the words of the quotation, each whole, in their order.
void TestShareImage::hangulBreaksAtSpaces_data() {
    QTest::addColumn<QString>("citation");
    QTest::addColumn<int>("size");
    for (int size = 1; size <= 3; ++size) {
        QTest::addRow("paragraph, %d", size) << Love << size;
        QTest::addRow("three paragraphs, %d", size) << Repeated(Love, 3) << size;
        QTest::addRow("line breaks, %d", size) << u"첫 줄은 짧고\r\n둘째 줄은  공백이 둘"_qs << size;
    }
}

void TestShareImage::hangulBreaksAtSpaces() {
    QFETCH(QString, citation);
    QFETCH(int, size);
    const ShareLayout layout = LayOutShareImage(citation, u"출처"_qs, TestFamily, ShareImagePixels(size));
    // A shortened quotation would lose words, and the comparison below would fail for the wrong
    // reason.
    QVERIFY(!layout.cut);
    QStringList words;
    for (const ShareLine& line : QuoteLines(layout)) {
        QVERIFY2(!line.text.startsWith(u' ') && !line.text.endsWith(u' '), qPrintable(line.text));
        // A word split over two lines would arrive here as two entries, so comparing the lists
        // finds split, lost and reordered words alike.
        words << WordsOf(line.text);
    }
    QCOMPARE(words, WordsOf(citation));
    // A line break of the quotation ends a line.
    if (citation.contains(u'\n'))
        QCOMPARE(QuoteLines(layout).first().text, u"첫 줄은 짧고"_qs);
}

// A short quotation gets the largest font; a longer one a smaller font, still in one piece; every
// line is centred.
void TestShareImage::textShrinksToFitAndIsCentred() {
    const QSize square = ShareImagePixels(1);
    const ShareLayout shortText = LayOutShareImage(u"짧은 말"_qs, u"출처"_qs, TestFamily, square);
    const ShareLayout longText = LayOutShareImage(Repeated(Love, 4), u"출처"_qs, TestFamily, square);
    // 1080 / 12 is 90 pixels, the size a quotation gets when nothing forces it smaller.
    QCOMPARE(shortText.quotePixelSize, 1080 / 12);
    QVERIFY(longText.quotePixelSize < shortText.quotePixelSize);
    QVERIFY(!longText.cut);
    // The story picture has room for a larger font than the square.
    const ShareLayout story =
        LayOutShareImage(Repeated(Love, 4), u"출처"_qs, TestFamily, ShareImagePixels(3));
    QVERIFY(story.quotePixelSize > longText.quotePixelSize);
    for (const ShareLayout* layout : {&shortText, &longText, &story}) {
        for (const ShareLine& line : layout->lines) {
            const qreal width = QFontMetricsF(line.font).horizontalAdvance(line.text);
            const qreal left = line.baseline.x();
            const qreal right = layout->size.width() - left - width;
            QVERIFY2(qAbs(left - right) <= 1, qPrintable(line.text));
        }
        // The block is centred from top to bottom as well.
        const qreal top = layout->lines.first().box.top();
        const qreal bottom = layout->size.height() - layout->lines.last().box.bottom();
        // Looser than the check from side to side: top and bottom margins may differ by less than
        // one line.
        QVERIFY2(qAbs(top - bottom) < QFontMetricsF(layout->lines.first().font).lineSpacing(),
                 qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));
    }
    // A text too long for the smallest font ends in "…" and keeps the source.
    const ShareLayout cut = LayOutShareImage(Repeated(Love, 80), u"출처"_qs, TestFamily, square);
    // Eighty copies make 1520 words, while the four copies above, 76 words, still fit whole.
    QVERIFY(cut.cut);
    QVERIFY(QuoteLines(cut).last().text.endsWith(u"…"_qs));
    QCOMPARE(cut.lines.last().text, u"— 출처"_qs);
}

void TestShareImage::sourceStandsOnItsOwnLineUnderTheQuotation() {
    const ShareLayout layout =
        LayOutShareImage(Love, u"고린도전서 (바울)"_qs, TestFamily, ShareImagePixels(2));
    QVERIFY(layout.lines.size() >= 2);
    const ShareLine& source = layout.lines.last();
    QVERIFY(source.source);
    QCOMPARE(source.text, u"— 고린도전서 (바울)"_qs);
    QVERIFY(source.font.pixelSize() < layout.lines.first().font.pixelSize());
    // The boxes may touch but not overlap.
    QVERIFY(source.box.top() >= QuoteLines(layout).last().box.bottom());
    for (const ShareLine& line : QuoteLines(layout))
        QVERIFY(!line.text.contains(u"고린도전서"_qs));
    // No source, no source line.
    const ShareLayout without = LayOutShareImage(Love, u"  "_qs, TestFamily, ShareImagePixels(2));
    // A source of nothing but spaces counts as none, so no line may be marked as source.
    QVERIFY(QuoteLines(without).size() == without.lines.size());
}

// The picture has the layout's size and the background everywhere but inside the lines.
void TestShareImage::inkStaysInTheLines() {
    const ShareLayout layout = LayOutShareImage(Love, u"출처"_qs, TestFamily, ShareImagePixels(1));
    const QImage image = RenderShareImage(layout, Text, Back);
    QCOMPARE(image.size(), QSize(1080, 1080));
    int inkInside = 0;
    for (int y = 0; y < image.height(); y += 1) {
        for (int x = 0; x < image.width(); x += 1) {
            // Anything but the exact background counts as ink, including the blended pixels at the
            // edges of smoothed glyphs.
            if (image.pixelColor(x, y) == Back)
                continue;
            bool inLine = false;
            // Tests the pixel's centre, with one pixel of tolerance around each box for such
            // edges.
            for (const ShareLine& line : layout.lines)
                inLine = inLine || line.box.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5));
            QVERIFY2(inLine, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            ++inkInside;
        }
    }
    // A blank picture would get through the loop without a single check; this makes sure that text
    // was painted.
    QVERIFY(inkInside > 1000);
}

void TestShareImage::pngIsWrittenWholeThroughTheFileWriter() {
    QTemporaryDir dir;
    const ShareLayout layout = LayOutShareImage(Love, u"출처"_qs, TestFamily, ShareImagePixels(3));
    const QImage image = RenderShareImage(layout, Text, Back);
    // A fixed moment, so that both saves below get the same time and can differ only by format.
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    const CardImageSaveResult saved =
        SaveCardImage(image, dir.path(), Love, CardImageFormat::Png, now, QLocale::c());
    QVERIFY2(saved.write.ok, qPrintable(saved.write.errorText));
    QVERIFY(saved.path.endsWith(u".png"_qs));
    QVERIFY(saved.path.startsWith(dir.path() + u"/사랑은_"_qs));
    // Hidden files are counted too, so a temporary file left behind by the writer would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QImageReader reader(saved.path);
    QCOMPARE(reader.format(), QByteArray("png"));
    // Lossless: every pixel comes back.
    QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), image);
    // The same moment as JPG is another file beside it.
    QVERIFY(SaveCardImage(image, dir.path(), Love, CardImageFormat::Jpg, now, QLocale::c()).write.ok);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestShareImage::pngFailureNamesTheFile() {
    QTemporaryDir dir;
    // The parent folder exists but this one is never created, which makes the write fail.
    const QString missing = dir.filePath(u"no such folder"_qs);
    const QImage image(10, 10, QImage::Format_RGB32);
    const CardImageSaveResult saved = SaveCardImage(image, missing, u"a b"_qs, CardImageFormat::Png);
    QVERIFY(!saved.write.ok);
    QVERIFY2(saved.write.errorText.contains(missing), qPrintable(saved.write.errorText));
    // A failed save must not create the folder on its own.
    QVERIFY(!QDir(missing).exists());
}

QTEST_MAIN(TestShareImage)
#include "test_shareimage.moc"
