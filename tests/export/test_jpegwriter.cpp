#include "export/JpegWriter.h"
#include "support/ScratchMount.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>

using namespace quotarium;

namespace {
// The example quantisation tables of the JPEG standard (Annex K), in zigzag order as a file holds them.
constexpr std::array<int, 64> LuminanceBase = {
    16, 11,  12, 14, 12, 10, 16,  14,  13,  14, 18, 17,  16,  19,  24,  40,  26, 24,  22,  22, 24, 49,
    35, 37,  29, 40, 58, 51, 61,  60,  57,  51, 56, 55,  64,  72,  92,  78,  64, 68,  87,  69, 55, 56,
    80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};
constexpr std::array<int, 64> ChrominanceBase = {
    17, 18, 18, 24, 21, 24, 47, 26, 26, 47, 99, 66, 56, 66, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The tables an encoder writes for a quality: scaled by 200 - 2 * quality percent (quality >= 50).
QByteArray ScaledTable(const std::array<int, 64>& base, int quality) {
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    QByteArray table;
    for (int v : base)
        table.append(char(qBound(1, (v * scale + 50) / 100, 255)));
    return table;
}

struct Markers {
    QList<quint8> kinds;      // every marker before the scan (0xC0 = baseline frame, 0xC2 progressive)
    QList<QByteArray> tables; // the 8-bit quantisation tables by id
    int width = 0, height = 0, components = 0;
};

Markers ReadMarkers(const QByteArray& jpeg) {
    Markers m;
    qsizetype pos = 2; // after SOI
    while (pos + 4 <= jpeg.size() && quint8(jpeg[pos]) == 0xFF) {
        const quint8 kind = quint8(jpeg[pos + 1]);
        const int length = (quint8(jpeg[pos + 2]) << 8) | quint8(jpeg[pos + 3]);
        const QByteArray body = jpeg.mid(pos + 4, length - 2);
        m.kinds << kind;
        if (kind == 0xDB) {
            for (qsizetype i = 0; i + 65 <= body.size(); i += 65) {
                const int id = quint8(body[i]) & 0x0F;
                while (m.tables.size() <= id)
                    m.tables << QByteArray();
                m.tables[id] = body.mid(i + 1, 64);
            }
        } else if (kind == 0xC0 || kind == 0xC1 || kind == 0xC2) {
            m.height = (quint8(body[1]) << 8) | quint8(body[2]);
            m.width = (quint8(body[3]) << 8) | quint8(body[4]);
            m.components = quint8(body[5]);
        } else if (kind == 0xDA) {
            break;
        }
        pos += 2 + length;
    }
    return m;
}

QImage TestPicture() {
    QImage image(230, 117, QImage::Format_RGB32);
    image.fill(QColor(0xFF, 0xF8, 0xE0));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 10, 117), QColor(0xC0, 0xC0, 0xC0));
    painter.fillRect(QRect(60, 30, 80, 40), QColor(0x20, 0x30, 0x90));
    painter.fillRect(QRect(150, 70, 60, 30), QColor(0xD0, 0x20, 0x20));
    return image;
}

