/*
 * Fixes the byte layout of the 300-byte settings record and the behaviour of loading and saving it
 * as a file. Tables of offsets and member pointers drive the field tests, which compare the whole
 * record after each setter so that a stray write anywhere shows up. The file tests then write,
 * load and save real files in temporary folders or read-only mounts. They check the result, the
 * error text, the record in memory and what is left on disk. Each test builds its own records and
 * files, so none depends on another having run.
 */
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "support/ScratchMount.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <unistd.h>

using namespace quotarium;

namespace {

// Offsets of the bytes that belong to no field.
const QList<int> reservedOffsets = {83,  169, 170, 171, 177, 178, 179, 269,
                                    270, 271, 289, 290, 291, 297, 298, 299};

// Ties a 32-bit field to its expected offset and accessors. The member pointers let one test body
// serve every integer field, and the name labels the rows.
struct IntField {
    const char* name;
    int offset;
    void (SettingsRecord::*set)(qint32);
    qint32 (SettingsRecord::*get)() const;
};
// A new integer field needs a row here to be tested, and its four bytes must not overlap
// reservedOffsets.
const IntField intFields[] = {
    {"browserFontSize", 84, &SettingsRecord::setBrowserFontSize, &SettingsRecord::browserFontSize},
    {"citationEditFontSize", 172, &SettingsRecord::setCitationEditFontSize,
     &SettingsRecord::citationEditFontSize},
    {"afterTistoryHtmlSave", 180, &SettingsRecord::setAfterTistoryHtmlSave,
     &SettingsRecord::afterTistoryHtmlSave},
    {"imageWidth", 184, &SettingsRecord::setImageWidth, &SettingsRecord::imageWidth},
    {"imageFontSize", 272, &SettingsRecord::setImageFontSize, &SettingsRecord::imageFontSize},
    {"imageFrame", 284, &SettingsRecord::setImageFrame, &SettingsRecord::imageFrame},
    {"imageFontQuality", 292, &SettingsRecord::setImageFontQuality, &SettingsRecord::imageFontQuality},
};

// Kept apart from IntField because the accessors use unsigned values, and the member pointer types
// must match exactly.
struct ColorField {
    const char* name;
    int offset;
    void (SettingsRecord::*set)(quint32);
    quint32 (SettingsRecord::*get)() const;
};
// The two colours sit side by side, at bytes 276 to 279 and 280 to 283, so a write of the wrong
// width would spill into the neighbour or into imageFrame at 284.
const ColorField colorFields[] = {
    {"imageFontColor", 276, &SettingsRecord::setImageFontColor, &SettingsRecord::imageFontColor},
    {"imageBackColor", 280, &SettingsRecord::setImageBackColor, &SettingsRecord::imageBackColor},
};

// A boolean takes one byte. The offset is an index into bytes(), which the test also uses to plant
// values that the setter would not write.
struct BoolField {
    const char* name;
    int offset;
    void (SettingsRecord::*set)(bool);
    bool (SettingsRecord::*get)() const;
};
// Three of these bytes are followed by three reserved ones: 176 by 177 to 179, 288 by 289 to 291,
// and 296 by 297 to 299, the end of the record.
const BoolField boolFields[] = {
    {"maximizeAtStart", 0, &SettingsRecord::setMaximizeAtStart, &SettingsRecord::maximizeAtStart},
    {"appendFooter", 1, &SettingsRecord::setAppendFooter, &SettingsRecord::appendFooter},
    {"showSourceInContents", 176, &SettingsRecord::setShowSourceInContents,
     &SettingsRecord::showSourceInContents},
    {"imageIndent", 288, &SettingsRecord::setImageIndent, &SettingsRecord::imageIndent},
    {"autoBackupOnExit", 296, &SettingsRecord::setAutoBackupOnExit, &SettingsRecord::autoBackupOnExit},
};

// The offset is that of the length byte. The text follows it in 80 bytes, so a name field takes 81
// bytes in all.
struct NameField {
    const char* name;
    int offset;
    void (SettingsRecord::*set)(const QString&);
    QString (SettingsRecord::*get)() const;
};
// The 81 bytes explain the gaps after each name: 2 + 81 = 83, one reserved byte before the size at
// 84; 88 + 81 = 169, three before 172; 188 + 81 = 269, three before 272.
const NameField nameFields[] = {
    {"browserFontName", 2, &SettingsRecord::setBrowserFontName, &SettingsRecord::browserFontName},
    {"citationEditFontName", 88, &SettingsRecord::setCitationEditFontName,
     &SettingsRecord::citationEditFontName},
    {"imageFontName", 188, &SettingsRecord::setImageFontName, &SettingsRecord::imageFontName},
};

// Copies the raw record into a byte array, so a comparison covers reserved bytes as well. The size
// is passed explicitly because the record may contain zero bytes, which would otherwise end the
// copy.
QByteArray recordBytes(const SettingsRecord& r) {
    return QByteArray(reinterpret_cast<const char*>(r.bytes().data()), SettingsRecord::Size);
}

// Gives every byte a known value, reserved ones included, so a test can tell bytes that were
// written from bytes that were left alone.
void fillRecord(SettingsRecord& r, std::uint8_t value) {
    r.bytes().fill(value);
}

// 300 bytes in which every byte differs from its neighbours and no byte is 0.
QByteArray pattern(int size) {
    QByteArray b(size, '\0');
    // Values run from 1 to 251: index 0 gives 4, index 1 gives 11, and index 36 wraps round, 255 %
    // 251 + 1 = 5. The pattern repeats only after 251 bytes, so content that is shifted by a few
    // bytes does not compare equal.
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + 3) % 251 + 1);
    return b;
}

