/*
 * Fits an export file name into its byte limit by shortening only the part made from the source,
 * never the prefix, number or extension.
 */
#include "export/ExportFileName.h"

#include "export/ExportPages.h"

#include <QTextBoundaryFinder>

namespace quotarium {

QString LeftInUtf8Bytes(QStringView text, qsizetype bytes) {
    if (text.toUtf8().size() <= bytes)
        return text.toString();
    const QString whole = text.toString();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, whole);
    qsizetype kept = 0;
    qsizetype used = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        // Adds the bytes of one whole character: a Korean syllable takes 3, so a limit of 7 keeps
        // two.
        used += text.sliced(kept, next - kept).toUtf8().size();
        if (used > bytes)
            break;
        kept = next;
    }
    return whole.left(kept);
}

QString CappedExportFileName(QStringView namePrefix, QStringView nameSource, QStringView extension,
                             int number) {
    QString tail = number > 1 ? QLatin1Char('_') + QString::number(number) : QString();
    tail += extension;
    const QString name = CleanExportFileName(nameSource);
    // With "cards" and ".csv", 248 - 5 - 4 leaves 239 bytes; a negative result counts as 0 below.
    const qsizetype room = MostExportNameBytes - namePrefix.toUtf8().size() - tail.toUtf8().size();
    return namePrefix.toString() + LeftInUtf8Bytes(name, qMax<qsizetype>(0, room)) + tail;
}

} // namespace quotarium
