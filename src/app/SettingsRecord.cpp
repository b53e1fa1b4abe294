/*
 * Keeps the settings as typed views on one 300-byte array, so loading and saving need no
 * conversion of the record as a whole. Each named getter and setter passes its fixed offset to a
 * shared helper for a one-byte flag, a little-endian 32-bit number or a font name with a length
 * byte in front. A setter changes the bytes of its own field alone, which is how the gap bytes
 * survive a load and a save. Font names go through one text converter, chosen at first use.
 * Numbers are not checked for range in either direction, so a getter returns whatever the file
 * held.
 */
#include "app/SettingsRecord.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

namespace quotarium {

namespace {

// Field offsets in the 300-byte image. The gaps (83, 169-171, 177-179, 269-271, 289-291, 297-299) are
// alignment bytes that only load and save touch.
enum Offset : int {
    MaximizeAtStart = 0,
    AppendFooter = 1,
    // A font name takes 81 bytes: its length at 2 and its text at 3 to 82. Byte 83 pads, so that
    // the number after it starts at 84, a multiple of four. The other two names follow the same
    // pattern. Moving an offset changes the file format.
    BrowserFontName = 2,
    BrowserFontSize = 84,
    CitationEditFontName = 88,
    CitationEditFontSize = 172,
    ShowSourceInContents = 176,
    AfterTistoryHtmlSave = 180,
    ImageWidth = 184,
    ImageFontName = 188,
    ImageFontSize = 272,
    ImageFontColor = 276,
    ImageBackColor = 280,
    ImageFrame = 284,
    ImageIndent = 288,
    ImageFontQuality = 292,
    AutoBackupOnExit = 296,
};

const char* pickFontNameEncoding() {
    // ICU's "CP949" is IBM's EUC-KR variant, which lacks most of the 11,172 Hangul syllables of the
    // Windows code page (똠, 햏 …); "windows-949" is the Windows one (UHC). The last two names are
    // fallbacks for an ICU that does not know it.
    for (const char* name : {"windows-949", "x-windows-949", "CP949", "EUC-KR"}) {
        // Both directions are tried, since a name that can be stored but not read back would be of
        // no use.
        if (QStringEncoder(name).isValid() && QStringDecoder(name).isValid())
            return name;
    }
    // The last resort, which Qt converts by itself. ASCII font names have the same bytes in UTF-8
    // and in the Korean code page; Hangul names do not.
    return "UTF-8";
}

} // namespace

const char* SettingsRecord::fontNameEncoding() {
    // The search runs once, and encoder and decoder then share its result, so names written in
    // this run are read back with the same converter.
    static const char* const name = pickFontNameEncoding();
    return name;
}

QByteArray SettingsRecord::encodeFontName(const QString& name) {
    // Stateless, because each piece below is encoded on its own and nothing may carry over from
    // one call to the next.
    QStringEncoder encoder(fontNameEncoding(), QStringEncoder::Flag::Stateless);
    QByteArray out;
    // Encode one code point at a time so that the cut never splits a two-byte character.
    for (qsizetype i = 0; i < name.size();) {
        qsizetype len = 1;
        // A character outside the basic plane is two QChars and must reach the encoder as a pair;
        // a surrogate without its partner goes in alone.
        if (name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            len = 2;
        const QByteArray piece = encoder.encode(QStringView(name).mid(i, len));
        // Stops at the first character that does not fit instead of trying later, shorter ones, so
        // the result is the beginning of the name. With two bytes per syllable, 41 Hangul
        // syllables are cut to 40 (80 bytes); one ASCII letter followed by 40 syllables stops at
        // 79 bytes, as the next would make 81.
        if (out.size() + piece.size() > FontNameMaxBytes)
            break;
        out += piece;
        i += len;
    }
    return out;
}

QString SettingsRecord::decodeFontName(const QByteArray& bytes) {
    QStringDecoder decoder(fontNameEncoding(), QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

bool SettingsRecord::boolAt(int offset) const {
    // A byte other than 0 counts as true. The setter writes 1, but a loaded 255 stays 255 until
    // the flag is set.
    return bytes_[offset] != 0;
}

void SettingsRecord::setBoolAt(int offset, bool v) {
    bytes_[offset] = v ? 1 : 0;
}

quint32 SettingsRecord::uint32At(int offset) const {
    // The file's byte order is fixed, whatever the machine's: the bytes 0C 00 00 00 read as 12.
    return qFromLittleEndian<quint32>(bytes_.data() + offset);
}

void SettingsRecord::setUint32At(int offset, quint32 v) {
    qToLittleEndian<quint32>(v, bytes_.data() + offset);
}

QString SettingsRecord::fontNameAt(int offset) const {
    // A length byte over 80 (a damaged file) still reads no further than the name's own area.
    const int length = qMin<int>(bytes_[offset], FontNameMaxBytes);
    // The offset points at the length byte, so the text starts one byte later. Length 0, as in a
    // new record, gives an empty name.
    return decodeFontName(QByteArray(reinterpret_cast<const char*>(bytes_.data() + offset + 1), length));
}

void SettingsRecord::setFontNameAt(int offset, const QString& name) {
    const QByteArray encoded = encodeFontName(name);
    // Fits in one byte, since encodeFontName returns at most 80 bytes.
    bytes_[offset] = static_cast<std::uint8_t>(encoded.size());
    // The unused tail of the name area is part of the field: zero it so equal names give equal bytes.
    for (int i = 0; i < FontNameMaxBytes; ++i)
        bytes_[offset + 1 + i] = i < encoded.size() ? static_cast<std::uint8_t>(encoded.at(i)) : 0;
}

bool SettingsRecord::maximizeAtStart() const {
    return boolAt(MaximizeAtStart);
}
void SettingsRecord::setMaximizeAtStart(bool v) {
    setBoolAt(MaximizeAtStart, v);
}
bool SettingsRecord::appendFooter() const {
    return boolAt(AppendFooter);
}
void SettingsRecord::setAppendFooter(bool v) {
    setBoolAt(AppendFooter, v);
}
QString SettingsRecord::browserFontName() const {
    return fontNameAt(BrowserFontName);
}
void SettingsRecord::setBrowserFontName(const QString& v) {
    setFontNameAt(BrowserFontName, v);
}
qint32 SettingsRecord::browserFontSize() const {
    // Signed numbers are stored as their 32-bit pattern: -12 is written as 0xFFFFFFF4 and comes
    // back as -12.
    return qint32(uint32At(BrowserFontSize));
}
void SettingsRecord::setBrowserFontSize(qint32 v) {
    setUint32At(BrowserFontSize, quint32(v));
}
QString SettingsRecord::citationEditFontName() const {
    return fontNameAt(CitationEditFontName);
}
void SettingsRecord::setCitationEditFontName(const QString& v) {
    setFontNameAt(CitationEditFontName, v);
}
qint32 SettingsRecord::citationEditFontSize() const {
    return qint32(uint32At(CitationEditFontSize));
}
void SettingsRecord::setCitationEditFontSize(qint32 v) {
    setUint32At(CitationEditFontSize, quint32(v));
}
bool SettingsRecord::showSourceInContents() const {
    return boolAt(ShowSourceInContents);
}
void SettingsRecord::setShowSourceInContents(bool v) {
    setBoolAt(ShowSourceInContents, v);
}
qint32 SettingsRecord::afterTistoryHtmlSave() const {
    return qint32(uint32At(AfterTistoryHtmlSave));
}
void SettingsRecord::setAfterTistoryHtmlSave(qint32 v) {
    setUint32At(AfterTistoryHtmlSave, quint32(v));
}
qint32 SettingsRecord::imageWidth() const {
    return qint32(uint32At(ImageWidth));
}
void SettingsRecord::setImageWidth(qint32 v) {
    setUint32At(ImageWidth, quint32(v));
}
QString SettingsRecord::imageFontName() const {
    return fontNameAt(ImageFontName);
}
void SettingsRecord::setImageFontName(const QString& v) {
    setFontNameAt(ImageFontName, v);
}
qint32 SettingsRecord::imageFontSize() const {
    return qint32(uint32At(ImageFontSize));
}
void SettingsRecord::setImageFontSize(qint32 v) {
    setUint32At(ImageFontSize, quint32(v));
}
quint32 SettingsRecord::imageFontColor() const {
    return uint32At(ImageFontColor);
}
void SettingsRecord::setImageFontColor(quint32 v) {
    setUint32At(ImageFontColor, v);
}
quint32 SettingsRecord::imageBackColor() const {
    return uint32At(ImageBackColor);
}
void SettingsRecord::setImageBackColor(quint32 v) {
    setUint32At(ImageBackColor, v);
}
qint32 SettingsRecord::imageFrame() const {
    return qint32(uint32At(ImageFrame));
}
void SettingsRecord::setImageFrame(qint32 v) {
    setUint32At(ImageFrame, quint32(v));
}
bool SettingsRecord::imageIndent() const {
    return boolAt(ImageIndent);
}
void SettingsRecord::setImageIndent(bool v) {
    setBoolAt(ImageIndent, v);
}
qint32 SettingsRecord::imageFontQuality() const {
    return qint32(uint32At(ImageFontQuality));
}
void SettingsRecord::setImageFontQuality(qint32 v) {
    setUint32At(ImageFontQuality, quint32(v));
}
bool SettingsRecord::autoBackupOnExit() const {
    return boolAt(AutoBackupOnExit);
}
void SettingsRecord::setAutoBackupOnExit(bool v) {
    setBoolAt(AutoBackupOnExit, v);
}

QColor SettingsRecord::toQColor(quint32 windowsColor) {
    // Red is the low byte, the reverse of the usual 0xRRGGBB: 0x000080FF gives red 255, green 128,
    // blue 0. The top byte is ignored.
    return QColor(int(windowsColor & 0xFF), int((windowsColor >> 8) & 0xFF),
                  int((windowsColor >> 16) & 0xFF));
}

quint32 SettingsRecord::fromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    // Alpha is dropped and the top byte becomes 0, so a stored value with a non-zero top byte does
    // not come back the same after a trip through QColor.
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

} // namespace quotarium