// Returns void because QVERIFY and QCOMPARE leave the function with a bare return. A failure here
// is recorded against the running test, but the caller carries on after the call.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// A file that cannot be opened and an empty file both give an empty array. Where the difference
// matters, the caller has to check that the file exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Steps through the Hangul block 37 characters at a time, so neighbouring syllables differ. The
// largest count used here is 50, which ends at U+B315, well inside the block. The result is UTF-8,
// and callers decode it before passing it to a setter.
QByteArray syllables(int count) {
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(0xAC00 + i * 37); // a spread of Hangul syllables, two bytes each in code page 949
    return s.toUtf8();
}

} // namespace

// The slots go from the record in memory to the file on disk: field offsets, font name encoding,
// colour conversion, then loading and saving.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void freshRecordIsAllZero();

    void integerFieldsAtTheirOffsets_data();
    void integerFieldsAtTheirOffsets();
    void colourFieldsAtTheirOffsets_data();
    void colourFieldsAtTheirOffsets();
    void booleanFieldsAtTheirOffsets_data();
    void booleanFieldsAtTheirOffsets();
    void fontNameFieldsAtTheirOffsets_data();
    void fontNameFieldsAtTheirOffsets();
    void settersLeaveReservedBytes();

    void fontNameBytes_data();
    void fontNameBytes();
    void fontNameLengthOverEightyIsClamped();
    void danglingLeadByteIsDropped();
    void shorterNameClearsTheOldTail();

    void colourConversion_data();
    void colourConversion();

    void roundTripKeepsAllBytes();
    void booleanTwoReadsTrueAndIsWrittenBackAsOne();
    void loadBySize_data();
    void loadBySize();
    void loadMissingFile();
    void loadDirectory();
    void loadReadOnlyFile();
    void saveTruncatesLongerFile();
    void saveOntoDirectoryFails();
    void saveIntoMissingFolderFails();
    void saveIntoReadOnlyFolderKeepsPreviousFile();
    void saveUnderARegularFileFails();
    void saveIntoReadOnlyFolderKeepsAWritableFileWhole();
};

// A new record must be zero throughout, reserved bytes included. Later tests rely on this when
// they build their expected bytes from 300 zeros.
void TestSettings::freshRecordIsAllZero() {
    const SettingsRecord r;
    QCOMPARE(recordBytes(r), QByteArray(300, '\0'));
    QVERIFY(!r.maximizeAtStart());
    QVERIFY(!r.autoBackupOnExit());
    QCOMPARE(r.browserFontName(), QString());
    QCOMPARE(r.citationEditFontSize(), 0);
    QCOMPARE(r.imageBackColor(), 0u);
}

