#include "export/CardImageFile.h"

#include "app/util/TextHelpers.h"
#include "export/JpegWriter.h"

namespace quotarium {

namespace {
constexpr int CardImageQuality = 90;
}

QString MakeImageFileName(const QString& text, const QDateTime& now, const QLocale& locale) {
    const QString t = TrimControl(text);
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    const QString time = locale.toString(now.time(), QLocale::LongFormat);
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    QString name =
        (space >= 0 ? t.left(space) : QString()) + QLatin1Char('_') + date + QLatin1Char('_') + time;
    for (const QChar c : {u'\\', u':', u'/', u'\'', u'"', u' '})
        name.remove(c);
    return name;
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

} // namespace quotarium
