#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

namespace quotarium {

// The program's settings: one 300-byte record whose byte image in memory is the byte image of the
// settings file. Reserved (alignment) bytes are kept as loaded and written back unchanged.
class SettingsRecord {
public:
    static constexpr int Size = 300;
    static constexpr int FontNameMaxBytes = 80;

    SettingsRecord() { bytes_.fill(0); }

    const std::array<std::uint8_t, Size>& bytes() const { return bytes_; }
    std::array<std::uint8_t, Size>& bytes() { return bytes_; }

    bool maximizeAtStart() const;
    void setMaximizeAtStart(bool v);
    bool appendFooter() const;
    void setAppendFooter(bool v);
    QString browserFontName() const;
    void setBrowserFontName(const QString& v);
    qint32 browserFontSize() const;
    void setBrowserFontSize(qint32 v);
    QString citationEditFontName() const;
    void setCitationEditFontName(const QString& v);
    qint32 citationEditFontSize() const;
    void setCitationEditFontSize(qint32 v);
    bool showSourceInContents() const;
    void setShowSourceInContents(bool v);
    qint32 afterTistoryHtmlSave() const;
    void setAfterTistoryHtmlSave(qint32 v);
    qint32 imageWidth() const;
    void setImageWidth(qint32 v);
    QString imageFontName() const;
    void setImageFontName(const QString& v);
    qint32 imageFontSize() const;
    void setImageFontSize(qint32 v);
    // Colours are Windows colour values, 0x00BBGGRR (red in the low byte).
    quint32 imageFontColor() const;
    void setImageFontColor(quint32 v);
    quint32 imageBackColor() const;
    void setImageBackColor(quint32 v);
    qint32 imageFrame() const;
    void setImageFrame(qint32 v);
    bool imageIndent() const;
    void setImageIndent(bool v);
    qint32 imageFontQuality() const;
    void setImageFontQuality(qint32 v);
    bool autoBackupOnExit() const;
    void setAutoBackupOnExit(bool v);

    // 0x00BBGGRR <-> QColor.
    static QColor toQColor(quint32 windowsColor);
    static quint32 fromQColor(const QColor& color);

    // Font names are stored in code page 949 (the ANSI code page of the Korean systems whose settings
    // files we read). encodeFontName gives the bytes that are stored: at most FontNameMaxBytes, cut
    // before a character that would not fit whole. decodeFontName reads such bytes back.
    static QByteArray encodeFontName(const QString& name);
    static QString decodeFontName(const QByteArray& bytes);
    // The converter name under which this Qt knows code page 949.
    static const char* fontNameEncoding();

private:
    bool boolAt(int offset) const;
    void setBoolAt(int offset, bool v);
    quint32 uint32At(int offset) const;
    void setUint32At(int offset, quint32 v);
    QString fontNameAt(int offset) const;
    void setFontNameAt(int offset, const QString& name);

    std::array<std::uint8_t, Size> bytes_;
};

} // namespace quotarium