// Each row carries an index into intFields instead of the entry itself, since a plain int needs no
// meta-type declaration. With three values for each of seven fields this gives 21 rows.
void TestSettings::integerFieldsAtTheirOffsets_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QByteArray>("bytes");
    for (int i = 0; i < int(std::size(intFields)); ++i) {
        // The lowest byte comes first, so 0x01020304 is stored as 04 03 02 01. Four different
        // bytes make any wrong order visible.
        QTest::addRow("%s positive", intFields[i].name)
            << i << qint32(0x01020304) << QByteArray("\x04\x03\x02\x01", 4);
        QTest::addRow("%s -1", intFields[i].name) << i << qint32(-1) << QByteArray("\xff\xff\xff\xff", 4);
        // -2 is stored as FE FF FF FF. Unlike -1, whose bytes are all alike, it also shows the
        // byte order of a negative number.
        QTest::addRow("%s -2", intFields[i].name) << i << qint32(-2) << QByteArray("\xfe\xff\xff\xff", 4);
    }
}

void TestSettings::integerFieldsAtTheirOffsets() {
    QFETCH(int, field);
    QFETCH(qint32, value);
    QFETCH(QByteArray, bytes);
    const IntField& f = intFields[field];

    SettingsRecord r;
    (r.*f.set)(value);
    // The expectation is a whole zero record with only the field's four bytes replaced. A setter
    // that wrote to a wrong offset or too many bytes would therefore fail, even if its getter made
    // the same mistake.
    QByteArray expected(300, '\0');
    expected.replace(f.offset, 4, bytes);
    QCOMPARE(recordBytes(r), expected);
    QCOMPARE((r.*f.get)(), value);
}

// One value is enough for each colour, because its three components differ and its top byte is
// zero.
void TestSettings::colourFieldsAtTheirOffsets_data() {
    QTest::addColumn<int>("field");
    for (int i = 0; i < int(std::size(colorFields)); ++i)
        QTest::addRow("%s", colorFields[i].name) << i;
}

void TestSettings::colourFieldsAtTheirOffsets() {
    QFETCH(int, field);
    const ColorField& f = colorFields[field];

    SettingsRecord r;
    (r.*f.set)(0x00C08040u); // blue C0, green 80, red 40
    QByteArray expected(300, '\0');
    // Stored lowest byte first, the colour begins with red: 40 80 C0 00. The length of 4 is needed
    // because the last byte is zero.
    expected.replace(f.offset, 4, QByteArray("\x40\x80\xc0\x00", 4));
    QCOMPARE(recordBytes(r), expected);
    QCOMPARE((r.*f.get)(), 0x00C08040u);
}

void TestSettings::booleanFieldsAtTheirOffsets_data() {
    QTest::addColumn<int>("field");
    for (int i = 0; i < int(std::size(boolFields)); ++i)
        QTest::addRow("%s", boolFields[i].name) << i;
}

// Checks the byte offset first, then how odd stored values are read and normalised, and finally
// that false clears the byte again.
void TestSettings::booleanFieldsAtTheirOffsets() {
    QFETCH(int, field);
    const BoolField& f = boolFields[field];

    SettingsRecord r;
    (r.*f.set)(true);
    QByteArray expected(300, '\0');
    expected[f.offset] = 1;
    QCOMPARE(recordBytes(r), expected);
    QVERIFY((r.*f.get)());

    // Any non-zero byte reads as true; the setter always writes 0 or 1.
    for (int stored : {2, 0x80, 0xff}) {
        // Written straight into the record, since the setter cannot produce these values. They
        // stand for what a file may contain.
        r.bytes()[f.offset] = std::uint8_t(stored);
        QVERIFY((r.*f.get)());
        (r.*f.set)((r.*f.get)());
        QCOMPARE(int(r.bytes()[f.offset]), 1);
    }
    (r.*f.set)(false);
    // The whole record must be back to zero, so neither the planted values nor the setter calls
    // left anything outside this byte.
    QCOMPARE(recordBytes(r), QByteArray(300, '\0'));
    QVERIFY(!(r.*f.get)());
}

