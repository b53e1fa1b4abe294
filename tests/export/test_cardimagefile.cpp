#include "export/CardImageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>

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

bool HoldsNoControlCharacter(const QString& name) {
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// The most bytes a name may take with ".jpg": the writer's temporary file beside it adds ".XXXXXX",
// and a file system takes names of at most 255 bytes.
constexpr qsizetype MostNameBytes = 255 - 7;

// What follows the first word: "_", the date and the time.
QString ImageNameEnd() {
    return MakeImageFileName(u"(출처)"_qs, Moment, QLocale(u"de_DE"_qs));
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
        QTest::newRow("tab inside the first word dropped")
            << u"가\t나 글 (출처)"_qs << u"de_DE"_qs << u"가나_05.03.24_140709"_qs;
        QTest::newRow("NUL and other control characters dropped")
            << QString(u"a\0b\x01\x1b\u007F\u0085\r\nc 글"_qs) << u"de_DE"_qs << u"abc_05.03.24_140709"_qs;
    }
    void fileName() {
        QFETCH(QString, text);
        QFETCH(QString, locale);
        QFETCH(QString, expectedStart);
        const QString name = MakeImageFileName(text, Moment, QLocale(locale));
        QVERIFY2(name.startsWith(expectedStart), qPrintable(name));
        QVERIFY2(HoldsNoneOf(name, u"\\:/'\" "_qs), qPrintable(name));
        QVERIFY2(HoldsNoControlCharacter(name), qPrintable(name));
    }

    // A first word too long for a file name is cut at a whole character so that the name with its
    // extension fits the file system; the date and the time stay whole after it.
    void longFirstWordIsCut_data() {
        QTest::addColumn<QString>("word");
        QTest::newRow("Latin letters") << QString(300, u'a');
        QTest::newRow("Hangul, three bytes each") << QString(200, u'가');
        QTest::newRow("emoji, two UTF-16 units and four bytes each") << u"😀"_qs.repeated(100);
        QTest::newRow("odd start shifts the cut into an emoji") << u"ab"_qs + u"😀"_qs.repeated(100);
        // A syllable of three conjoining jamo is one character on the screen.
        QTest::newRow("decomposed Hangul") << u"a"_qs + u"\u1112\u1161\u11AB"_qs.repeated(40);
        QTest::newRow("emoji sequence") << u"x"_qs + u"👩\u200D👩\u200D👧"_qs.repeated(30);
        const qsizetype room = MostNameBytes - 4 - ImageNameEnd().toUtf8().size();
        QTest::newRow("just fits") << QString(room, u'a');
        QTest::newRow("one byte over") << QString(room + 1, u'a');
    }
    void longFirstWordIsCut() {
        QFETCH(QString, word);
        const QString end = ImageNameEnd();
        const QString name = MakeImageFileName(word + u" 글 (출처)"_qs, Moment, QLocale(u"de_DE"_qs));
        const qsizetype bytes = name.toUtf8().size() + 4;
        QVERIFY2(bytes <= MostNameBytes, qPrintable(QString::number(bytes)));
        QVERIFY2(name.endsWith(end), qPrintable(name));
        const QString kept = name.chopped(end.size());
        QVERIFY(word.startsWith(kept));
        if (kept.size() == word.size())
            return;
        // Whole characters, and as many as fit.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
        characters.setPosition(kept.size());
        QVERIFY(characters.isAtBoundary());
        const qsizetype next = characters.toNextBoundary();
        QVERIFY(word.left(next).toUtf8().size() + end.toUtf8().size() + 4 > MostNameBytes);
    }

    // Such a name saves.
    void longFirstWordSaves() {
        QTemporaryDir dir;
        const CardImageSaveResult saved = SaveCardImage(
            Picture(), dir.path(), u"가"_qs.repeated(300) + u" 글"_qs, Moment, QLocale(u"ko_KR"_qs));
        QVERIFY2(saved.write.ok, qPrintable(saved.write.errorText));
        QVERIFY(QFile::exists(saved.path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(saved.path).fileName()});
        QVERIFY(QFileInfo(saved.path).fileName().startsWith(u"가가가"_qs));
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
