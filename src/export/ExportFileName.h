#pragma once

#include <QString>
#include <QStringView>

namespace quotarium {

// A file system takes names of at most 255 bytes. Names made from a text (a source, a search) stop at
// 248 bytes of UTF-8, as card image names do.
constexpr qsizetype MostExportNameBytes = 248;

// The longest start of the text, in whole characters as the screen shows them (a syllable with its
// combining marks, an emoji sequence), whose UTF-8 takes at most `bytes` bytes.
QString LeftInUtf8Bytes(QStringView text, qsizetype bytes);

// The name of an export file: the name prefix ("md_"), the name source cleaned by CleanExportFileName,
// "_<number>" when the number is above 1, and the extension. The cleaned source is cut at a whole
// character so that the whole name takes at most MostExportNameBytes; a numbered name cuts it shorter
// rather than lose its number, so two sources whose names coincide once cut still get two files.
QString CappedExportFileName(QStringView namePrefix, QStringView nameSource, QStringView extension,
                             int number = 1);

} // namespace quotarium