void TestSettings::fontNameFieldsAtTheirOffsets_data() {
    QTest::addColumn<int>("field");
    for (int i = 0; i < int(std::size(nameFields)); ++i)
        QTest::addRow("%s", nameFields[i].name) << i;
}

// Checks a short name for its length byte and text, then a name of the greatest length for the end
// of the field.
void TestSettings::fontNameFieldsAtTheirOffsets() {
    QFETCH(int, field);
    const NameField& f = nameFields[field];

    SettingsRecord r;
    (r.*f.set)(QStringLiteral("Tahoma"));
    QByteArray expected(300, '\0');
    // The length byte holds 6 and the letters start one byte later. The rest of the field is
    // expected to be zero.
    expected[f.offset] = 6;
    expected.replace(f.offset + 1, 6, "Tahoma");
    QCOMPARE(recordBytes(r), expected);
    QCOMPARE((r.*f.get)(), QStringLiteral("Tahoma"));

    // A full 80-byte name ends exactly where the field ends.
    (r.*f.set)(QString(80, u'x'));
    // Built afresh, since the second name replaces the first. For browserFontName at offset 2 the
    // text fills bytes 3 to 82, and byte 83, which is reserved, has to stay zero.
    expected = QByteArray(300, '\0');
    expected[f.offset] = 80;
    expected.replace(f.offset + 1, 80, QByteArray(80, 'x'));
    QCOMPARE(recordBytes(r), expected);
}

// Runs the same setters on two records filled with different values. Where the records agree
// afterwards a setter wrote the byte, and where they still differ nothing did. This finds both a
// setter that touches a reserved byte and one that leaves part of its field unwritten.
void TestSettings::settersLeaveReservedBytes() {
    const auto applyAllSetters = [](SettingsRecord& r) {
        r.setMaximizeAtStart(true);
        r.setAppendFooter(false);
        // Too long on purpose: a name of 100 characters must be cut at 80 bytes and not run into
        // byte 83. The 50 syllables further down, 100 bytes when encoded, test the same for a
        // two-byte text.
        r.setBrowserFontName(QString(100, u'b'));
        r.setBrowserFontSize(-7);
        r.setCitationEditFontName(QString::fromUtf8(syllables(50)));
        r.setCitationEditFontSize(12);
        r.setShowSourceInContents(true);
        r.setAfterTistoryHtmlSave(2);
        r.setImageWidth(400);
        // A short name has to overwrite its whole field. If the bytes after the text kept the old
        // fill, the two records would differ there.
        r.setImageFontName(QStringLiteral(u"굴림"));
        r.setImageFontSize(20);
        r.setImageFontColor(0x00FFFFFFu);
        r.setImageBackColor(0);
        r.setImageFrame(-1);
        r.setImageIndent(false);
        r.setImageFontQuality(3);
        r.setAutoBackupOnExit(true);
    };
    SettingsRecord a;
    SettingsRecord b;
    // 0xAA and 0x55 are opposite in every bit, so a byte that is only partly overwritten still
    // differs between the two records.
    fillRecord(a, 0xAA);
    fillRecord(b, 0x55);
    applyAllSetters(a);
    applyAllSetters(b);

    // Reserved bytes keep what the records held; every other byte belongs to a field, whose setter
    // wrote it whatever was there before.
    for (int i = 0; i < SettingsRecord::Size; ++i) {
        if (reservedOffsets.contains(i)) {
            QCOMPARE(int(a.bytes()[i]), 0xAA);
            QCOMPARE(int(b.bytes()[i]), 0x55);
        } else {
            // Compares the records with each other, not with fixed values. The offset and value of
            // each field are checked in the tests before this one.
            QCOMPARE(int(a.bytes()[i]), int(b.bytes()[i]));
        }
    }
}

