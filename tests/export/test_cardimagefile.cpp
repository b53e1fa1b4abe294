#include "export/CardImageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

namespace {
const QDateTime Moment(QDate(2024, 3, 5), QTime(14, 7, 9));

QImage Picture() {
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x60, 0x90));
    return image;
}

bool HoldsNoneOf(const QString& name, const QString& characters) {
    for (const QChar c : characters) {
        if (name.contains(c))
            return false;
    }
    return true;
}
} // namespace

class TestCardImageFile : public QObject {
    Q_OBJECT

private slots:
    // The first word, "_", the short date, "_", the long time, with \ : / ' " and spaces removed. The
    // time ends with the time zone, which depends on the machine, so only its start is compared.
    void fileName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expectedStart");
        QTest::newRow("first word, US date with slashes")
            << u"사랑은 오래 참고 (고린도전서)"_qs << u"en_US"_qs << u"사랑은_3524_20709PM"_qs;
        QTest::newRow("Korean date and time")
            << u"사랑은 오래 참고 (고린도전서)"_qs << u"ko_KR"_qs << u"사랑은_24.3.5._오후2시7분9초"_qs;
        QTest::newRow("German date") << u"Liebe ist langmütig (Paulus)"_qs << u"de_DE"_qs
                                     << u"Liebe_05.03.24_140709"_qs;
        QTest::newRow("trimmed first") << u"  \t말씀 (출처) "_qs << u"de_DE"_qs << u"말씀_05.03.24_140709"_qs;
        QTest::newRow("empty quotation: no space, no word")
            << u"(출처)"_qs << u"de_DE"_qs << u"_05.03.24_140709"_qs;
        QTest::newRow("slashes and dots of a path")
            << u"../../etc/x 글 (출처)"_qs << u"de_DE"_qs << u"....etcx_05.03.24_140709"_qs;
        QTest::newRow("backslash, colon, quotes")
            << u"a\\b:c'd\"e 글"_qs << u"de_DE"_qs << u"abcde_05.03.24_140709"_qs;
        QTest::newRow("question mark and star stay")
            << u"왜?*별 글"_qs << u"de_DE"_qs << u"왜?*별_05.03.24_140709"_qs;
        QTest::newRow("no-break space is not a word end")
            << u"가\u00A0나 다"_qs << u"de_DE"_qs << u"가\u00A0나_05.03.24_140709"_qs;
    }
    void fileName() {
        QFETCH(QString, text);
        QFETCH(QString, locale);
        QFETCH(QString, expectedStart);
        const QString name = MakeImageFileName(text, Moment, QLocale(locale));
        QVERIFY2(name.startsWith(expectedStart), qPrintable(name));
        QVERIFY2(HoldsNoneOf(name, u"\\:/'\" "_qs), qPrintable(name));
    }

    // With indent on the text starts with spaces; the file name takes the trimmed text.
    void indentDoesNotReachTheName() {
        QCOMPARE(MakeImageFileName(u"  글 (출처)"_qs, Moment, QLocale(u"de_DE"_qs)),
                 MakeImageFileName(u"글 (출처)"_qs, Moment, QLocale(u"de_DE"_qs)));
    }

    void savesTheJpegInTheImagesFolder() {
        QTemporaryDir dir;
        const QString images = dir.filePath(u"images"_qs);
        QVERIFY(QDir().mkpath(images));
        const CardImageSaveResult saved =
            SaveCardImage(Picture(), images, u"말씀 (출처)"_qs, Moment, QLocale(u"en_US"_qs));
        QVERIFY2(saved.write.ok, qPrintable(saved.write.errorText));
        QCOMPARE(QFileInfo(saved.path).absolutePath(), QFileInfo(images).absoluteFilePath());
        QVERIFY(QFileInfo(saved.path).fileName().startsWith(u"말씀_3524_"_qs));
        QVERIFY(saved.path.endsWith(u".jpg"_qs));
        QImageReader reader(saved.path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(120, 60));
    }

    // A first word that looks like a path, in a locale whose date has slashes, stays in the folder.
    void pathLikeFirstWordStaysInTheImagesFolder() {
        QTemporaryDir dir;
        const QString images = dir.filePath(u"images"_qs);
        QVERIFY(QDir().mkpath(images));
        const CardImageSaveResult saved =
            SaveCardImage(Picture(), images, u"../../../../tmp/x 글 (출처)"_qs, Moment, QLocale(u"en_US"_qs));
        QVERIFY2(saved.write.ok, qPrintable(saved.write.errorText));
        QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QVERIFY(QFile::exists(saved.path));
        QCOMPARE(QFileInfo(saved.path).absolutePath(), QFileInfo(images).absoluteFilePath());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }

    // Two saves within the same second with the same first word: the second replaces the first.
    void sameSecondReplacesTheFile() {
        QTemporaryDir dir;
        QImage other = Picture();
        other.fill(Qt::white);
        const CardImageSaveResult first =
            SaveCardImage(Picture(), dir.path(), u"같은 말"_qs, Moment, QLocale::c());
        const CardImageSaveResult second =
            SaveCardImage(other, dir.path(), u"같은 글"_qs, Moment, QLocale::c());
        QVERIFY(first.write.ok && second.write.ok);
        QCOMPARE(first.path, second.path);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        QCOMPARE(QImage(second.path).pixelColor(60, 30), QColor(Qt::white));
    }

    void missingImagesFolderFailsWithTheFileName() {
        QTemporaryDir dir;
        const CardImageSaveResult saved =
            SaveCardImage(Picture(), dir.filePath(u"images"_qs), u"말씀 (출처)"_qs, Moment, QLocale::c());
        QVERIFY(!saved.write.ok);
        QVERIFY2(saved.write.errorText.contains(saved.path), qPrintable(saved.write.errorText));
        QVERIFY(!QFile::exists(saved.path));
    }
};

QTEST_MAIN(TestCardImageFile)
#include "test_cardimagefile.moc"
