#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace quotarium {

// The longest quotation a line of an imported text file gives, in UTF-16 code units.
constexpr int ImportLineMaxLength = 2048;

// How the bytes of an imported text file were read.
enum class TextEncoding { Utf8, Utf16, Cp949, Windows1252 };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Reads the bytes of a text file: UTF-16 when they begin with its byte-order mark (either byte order);
// UTF-8 when they are valid UTF-8 or begin with its byte-order mark (which is skipped; a damaged byte
// after it becomes a replacement character); else code page 949 when they decode in it without a
// fault and look like Korean (a Korean user's older files); else Windows-1252 (a Western user's, and
// Latin-1). The text holds no U+0000: those are dropped.
DecodedText DecodeImportText(const QByteArray& bytes);

// The bytes of a text file read in the encoding the user chose: its byte-order mark is skipped, and a
// byte that does not decode becomes a replacement character. UTF-16 without a byte-order mark is read
// in the byte order that puts more zero bytes high, as the ASCII characters have them. No U+0000.
QString DecodeImportTextAs(const QByteArray& bytes, TextEncoding encoding);

// Whether bytes that are not UTF-8 read as Korean in code page 949: every byte above 0x7F pairs into
// one of its characters, the rare syllables Windows-1252 text makes of them are fewer than a quarter
// of the common ones, and at least half of its characters stand in words as Korean ones do.
bool LooksLikeKorean(QByteArrayView bytes);

// The quotations of a text: lines end at CR LF, LF or CR (a last line without an end counts); each is
// trimmed and cut to ImportLineMaxLength; empty ones are dropped.
QStringList SplitImportLines(QStringView text);

// A list row without its leading "- ": the row trimmed, and when it then begins with a hyphen and a
// space, the rest trimmed again. Any other row comes back unchanged.
QString StripListDash(const QString& row);

struct TextImportFileResult {
    bool ok = true;
    QStringList lines;
    TextEncoding encoding = TextEncoding::Utf8;
    QByteArray bytes;  // what the file holds, to be read again in another encoding
    QString errorText; // the file name and the system's reason
};

// Reads a text file as quotations, the two steps above.
TextImportFileResult ReadTextImportFile(const QString& path);

} // namespace quotarium