// Each row gives a name, the text bytes expected after the length byte, and the name read back.
// Names that do not fit in 80 bytes come back shorter than they went in.
void TestSettings::fontNameBytes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("empty") << QString() << QByteArray() << QString();
    QTest::newRow("Latin") << QStringLiteral("Malgun Gothic") << QByteArray("Malgun Gothic")
                           << QStringLiteral("Malgun Gothic");
    QTest::newRow("Hangul") << QStringLiteral(u"굴림") << QByteArray("\xb1\xbc\xb8\xb2")
                            << QStringLiteral(u"굴림");
    QTest::newRow("mixed") << QStringLiteral(u"나눔Gothic")
                           << QByteArray("\xb3\xaa\xb4\xae"
                                         "Gothic")
                           << QStringLiteral(u"나눔Gothic");
    // 똠 lies outside KS X 1001; only the Windows code page (UHC) has it, at 8C 63.
    QTest::newRow("extended syllable")
        << QStringLiteral(u"똠방") << QByteArray("\x8c\x63\xb9\xe6") << QStringLiteral(u"똠방");
    QTest::newRow("80 Latin bytes") << QString(80, u'a') << QByteArray(80, 'a') << QString(80, u'a');
    // One character too many is dropped without an error, and the length byte says 80.
    QTest::newRow("81 Latin bytes cut") << QString(81, u'a') << QByteArray(80, 'a') << QString(80, u'a');

    // 가 is B0 A1. 41 syllables are 82 bytes: the name keeps its first 40 syllables.
    QByteArray ga40;
    // Repeats the two bytes of 가 40 times, which gives 80 bytes, exactly the room a name has. The
    // next two rows build on this.
    for (int i = 0; i < 40; ++i)
        ga40 += "\xb0\xa1";
    QTest::newRow("41 syllables keep 40") << QString(41, u'가') << ga40 << QString(40, u'가');
    // 1 + 40 * 2 = 81 bytes: the last syllable does not fit whole and is left out, never cut in half.
    QTest::newRow("A + 40 syllables keep 39")
        << u'A' + QString(40, u'가') << "A" + ga40.left(78) << u'A' + QString(39, u'가');
    const QString spread = QString::fromUtf8(syllables(41));
    // The bytes of these syllables are not spelled out, so the stored column is left empty. With a
    // non-empty readBack this tells the test to check only the length and the text.
    QTest::newRow("41 different syllables") << spread << QByteArray() << spread.left(40);
}

// Uses imageFontName for every row: byte 188 holds the length and the text starts at 189.
void TestSettings::fontNameBytes() {
    QFETCH(QString, name);
    QFETCH(QByteArray, stored);
    QFETCH(QString, readBack);

    SettingsRecord r;
    r.setImageFontName(name);
    if (stored.isEmpty() && !readBack.isEmpty()) { // only the length and the text read back are known
        // Each syllable takes two bytes, so 40 syllables read back mean a length byte of 80. The
        // row for an empty name does not come this way, because its readBack is empty too.
        QCOMPARE(int(r.bytes()[188]), 2 * int(readBack.size()));
        QCOMPARE(r.imageFontName(), readBack);
        return;
    }
    // The length byte counts encoded bytes, not characters: 굴림 has two characters and a length of
    // 4.
    QCOMPARE(int(r.bytes()[188]), int(stored.size()));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.bytes().data()) + 189, stored.size()), stored);
    QCOMPARE(r.imageFontName(), readBack);
}

void TestSettings::fontNameLengthOverEightyIsClamped() {
    SettingsRecord r;
    // The fill makes reading too far visible. The text of browserFontName ends at byte 82 and byte
    // 83 holds a z, so a getter that trusted the length of 200 would return z after the 80
    // letters.
    fillRecord(r, 'z');
    for (int i = 0; i < 80; ++i)
        r.bytes()[3 + i] = 'n';
    r.bytes()[2] = 200; // a damaged length byte
    QCOMPARE(r.browserFontName(), QString(80, u'n'));
}

void TestSettings::danglingLeadByteIsDropped() {
    // A name cut through a two-byte character by another writer reads as the whole characters before it.
    SettingsRecord r;
    // A, then B1 BC for 굴, then a lone B1 that should start another pair. The length of 4 includes
    // this last byte, and the getter has to drop it instead of returning a replacement character.
    const QByteArray bytes("A\xb1\xbc\xb1", 4);
    r.bytes()[88] = 4;
    std::memcpy(r.bytes().data() + 89, bytes.constData(), 4);
    QCOMPARE(r.citationEditFontName(), QStringLiteral(u"A굴"));
}

