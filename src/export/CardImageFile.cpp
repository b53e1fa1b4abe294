#include "export/CardImageFile.h"

#include "app/util/TextHelpers.h"
#include "export/JpegWriter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTextBoundaryFinder>

namespace quotarium {

namespace {
constexpr int CardImageQuality = 90;

// A file system takes names of at most 255 bytes. The name leaves room for ".jpg" and for the
// ".XXXXXX" that the writer's temporary file beside it adds.
constexpr qsizetype MostNameBytes = 255 - 4 - 7;

// Without the characters a file name must not hold: the path separators and the characters the name
// has always left out, and every control character (a NUL would end the path early).
QString Cleaned(QString name) {
    for (const QChar c : {u'\\', u':', u'/', u'\'', u'"', u' '})
        name.remove(c);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return name;
}

// The longest start of the text, in whole characters as the screen shows them, whose UTF-8 takes at
// most `bytes` bytes.
QString LeftInBytes(const QString& text, qsizetype bytes) {
    if (text.toUtf8().size() <= bytes)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype used = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        used += QStringView(text).sliced(kept, next - kept).toUtf8().size();
        if (used > bytes)
            break;
        kept = next;
    }
    return text.left(kept);
}
} // namespace

QString MakeImageFileName(const QString& text, const QDateTime& now, const QLocale& locale) {
    const QString t = TrimControl(text);
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    const QString time = locale.toString(now.time(), QLocale::LongFormat);
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QString word = Cleaned(space >= 0 ? t.left(space) : QString());
    const QString moment = Cleaned(QLatin1Char('_') + date + QLatin1Char('_') + time);
    // A long first word is cut, so that the date and the time stay whole.
    const qsizetype room = qMax<qsizetype>(0, MostNameBytes - moment.toUtf8().size());
    return LeftInBytes(LeftInBytes(word, room) + moment, MostNameBytes);
}

QString MakeImageFileName(const QString& text) {
    return MakeImageFileName(text, QDateTime::currentDateTime(), QLocale::system());
}

CardImageSaveResult SaveCardImage(const QImage& image, const QString& imagesDir, const QString& text,
                                  const QDateTime& now, const QLocale& locale) {
    CardImageSaveResult result;
    result.path =
        imagesDir + QLatin1Char('/') + MakeImageFileName(text, now, locale) + QStringLiteral(".jpg");
    result.write = WriteJpegFile(result.path, image, CardImageQuality);
    return result;
}

CardImageSaveResult SaveCardImage(const QImage& image, const QString& imagesDir, const QString& text) {
    return SaveCardImage(image, imagesDir, text, QDateTime::currentDateTime(), QLocale::system());
}

QByteArray EncodePng(const QImage& image) {
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        bytes.clear();
    return bytes;
}

CardImageSaveResult SaveCardImage(const QImage& image, const QString& imagesDir, const QString& text,
                                  CardImageFormat format, const QDateTime& now, const QLocale& locale) {
    if (format == CardImageFormat::Jpg)
        return SaveCardImage(image, imagesDir, text, now, locale);
    CardImageSaveResult result;
    result.path =
        imagesDir + QLatin1Char('/') + MakeImageFileName(text, now, locale) + QStringLiteral(".png");
    const QByteArray bytes = EncodePng(image);
    if (bytes.isEmpty())
        result.write = FileWriteResult{false, result.path + QStringLiteral(": PNG error")};
    else
        result.write = WriteFileAtomically(result.path, bytes);
    return result;
}

CardImageSaveResult SaveCardImage(const QImage& image, const QString& imagesDir, const QString& text,
                                  CardImageFormat format) {
    return SaveCardImage(image, imagesDir, text, format, QDateTime::currentDateTime(), QLocale::system());
}

} // namespace quotarium
