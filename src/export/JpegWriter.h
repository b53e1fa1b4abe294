#pragma once

#include "app/util/FileWriter.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quotarium {

struct JpegEncodeResult {
    QByteArray bytes;
    QString errorText; // empty on success

    bool ok() const { return errorText.isEmpty(); }
};

// Encodes a picture as a baseline JPEG file with libjpeg's defaults and the given quality. The
// encoder reads a 24-bit RGB copy of the picture; an encoder error comes back as text.
JpegEncodeResult EncodeJpeg(const QImage& image, int quality = 90);

// Encodes the picture and writes it through the shared file writer, replacing a file of that name.
FileWriteResult WriteJpegFile(const QString& path, const QImage& image, int quality = 90);

} // namespace quotarium