// The first name has 28 characters and the second 5. Record b never held the long name, so the two
// are equal only if the setter clears the 23 bytes left over. Without that, equal settings could
// produce different files.
void TestSettings::shorterNameClearsTheOldTail() {
    SettingsRecord a;
    SettingsRecord b;
    a.setBrowserFontName(QStringLiteral("A very long font family name"));
    a.setBrowserFontName(QStringLiteral("Dotum"));
    b.setBrowserFontName(QStringLiteral("Dotum"));
    QCOMPARE(recordBytes(a), recordBytes(b));
}

void TestSettings::colourConversion_data() {
    QTest::addColumn<quint32>("windowsColor");
    QTest::addColumn<QColor>("color");
    QTest::newRow("black") << 0x00000000u << QColor(0, 0, 0);
    QTest::newRow("red") << 0x000000FFu << QColor(255, 0, 0);
    QTest::newRow("blue") << 0x00FF0000u << QColor(0, 0, 255);
    // Windows keeps red in the lowest byte, so 0x00563412 means red 12, green 34 and blue 56. The
    // three differ, which shows a swap of red and blue that black could not.
    QTest::newRow("mixed") << 0x00563412u << QColor(0x12, 0x34, 0x56);
}

void TestSettings::colourConversion() {
    QFETCH(quint32, windowsColor);
    QFETCH(QColor, color);
    // QColor's comparison includes alpha and the expected colours are opaque, so the conversion
    // must give an opaque colour although the top byte of the Windows value is zero.
    QCOMPARE(SettingsRecord::toQColor(windowsColor), color);
    QCOMPARE(SettingsRecord::fromQColor(color), windowsColor);
}

void TestSettings::roundTripKeepsAllBytes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("quotarium.ini"));

    SettingsRecord saved;
    const QByteArray content = pattern(300);
    // Fills the record directly instead of through setters, so reserved bytes and values that no
    // setter would write take part in the round trip.
    std::memcpy(saved.bytes().data(), content.constData(), 300);
    const SettingsFileResult s = SaveSettings(path, saved);
    QVERIFY(s.ok);
    QCOMPARE(s.errorText, QString());
    // The file is the record byte for byte, with no header or conversion. A change to the record
    // layout is therefore a change to the file format.
    QCOMPARE(readFile(path), content);

    // Starts from zeros, and the pattern contains no zero byte, so any byte that loading missed
    // would show.
    SettingsRecord loaded;
    const SettingsFileResult l = LoadSettings(path, loaded);
    QVERIFY(l.ok);
    QCOMPARE(l.errorText, QString());
    QCOMPARE(recordBytes(loaded), content);
}

void TestSettings::booleanTwoReadsTrueAndIsWrittenBackAsOne() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quotarium.ini"));
    QByteArray content(300, '\0');
    // Bytes 0 and 296 are maximizeAtStart and autoBackupOnExit. Only the first is passed through
    // its setter below, so one file shows both outcomes: 1 for the first and an unchanged 2 for
    // the second.
    content[0] = 2;
    content[296] = 2;
    writeFile(path, content);

    SettingsRecord r;
    QVERIFY(LoadSettings(path, r).ok);
    QVERIFY(r.maximizeAtStart());
    QVERIFY(r.autoBackupOnExit());
    // Saving unchanged keeps the stored byte; going through the setter, as the settings dialog does,
    // normalises it.
    r.setMaximizeAtStart(r.maximizeAtStart());
    QVERIFY(SaveSettings(path, r).ok);
    const QByteArray file = readFile(path);
    QCOMPARE(int(file.at(0)), 1);
    QCOMPARE(int(file.at(296)), 2);
}