// The largest difference of one colour channel between two pictures of the same size.
int LargestDifference(const QImage& a, const QImage& b, const QRect& area) {
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max(
                {largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

QImage Decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    return reader.read();
}
} // namespace

class TestJpegWriter : public QObject {
    Q_OBJECT

private slots:
    // Baseline (SOF0), three components, the standard tables scaled for quality 90.
    void baselineOfQuality90() {
        const JpegEncodeResult jpeg = EncodeJpeg(TestPicture(), 90);
        QVERIFY2(jpeg.ok(), qPrintable(jpeg.errorText));
        QVERIFY(jpeg.bytes.startsWith("\xFF\xD8"));
        QVERIFY(jpeg.bytes.endsWith("\xFF\xD9"));
        const Markers m = ReadMarkers(jpeg.bytes);
        QVERIFY(m.kinds.contains(0xC0));
        QVERIFY(!m.kinds.contains(0xC2));
        QCOMPARE(m.width, 230);
        QCOMPARE(m.height, 117);
        QCOMPARE(m.components, 3);
        QCOMPARE(m.tables.size(), 2);
        QCOMPARE(m.tables.at(0), ScaledTable(LuminanceBase, 90));
        QCOMPARE(m.tables.at(1), ScaledTable(ChrominanceBase, 90));
        // Quality 90 gives, for example, 3 for the first luminance value.
        QCOMPARE(int(quint8(m.tables.at(0).at(0))), 3);
    }

    // What is read back is the picture: the same size and, away from the colour edges, the same colours.
    void readBackMatchesThePicture() {
        const QImage picture = TestPicture();
        const JpegEncodeResult jpeg = EncodeJpeg(picture);
        QVERIFY(jpeg.ok());
        const QImage back = Decode(jpeg.bytes).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(back.size(), picture.size());
        QVERIFY(LargestDifference(back, picture, QRect(16, 0, 32, 117)) <= 4);  // plain background
        QVERIFY(LargestDifference(back, picture, QRect(64, 32, 64, 32)) <= 6);  // inside the blue block
        QVERIFY(LargestDifference(back, picture, QRect(160, 80, 32, 16)) <= 8); // inside the red block
        QVERIFY(LargestDifference(back, picture, picture.rect()) < 96);         // edges ring, but no more
    }

    // A picture of any format is taken through a 24-bit copy, so transparency and palettes read the same.
    void otherFormatsAreEncodedAsRgb() {
        const QImage picture = TestPicture();
        const QImage back = Decode(EncodeJpeg(picture.convertToFormat(QImage::Format_ARGB32)).bytes);
        QCOMPARE(back.size(), picture.size());
        QVERIFY(LargestDifference(back.convertToFormat(QImage::Format_RGB32), picture,
                                  QRect(16, 0, 32, 117)) <= 4);
    }

    // The encoder's errors come back as text; the program goes on.
    void encoderErrorsAreReported() {
        QVERIFY(!EncodeJpeg(QImage()).ok());
        const JpegEncodeResult tooWide = EncodeJpeg(QImage(70000, 1, QImage::Format_RGB888));
        QVERIFY(!tooWide.ok());
        QVERIFY(tooWide.bytes.isEmpty());
        QVERIFY2(tooWide.errorText.contains(u"65500"_qs), qPrintable(tooWide.errorText));
    }

    void writesTheEncodedBytes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"card.jpg"_qs);
        QVERIFY(WriteJpegFile(path, TestPicture()).ok);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), EncodeJpeg(TestPicture()).bytes);
    }

    // A full disk fails with the file name and the reason, and leaves the earlier file whole.
    void fullDiskFailsAndKeepsTheEarlierFile() {
        ScratchMount disk = ScratchMount::tmpfs(64);
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        const QString path = disk.filePath(u"card.jpg"_qs);
        const QImage small(40, 20, QImage::Format_RGB32);
        QVERIFY(WriteJpegFile(path, small).ok);
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        const QByteArray earlierBytes = earlier.readAll();
        earlier.close();

        // Noise does not compress: this picture is far larger than the disk.
        QImage big(800, 800, QImage::Format_RGB32);
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                big.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y * 31) % 253, (x ^ y) % 255));
        const FileWriteResult result = WriteJpegFile(path, big);
        QVERIFY(!result.ok);
        QVERIFY2(result.errorText.contains(path), qPrintable(result.errorText));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), earlierBytes);
    }

    void missingFolderFails() {
        QTemporaryDir dir;
        const FileWriteResult result = WriteJpegFile(dir.filePath(u"missing/card.jpg"_qs), TestPicture());
        QVERIFY(!result.ok);
        QVERIFY(result.errorText.contains(u"missing/card.jpg"_qs));
    }
};

QTEST_MAIN(TestJpegWriter)
#include "test_jpegwriter.moc"
