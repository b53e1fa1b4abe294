#pragma once

#include "app/util/FileWriter.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QString>

namespace quotarium {

// The name of a card image file, without extension: the text's first word (the characters before its
// first space), "_", the date in the locale's short format, "_", the time in its long format; a text
// without a space gives only "_", date, "_", time. Backslashes, ":", "/", "'", double quotes, spaces
// and control characters are then removed, so the name never reaches outside the images folder. A
// first word too long for a file name is cut at a whole character: the name with ".jpg" takes at most
// 248 bytes of UTF-8, leaving room for the writer's temporary name within the file system's 255.
QString MakeImageFileName(const QString& text, const QDateTime& now, const QLocale& locale);
// The same for now, in the user's locale.
QString MakeImageFileName(const QString& text);

struct CardImageSaveResult {
    QString path;
    FileWriteResult write;
};

// Writes the card picture as "<MakeImageFileName(text)>.jpg" in imagesDir, replacing a file of that
// name, as a baseline JPEG of quality 90.
CardImageSaveResult SaveCardImage(const QImage& image, const QString& imagesDir, const QString& text,
                                  const QDateTime& now, const QLocale& locale);
CardImageSaveResult SaveCardImage(const QImage& image, const QString& imagesDir, const QString& text);

// The file kinds of a saved picture, in the order of the dialog's list.
enum class CardImageFormat { Jpg = 0, Png = 1 };

// The picture as PNG bytes (lossless, for pictures of text that a chat program compresses again);
// empty when the encoder fails.
QByteArray EncodePng(const QImage& image);

// As SaveCardImage, in the given kind: "<name>.jpg" as above, or "<name>.png" through the same
// shared file writer.
CardImageSaveResult SaveCardImage(const QImage& image, const QString& imagesDir, const QString& text,
                                  CardImageFormat format, const QDateTime& now, const QLocale& locale);
CardImageSaveResult SaveCardImage(const QImage& image, const QString& imagesDir, const QString& text,
                                  CardImageFormat format);

} // namespace quotarium