// The limit is the record size: 299 bytes are too few, 300 are enough, and anything beyond is
// ignored. An empty errorText marks the rows that must succeed.
void TestSettings::loadBySize_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("errorText");
    const QString beyond = QStringLiteral("Read beyond end of file");
    QTest::newRow("empty") << 0 << beyond;
    QTest::newRow("1 byte") << 1 << beyond;
    QTest::newRow("299 bytes") << 299 << beyond;
    QTest::newRow("300 bytes") << 300 << QString();
    QTest::newRow("301 bytes") << 301 << QString();
    QTest::newRow("4096 bytes") << 4096 << QString();
}

void TestSettings::loadBySize() {
    QFETCH(int, size);
    QFETCH(QString, errorText);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quotarium.ini"));
    const QByteArray content = pattern(size);
    writeFile(path, content);

    SettingsRecord r;
    // Fills the record with a known value first, to show which bytes a short file leaves
    // untouched.
    fillRecord(r, 0xEE);
    const SettingsFileResult result = LoadSettings(path, r);
    QCOMPARE(result.ok, errorText.isEmpty());
    QCOMPARE(result.errorText, errorText);

    // The bytes the file holds are in the front; the rest keeps what the record held.
    const int read = qMin(size, 300);
    // A file of 299 bytes gives 299 pattern bytes and one EE, and a file of 4096 gives its first
    // 300. A load that fails for lack of data has thus already changed the record, so a caller
    // cannot count on its old contents afterwards.
    QByteArray expected = content.left(read) + QByteArray(300 - read, char(0xEE));
    QCOMPARE(recordBytes(r), expected);
    // Loading never changes the file.
    QCOMPARE(readFile(path), content);
}

// When the file cannot be opened at all, the record keeps every byte, unlike after a file that is
// too short.
void TestSettings::loadMissingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quotarium.ini"));
    SettingsRecord r;
    fillRecord(r, 0x5A);
    const SettingsFileResult result = LoadSettings(path, r);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorText, QStringLiteral("I/O error 103"));
    QCOMPARE(recordBytes(r), QByteArray(300, char(0x5A)));
    QVERIFY(!QFile::exists(path)); // not created
}

// A folder in place of the file gives the same error text as a missing file, so callers cannot
// tell the two apart by it.
void TestSettings::loadDirectory() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quotarium.ini"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("quotarium.ini")));
    SettingsRecord r;
    const SettingsFileResult result = LoadSettings(path, r);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorText, QStringLiteral("I/O error 103"));
    QCOMPARE(recordBytes(r), QByteArray(300, '\0'));
}

void TestSettings::loadReadOnlyFile() {
    // A read-only mount: not even the super-user can open the file for writing, and the settings
    // file is opened for reading and writing.
    ScratchMount folder = ScratchMount::readOnly(
        [](const QString& path) { writeFile(path + QStringLiteral("/quotarium.ini"), pattern(300)); });
    // Where the mount cannot be set up the test is skipped with the reason, not counted as failed.
    if (!folder.ok())
        QSKIP(qPrintable(folder.whyNot()));
    const QString path = folder.filePath(QStringLiteral("quotarium.ini"));
    // Confirms that the file is there and can be read. The failure below then comes from opening
    // it for writing too, not from a broken set-up.
    QCOMPARE(readFile(path), pattern(300));

    SettingsRecord r;
    const SettingsFileResult result = LoadSettings(path, r);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorText, QStringLiteral("I/O error 103"));
    QCOMPARE(recordBytes(r), QByteArray(300, '\0'));
}

void TestSettings::saveTruncatesLongerFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quotarium.ini"));
    // Longer than a record, so leftovers would show: after the save the file must hold 300 bytes
    // and none of the x's beyond them.
    writeFile(path, QByteArray(1000, 'x'));
    SettingsRecord r;
    r.setImageWidth(425);
    QVERIFY(SaveSettings(path, r).ok);
    QCOMPARE(readFile(path), recordBytes(r));
}

void TestSettings::saveOntoDirectoryFails() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quotarium.ini"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("quotarium.ini")));
    // A file inside the folder shows that a failed save neither replaces the folder nor removes
    // its contents.
    writeFile(path + QStringLiteral("/keep.txt"), "kept");

    SettingsRecord r;
    r.setAutoBackupOnExit(true);
    const SettingsFileResult result = SaveSettings(path, r);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorText, QStringLiteral("I/O error 103"));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(readFile(path + QStringLiteral("/keep.txt")), QByteArray("kept"));
    QVERIFY(r.autoBackupOnExit()); // the record in memory stays in force
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("quotarium.ini")});
}

// A save does not create the folder for its file. It fails with the same error as the other failed
// saves.
void TestSettings::saveIntoMissingFolderFails() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone/quotarium.ini"));
    const SettingsFileResult result = SaveSettings(path, SettingsRecord());
    QVERIFY(!result.ok);
    QCOMPARE(result.errorText, QStringLiteral("I/O error 103"));
    QVERIFY(!QFile::exists(path));
}

void TestSettings::saveIntoReadOnlyFolderKeepsPreviousFile() {
    const QByteArray previous = pattern(300);
    ScratchMount folder = ScratchMount::readOnly(
        [&previous](const QString& path) { writeFile(path + QStringLiteral("/quotarium.ini"), previous); });
    if (!folder.ok())
        QSKIP(qPrintable(folder.whyNot()));
    const QString path = folder.filePath(QStringLiteral("quotarium.ini"));

    SettingsRecord r;
    r.setImageFontSize(32);
    const SettingsFileResult result = SaveSettings(path, r);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorText, QStringLiteral("I/O error 103"));
    QCOMPARE(readFile(path), previous);
    // Lists hidden entries too, so a temporary file with a leading dot would also be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("quotarium.ini")});
}

void TestSettings::saveUnderARegularFileFails() {
    // The program folder's name is taken by a file: nothing can be made below it, whoever runs it.
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("program")), "a file");
    const QString path = dir.filePath(QStringLiteral("program/quotarium.ini"));
    const SettingsFileResult result = SaveSettings(path, SettingsRecord());
    QVERIFY(!result.ok);
    QCOMPARE(result.errorText, QStringLiteral("I/O error 103"));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("program"))), QByteArray("a file"));
    SettingsRecord r;
    // Loading from the same impossible path reports the same error as saving to it.
    QCOMPARE(LoadSettings(path, r).errorText, QStringLiteral("I/O error 103"));
}

void TestSettings::saveIntoReadOnlyFolderKeepsAWritableFileWhole() {
    // An installed program: the user may not create files in its folder, but may change its
    // settings file. No new file can be made beside it, and writing into the file itself would lose
    // it at the first failure, so the save fails and the file stays as it was.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("program"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("program")));
    const QString path = folder + QStringLiteral("/quotarium.ini");
    writeFile(path, pattern(300));
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // QTemporaryDir creates its folder for the owner only. Other users need read and enter
    // permission here, or the unprivileged run could not reach the program folder at all.
    QVERIFY(QFile::setPermissions(dir.path(), everyone | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(folder, everyone));
    // Anyone may write to the file itself, so the folder's missing write permission is the only
    // thing left to stop the save.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther));
    SettingsRecord r;
    r.setImageWidth(512);
    r.setCitationEditFontName(QStringLiteral("NanumGothic"));
    // The lambda reports by number: 0 when the save failed with the expected text, 1 for any other
    // outcome, and 2 when the set-up does not hold.
    const int code = RunUnprivileged([&] {
        // Tries to create another file first. If that works, the folder does not refuse new files
        // and a result from the save would prove nothing.
        if (QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly))
            return 2; // the folder is writable after all: nothing would be shown
        const SettingsFileResult result = SaveSettings(path, r);
        return !result.ok && result.errorText == QStringLiteral("I/O error 103") ? 0 : 1;
    });
    // Gives the owner write permission back so that QTemporaryDir can delete the contents. It
    // comes before the comparisons because a failed QCOMPARE returns at once and would skip it.
    QFile::setPermissions(folder, everyone | QFileDevice::WriteOwner);
    QCOMPARE(code, 0);
    QCOMPARE(readFile(path), pattern(300));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("quotarium.ini")});
}

// QColor is a plain value type and works without a GUI application, so a core application is
// enough for these tests too.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
