/*
 * Drives the settings dialog over a record in memory, and once more through the main window's menu
 * down to the bytes of the settings file. A test fills the record first and shows the dialog
 * afterwards, because showing is what loads the controls; the save button copies them back, and
 * until then the record keeps its bytes. The font, colour and error dialogs are replaced by
 * functions that log what they were given and answer from values set beforehand, so nothing waits
 * for a user. The menu test reaches the dialog only while it is modal, so it queues its steps on
 * the event loop before triggering the command.
 */
#include "app/SettingsRecord.h"
#include "support/WindowActions.h"
#include "ui/dialogs/TfrmConfig.h"
#include "ui/main/TfrmQuotariumMain.h"
#include "ui/widgets/UpDownArrows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

using namespace quotarium;

namespace {

// A dialog over a record, with its font and colour dialogs and its error box scripted.
struct Fixture {
    // Declared before the dialog, which is given its address, so that it is built first and
    // destroyed last.
    SettingsRecord record;
    TfrmConfig dlg;
    QStringList errors;
    // The font each opening of the font dialog was asked to start from, in order of the presses.
    // colorStarts does the same for colours.
    QList<QFont> fontStarts;
    QList<QColor> colorStarts;
    // The answer of the next font dialog. Empty stands for a cancelled one, and the value stays
    // set until a test changes it, so several presses can get the same font.
    std::optional<QFont> nextFont;
    std::optional<QColor> nextColor;

    // The functions capture this, so a Fixture must stay where it was built and not be copied or
    // moved. The dialog is not shown here, which leaves each test free to fill the record first.
    Fixture() {
        dlg.setRecord(&record);
        dlg.setErrorFunction([this](const QString& text) { errors << text; });
        dlg.setFontPicker([this](QWidget*, const QFont& start) {
            fontStarts << start;
            return nextFont;
        });
        dlg.setColorPicker([this](QWidget*, const QColor& start) {
            colorStarts << start;
            return nextColor;
        });
    }
    // Looks a control up by its object name and type. An unknown name gives a null pointer, which
    // the tests use without a check, so renaming a control in the dialog means renaming it here
    // too.
    template <typename T> T* get(const char* name) { return dlg.findChild<T*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return get<QPushButton>(name); }
    QLineEdit* edit(const char* name) { return get<QLineEdit>(name); }
    QComboBox* combo(const char* name) { return get<QComboBox>(name); }
    QCheckBox* check(const char* name) { return get<QCheckBox>(name); }
    ColorSwatch* swatch(const char* name) { return get<ColorSwatch>(name); }
    UpDownArrows* arrows(const char* name) { return get<UpDownArrows>(name); }
};

// Reads byte by byte in a fixed order, so the result is the same on a big-endian machine. The
// caller must keep offset + 4 within the array.
qint32 int32At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// A name is stored as a length byte followed by that many bytes of text. The cast to quint8 keeps
// a length above 127 from turning negative where char is signed; mid() would take a negative
// length to mean everything up to the end.
QByteArray nameAt(const QByteArray& bytes, int offset) {
    return bytes.mid(offset + 1, quint8(bytes.at(offset)));
}

// Expected names go through the record's own encoder, so the file test compares where the bytes
// land and how long they are, in the encoding the record uses.
QByteArray cp949(const QString& text) {
    return SettingsRecord::encodeFontName(text);
}

} // namespace

// QTest runs the private slots as tests in the order they are declared. A slot whose name ends in
// _data fills the table for the slot of the same name, which then runs once for each row.
class TestConfig : public QObject {
    Q_OBJECT

private slots:
    // Looks at the dialog before it is shown, when it still has the captions and limits it was
    // built with.
    void layoutAndEntries() {
        Fixture f;
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("환경설정"));
        // Equal minimum and maximum sizes are what make the window fixed, so the exact positions
        // checked below hold.
        QCOMPARE(f.dlg.minimumSize(), QSize(554, 412));
        QCOMPARE(f.dlg.maximumSize(), QSize(554, 412));
        // Without a close button in the title bar, the dialog is left through its save and cancel
        // buttons; cancelAndEscapeLeaveRecord covers the Escape key.
        QVERIFY(!(f.dlg.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(f.button("sbtnFontnameBrowser")->geometry(), QRect(146, 106, 151, 22));
        QCOMPARE(f.edit("edFontsizeEdit")->geometry(), QRect(309, 137, 29, 22));
        QCOMPARE(f.edit("edWidth")->geometry(), QRect(84, 290, 46, 22));
        QCOMPARE(f.swatch("shpBackColor")->geometry(), QRect(308, 320, 21, 21));
        QCOMPARE(f.button("btnSave")->geometry(), QRect(272, 372, 126, 26));
        QCOMPARE(f.button("btnCancel")->geometry(), QRect(409, 372, 126, 26));
        QVERIFY(f.button("btnSave")->font().bold());
        // This is the caption from the design, although the record has no font name yet. It goes
        // away on showing: zeroRecordSavedAtOnce finds the same button empty.
        QCOMPARE(f.button("sbtnFontname")->text(), QStringLiteral("Tahoma"));
        QCOMPARE(f.check("ckbAutoBackupWhenExit")->text(), QStringLiteral("프로그램 닫을 때 자동 Backup"));
        QCOMPARE(f.check("ckbIndent")->text(), QStringLiteral("들여 쓰기"));

        const auto items = [](QComboBox* box) {
            QStringList out;
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
            return out;
        };
        // The order of the entries matters as much as their texts, since the record stores a
        // number worked out from the position. Inserting an entry in the middle would change the
        // meaning of settings already saved.
        QCOMPARE(items(f.combo("cbAfterTistoryHTMLSave")),
                 QStringList({QStringLiteral("티스토리용 HTML로 저장한 뒤 클립보드로 복사"),
                              QStringLiteral("티스토리용 HTML로 저장한 뒤 메모장으로 열기")}));
        QCOMPARE(items(f.combo("cbFrame")),
                 QStringList({QStringLiteral("없음"), QStringLiteral("글자색"), QStringLiteral("회색"),
                              QStringLiteral("검은색"), QStringLiteral("흰색")}));
        QCOMPARE(
            items(f.combo("cbFontQuality")),
            QStringList({QStringLiteral("Default"), QStringLiteral("ClearType"),
                         QStringLiteral("Antialiased"), QStringLiteral("Proof"), QStringLiteral("Draft")}));
        for (const char* name : {"cbAfterTistoryHTMLSave", "cbFrame", "cbFontQuality"})
            QVERIFY(!f.combo(name)->isEditable());
        // The two image boxes change only through their arrows and the font dialog, so they cannot
        // hold a bad number. The two font size boxes can be typed in, which is why
        // badNumberChangesNothing deals with those alone.
        QVERIFY(f.edit("edWidth")->isReadOnly());
        QVERIFY(f.edit("edSize")->isReadOnly());
        QVERIFY(!f.edit("edFontsizeBrowser")->isReadOnly());
        QVERIFY(!f.edit("edFontsizeEdit")->isReadOnly());
    }

    // How each stored value is shown: font sizes as they are, the image boxes within their ranges,
    // the lists by entry number (none for a value without an entry).
    void showsRecord_data() {
        // The first six columns are what the record holds and the last five are what the controls
        // show. One font size serves both size boxes, so there is a single shown text for them.
        QTest::addColumn<qint32>("fontSize");
        QTest::addColumn<qint32>("after");
        QTest::addColumn<qint32>("width");
        QTest::addColumn<qint32>("imageSize");
        QTest::addColumn<qint32>("frame");
        QTest::addColumn<qint32>("quality");
        QTest::addColumn<QString>("shownFontSize");
        QTest::addColumn<int>("afterEntry");
        QTest::addColumn<QString>("shownWidth");
        QTest::addColumn<QString>("shownImageSize");
        QTest::addColumn<int>("frameEntry");
        QTest::addColumn<int>("qualityEntry");
        // Zero is entry 0 in the frame and quality lists, but no entry at all in the list of what
        // follows a save, whose values start at 1. The image boxes show their lower ends, 100 and
        // 8.
        QTest::newRow("all zero") << 0 << 0 << 0 << 0 << 0 << 0 << "0" << -1 << "100"
                                  << "8" << 0 << 0;
        // The stored 1 is entry 0 of the first list, one less than its value, while frame 4 and
        // quality 3 are entry numbers as they stand.
        QTest::newRow("in range") << 12 << 1 << 425 << 20 << 4 << 3 << "12" << 0 << "425"
                                  << "20" << 4 << 3;
        QTest::newRow("notepad") << 30 << 2 << 800 << 64 << 1 << 4 << "30" << 1 << "800"
                                 << "64" << 1 << 4;
        // Each value here is just past its last entry or well past its range: 3 has no entry in a
        // list of two, and 5 none in the lists of five. Width 900 shows as 800, but font size 99
        // is shown unchanged.
        QTest::newRow("beyond ends") << 99 << 3 << 900 << 65 << 5 << 5 << "99" << -1 << "800"
                                     << "64" << -1 << -1;
        QTest::newRow("negative") << -4 << -1 << -100 << -8 << -1 << -1 << "-4" << -1 << "100"
                                  << "8" << -1 << -1;
    }
    void showsRecord() {
        QFETCH(qint32, fontSize);
        QFETCH(qint32, after);
        QFETCH(qint32, width);
        QFETCH(qint32, imageSize);
        QFETCH(qint32, frame);
        QFETCH(qint32, quality);
        Fixture f;
        // Filled before show(), since the controls take their values at that moment.
        f.record.setBrowserFontSize(fontSize);
        f.record.setCitationEditFontSize(fontSize);
        f.record.setAfterTistoryHtmlSave(after);
        f.record.setImageWidth(width);
        f.record.setImageFontSize(imageSize);
        f.record.setImageFrame(frame);
        f.record.setImageFontQuality(quality);
        f.dlg.show();
        QTEST(f.edit("edFontsizeBrowser")->text(), "shownFontSize");
        QTEST(f.edit("edFontsizeEdit")->text(), "shownFontSize");
        QTEST(f.combo("cbAfterTistoryHTMLSave")->currentIndex(), "afterEntry");
        QTEST(f.edit("edWidth")->text(), "shownWidth");
        QTEST(f.edit("edSize")->text(), "shownImageSize");
        QTEST(f.combo("cbFrame")->currentIndex(), "frameEntry");
        QTEST(f.combo("cbFontQuality")->currentIndex(), "qualityEntry");
    }

    // Shows that opening and saving a zeroed record is not quite neutral: the two image boxes come
    // back as the least values they can show, and everything else comes back as zero.
    void zeroRecordSavedAtOnce() {
        Fixture f;
        f.dlg.show();
        QCOMPARE(f.button("sbtnFontnameBrowser")->text(), QString());
        QCOMPARE(f.button("sbtnFontname")->text(), QString());
        QCOMPARE(f.swatch("shpFontColor")->color(), QColor(Qt::black));
        QCOMPARE(f.swatch("shpBackColor")->color(), QColor(Qt::black));
        f.button("btnSave")->click();
        QVERIFY(!f.dlg.isVisible());
        QCOMPARE(f.dlg.result(), int(QDialog::Accepted));
        SettingsRecord expected;
        // The list with no entry chosen is saved as 0 again, as entry -1 plus 1 gives 0, so only
        // these two fields need setting in the expected record.
        expected.setImageWidth(100);
        expected.setImageFontSize(8);
        QCOMPARE(f.record.bytes(), expected.bytes());
    }

    // Every control copied back: names trimmed but the image font's, typed sizes as typed, entry
    // numbers, arrow positions, swatch colours as Windows colour values.
    void saveCopiesEveryControl() {
        Fixture f;
        // Spaces and a tab around the names tell the trimmed fields from the one kept as it is.
        f.record.setBrowserFontName(QStringLiteral(" 굴림체  "));
        f.record.setCitationEditFontName(QStringLiteral("\t나눔고딕 "));
        f.record.setImageFontName(QStringLiteral(" 바탕 "));
        f.dlg.show();
        for (const char* name : {"ckbMaximizeAtStart", "ckbTail", "ckbShowSourceInContents", "ckbIndent",
                                 "ckbAutoBackupWhenExit"})
            f.check(name)->setChecked(true);
        // The sizes 1 and 99 lie outside the 2 to 30 that the arrows keep to. Saving takes them as
        // typed, so the range binds only the arrows and the font dialog.
        f.edit("edFontsizeBrowser")->setText(QStringLiteral("1"));
        f.edit("edFontsizeEdit")->clear();
        // Typed key by key, unlike the box above, so the text also passes whatever the box applies
        // to keyboard input; setText() goes round a validator.
        QTest::keyClicks(f.edit("edFontsizeEdit"), QStringLiteral("99"));
        f.combo("cbAfterTistoryHTMLSave")->setCurrentIndex(1);
        // The record's width of 0 is shown as 100, and two steps of 25 make the 150 expected
        // below. The font size goes from 8 to 9 in the same way.
        f.arrows("UpDownWidth")->upButton()->click();
        f.arrows("UpDownWidth")->upButton()->click();
        f.arrows("UpDownFontSize")->upButton()->click();
        // Three different bytes, so that a swapped order would show. Red is the lowest byte in the
        // record: 12 34 56 becomes 0x563412.
        f.nextColor = QColor(0x12, 0x34, 0x56);
        f.button("sbtnFontColor")->click();
        f.nextColor = QColor(0xFF, 0xFE, 0xF0);
        f.button("sbtnBackColor")->click();
        f.combo("cbFrame")->setCurrentIndex(2);
        f.combo("cbFontQuality")->setCurrentIndex(4);
        f.button("btnSave")->click();

        const SettingsRecord& r = f.record;
        QVERIFY(r.maximizeAtStart() && r.appendFooter() && r.showSourceInContents() && r.imageIndent() &&
                r.autoBackupOnExit());
        QCOMPARE(r.browserFontName(), QStringLiteral("굴림체"));
        QCOMPARE(r.citationEditFontName(), QStringLiteral("나눔고딕"));
        QCOMPARE(r.imageFontName(), QStringLiteral(" 바탕 "));
        QCOMPARE(r.browserFontSize(), 1);
        QCOMPARE(r.citationEditFontSize(), 99);
        // Entry 1 is stored as 2, while the frame and quality below are stored as their entry
        // numbers.
        QCOMPARE(r.afterTistoryHtmlSave(), 2);
        QCOMPARE(r.imageWidth(), 150);
        QCOMPARE(r.imageFontSize(), 9);
        QCOMPARE(r.imageFontColor(), 0x563412u);
        QCOMPARE(r.imageBackColor(), 0xF0FEFFu);
        QCOMPARE(r.imageFrame(), 2);
        QCOMPARE(r.imageFontQuality(), 4);
    }

    // Follows the arrows to both ends of their ranges, then checks how they pick up a number that
    // was typed rather than stepped to.
    void arrowsKeepTheirRanges() {
        Fixture f;
        // 790 is not a multiple of the step, so the first press cannot land on 815 and stops at
        // 800. The step down then starts from the shown 800 and gives 775, not 765.
        f.record.setImageWidth(790);
        f.record.setImageFontSize(64);
        f.dlg.show();
        UpDownArrows* width = f.arrows("UpDownWidth");
        width->upButton()->click();
        QCOMPARE(f.edit("edWidth")->text(), QStringLiteral("800"));
        width->downButton()->click();
        QCOMPARE(f.edit("edWidth")->text(), QStringLiteral("775"));
        // The arrow keys in the box take the same steps.
        f.edit("edWidth")->setFocus();
        QTest::keyClick(f.edit("edWidth"), Qt::Key_Down);
        QCOMPARE(f.edit("edWidth")->text(), QStringLiteral("750"));
        // Already at the upper end of 64, where a further press must leave the number alone.
        f.arrows("UpDownFontSize")->upButton()->click();
        QCOMPARE(f.edit("edSize")->text(), QStringLiteral("64"));

        // The font size arrows step from the number typed in the box.
        f.edit("edFontsizeBrowser")->clear();
        // The arrows have to read the box before they step. If they counted from their own
        // position, typing 12 would be lost and the box would not show 13.
        QTest::keyClicks(f.edit("edFontsizeBrowser"), QStringLiteral("12"));
        f.arrows("UpDownFontsizeBrowser")->upButton()->click();
        QCOMPARE(f.edit("edFontsizeBrowser")->text(), QStringLiteral("13"));
        QTest::keyClick(f.edit("edFontsizeBrowser"), Qt::Key_Down);
        QCOMPARE(f.edit("edFontsizeBrowser")->text(), QStringLiteral("12"));
        // A number beyond the range is brought back within it by the first step.
        f.edit("edFontsizeEdit")->setText(QStringLiteral("99"));
        f.arrows("UpDownFontsizeCitationEdit")->upButton()->click();
        QCOMPARE(f.edit("edFontsizeEdit")->text(), QStringLiteral("30"));
        // The lower end is 2, and a step down from 0 goes up to it, because the result is brought
        // into the range whichever way the arrow points.
        f.edit("edFontsizeEdit")->setText(QStringLiteral("0"));
        f.arrows("UpDownFontsizeCitationEdit")->downButton()->click();
        QCOMPARE(f.edit("edFontsizeEdit")->text(), QStringLiteral("2"));
        // A box without a number steps from the arrows' last position.
        f.edit("edFontsizeEdit")->setText(QStringLiteral("x"));
        f.arrows("UpDownFontsizeCitationEdit")->upButton()->click();
        QCOMPARE(f.edit("edFontsizeEdit")->text(), QStringLiteral("3"));
    }

    // A size box that holds no whole number: the error names its text, the dialog stays open and the
    // record keeps every byte, also the fields that come before the bad box.
    void badNumberChangesNothing_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("browser empty") << "edFontsizeBrowser"
                                       << "";
        QTest::newRow("browser letters") << "edFontsizeBrowser"
                                         << "12pt";
        QTest::newRow("editor empty") << "edFontsizeEdit"
                                      << "";
        // One more than the largest 32-bit signed value, so the digits are fine but the number
        // does not fit.
        QTest::newRow("editor too big") << "edFontsizeEdit"
                                        << "2147483648";
        QTest::newRow("editor Hangul") << "edFontsizeEdit"
                                       << "열둘";
        // A size is digits; a sign makes it no number, as in the other boxes of sizes.
        QTest::newRow("browser minus") << "edFontsizeBrowser"
                                       << "-3";
        QTest::newRow("editor plus") << "edFontsizeEdit"
                                     << "+7";
        QTest::newRow("editor minus zero") << "edFontsizeEdit"
                                           << "-0";
    }
    void badNumberChangesNothing() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        Fixture f;
        f.record.setBrowserFontSize(10);
        f.record.setCitationEditFontSize(11);
        // auto makes a copy of the bytes here, even if bytes() returns a reference, so the later
        // comparison is with the state before the dialog.
        const auto before = f.record.bytes();
        f.dlg.show();
        // Ticked so that a save which wrote some fields before reading the bad box would change
        // the bytes and be caught. All the numbers must be read before the first field is written.
        f.check("ckbMaximizeAtStart")->setChecked(true);
        f.check("ckbAutoBackupWhenExit")->setChecked(true);
        f.dlg.findChild<QLineEdit*>(box)->setText(text);
        f.button("btnSave")->click();
        // Exactly one message, with the text as it stands in the box; an empty box gives a pair of
        // quotes with nothing between them.
        QCOMPARE(f.errors, QStringList{QStringLiteral("'%1' is not a valid integer value").arg(text)});
        QVERIFY(f.dlg.isVisible());
        QCOMPARE(f.record.bytes(), before);

        // Put right, the same press saves.
        f.dlg.findChild<QLineEdit*>(box)->setText(QStringLiteral("14"));
        f.button("btnSave")->click();
        QVERIFY(!f.dlg.isVisible());
        QVERIFY(f.record.maximizeAtStart());
        // Only the box under test was changed, so the row's name decides which of the two fields
        // has to hold 14.
        QCOMPARE(box == QStringLiteral("edFontsizeEdit") ? f.record.citationEditFontSize()
                                                         : f.record.browserFontSize(),
                 14);
    }

    // What a font size box's text reads as: decimal digits, spaces around them allowed, within 32 bits.
    void wholeNumbers_data() {
        QTest::addColumn<QString>("text");
        // A negative number can stand for no result because a text with a sign is refused, so no
        // accepted text reads as -1.
        QTest::addColumn<int>("number"); // -1: no number
        QTest::newRow("digits") << u"12"_qs << 12;
        QTest::newRow("leading zeros") << u"007"_qs << 7;
        QTest::newRow("zero") << u"0"_qs << 0;
        QTest::newRow("spaces around") << u" 12 "_qs << 12;
        QTest::newRow("largest") << u"2147483647"_qs << 2147483647;
        QTest::newRow("too large") << u"2147483648"_qs << -1;
        QTest::newRow("minus") << u"-3"_qs << -1;
        QTest::newRow("plus") << u"+7"_qs << -1;
        QTest::newRow("sign alone") << u"-"_qs << -1;
        QTest::newRow("space inside") << u"1 2"_qs << -1;
        QTest::newRow("hexadecimal") << u"0x10"_qs << -1;
        // U+FF17 counts as a digit in Unicode, so a check by character class would let it through.
        // Only 0 to 9 are taken.
        QTest::newRow("full-width digit") << u"\uFF17"_qs << -1;
        QTest::newRow("spaces only") << u"  "_qs << -1;
    }
    void wholeNumbers() {
        QFETCH(QString, text);
        QFETCH(int, number);
        // Called on the class, so the reading rule is tested without a dialog or a record.
        const std::optional<qint32> read = TfrmConfig::ParseWholeNumber(text);
        QCOMPARE(read.has_value(), number >= 0);
        if (read)
            QCOMPARE(*read, number);
    }

    void cancelAndEscapeLeaveRecord() {
        Fixture f;
        f.record.setImageWidth(200);
        const auto before = f.record.bytes();
        f.dlg.show();
        f.check("ckbTail")->setChecked(true);
        // Brings the box to 225, so both a tick and a number are waiting to be thrown away.
        f.arrows("UpDownWidth")->upButton()->click();
        // A plain QDialog closes on Escape. This one has to stay open, so an accidental key press
        // does not lose the changes.
        QTest::keyClick(&f.dlg, Qt::Key_Escape);
        QVERIFY(f.dlg.isVisible());
        // Return is not used by a check box and goes on to the dialog, where a default button
        // would normally be pressed. Here it must neither save nor close.
        QTest::keyClick(f.check("ckbTail"), Qt::Key_Return);
        QVERIFY(f.dlg.isVisible());
        f.button("btnCancel")->click();
        QVERIFY(!f.dlg.isVisible());
        QCOMPARE(f.record.bytes(), before);
        // The next showing starts from the record again.
        f.dlg.show();
        QVERIFY(!f.check("ckbTail")->isChecked());
        QCOMPARE(f.edit("edWidth")->text(), QStringLiteral("200"));
    }

    // The font dialog starts from the last face and size chosen in this run (Tahoma 8 at first), not
    // from the setting; its size goes to the box beside the button, within that box's range.
    void fontDialogRemembersLastChoice() {
        Fixture f;
        f.record.setBrowserFontName(QStringLiteral("굴림"));
        f.record.setBrowserFontSize(14);
        f.dlg.show();
        // 40 is above the size box's upper end of 30. The box gets 30, while the memory keeps 40,
        // as the start of the next dialog shows.
        f.nextFont = QFont(QStringLiteral("Noto Serif"), 40);
        f.button("sbtnFontnameBrowser")->click();
        QCOMPARE(f.fontStarts.size(), 1);
        QCOMPARE(f.fontStarts[0].family(), QStringLiteral("Tahoma"));
        QCOMPARE(f.fontStarts[0].pointSize(), 8);
        QCOMPARE(f.button("sbtnFontnameBrowser")->text(), QStringLiteral("Noto Serif"));
        QCOMPARE(f.edit("edFontsizeBrowser")->text(), QStringLiteral("30"));

        // The three font buttons share one memory, so the image font's dialog starts from the
        // browser's choice. Size 6 is below the image box's least, which makes it 8.
        f.nextFont = QFont(QStringLiteral("A&B Sans"), 6);
        f.button("sbtnFontname")->click();
        QCOMPARE(f.fontStarts[1].family(), QStringLiteral("Noto Serif"));
        QCOMPARE(f.fontStarts[1].pointSize(), 40);
        QCOMPARE(f.edit("edSize")->text(), QStringLiteral("8"));

        // Cancelled: nothing changes, and the memory keeps the last confirmed choice.
        f.nextFont.reset();
        f.button("sbtnFontnameCitationEdit")->click();
        QCOMPARE(f.fontStarts[2].family(), QStringLiteral("A&B Sans"));
        // The record had no name for this font, so an empty caption means the cancelled dialog did
        // not fill in the remembered face.
        QCOMPARE(f.button("sbtnFontnameCitationEdit")->text(), QString());

        f.button("btnSave")->click();
        QCOMPARE(f.record.browserFontName(), QStringLiteral("Noto Serif"));
        QCOMPARE(f.record.browserFontSize(), 30);
        // The record has the single ampersand of the family name; only a button caption needs it
        // doubled.
        QCOMPARE(f.record.imageFontName(), QStringLiteral("A&B Sans"));
        QCOMPARE(f.record.imageFontSize(), 8);
    }

    // Where a family is installed from more than one foundry, the font dialog names it
    // "Family [foundry]"; the buttons and the record take the family alone, which the browser page
    // and the editor can name.
    void fontNamesWithoutTheFoundry_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("foundry") << u"Nimbus Roman [urw]"_qs << u"Nimbus Roman"_qs;
        QTest::newRow("Hangul family") << u"나눔고딕 [SAND]"_qs << u"나눔고딕"_qs;
        QTest::newRow("ampersand and foundry") << u"A&B Sans [x y]"_qs << u"A&B Sans"_qs;
        QTest::newRow("no foundry") << u"Noto Serif"_qs << u"Noto Serif"_qs;
        // Taking the brackets away here would leave an empty name, so a text that is nothing but
        // brackets is kept whole. The row after it shows that brackets count only at the end.
        QTest::newRow("brackets alone stay") << u"[urw]"_qs << u"[urw]"_qs;
        QTest::newRow("bracket inside stays") << u"Odd [x] Font"_qs << u"Odd [x] Font"_qs;
    }
    void fontNamesWithoutTheFoundry() {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        Fixture f;
        f.dlg.show();
        f.nextFont = QFont(chosen, 12);
        // Makes sure that QFont itself hands the bracketed name back unchanged; otherwise the rows
        // would test nothing about the dialog.
        QCOMPARE(f.nextFont->family(), chosen);
        // A single ampersand in a button's text marks a shortcut and is not drawn, so the caption
        // doubles it: "A&B Sans" becomes "A&&B Sans".
        const QString caption = QString(stored).replace(u'&', u"&&"_qs);
        for (const char* name : {"sbtnFontnameBrowser", "sbtnFontnameCitationEdit", "sbtnFontname"}) {
            f.button(name)->click();
            QCOMPARE(f.button(name)->text(), caption);
        }
        f.button("btnSave")->click();
        QCOMPARE(f.record.browserFontName(), stored);
        QCOMPARE(f.record.citationEditFontName(), stored);
        QCOMPARE(f.record.imageFontName(), stored);
        // The font dialog opens again on the entry chosen, foundry and all.
        f.dlg.show();
        f.button("sbtnFontname")->click();
        QCOMPARE(f.fontStarts.last().family(), chosen);
    }

    // The font and background colours share one memory, which begins at black and ignores the
    // record. The font colour's dialog therefore starts from the red just chosen for the
    // background, although the record says green.
    void colorDialogRemembersLastChoice() {
        Fixture f;
        f.record.setImageFontColor(0x00FF00);
        f.dlg.show();
        f.nextColor = QColor(0xFF, 0, 0);
        f.button("sbtnBackColor")->click();
        // Cancelled this time, so the font swatch keeps the record's green while the background
        // has its new red.
        f.nextColor.reset();
        f.button("sbtnFontColor")->click();
        QCOMPARE(f.colorStarts, QList<QColor>({QColor(Qt::black), QColor(0xFF, 0, 0)}));
        QCOMPARE(f.swatch("shpBackColor")->color(), QColor(0xFF, 0, 0));
        QCOMPARE(f.swatch("shpFontColor")->color(), QColor(0, 0xFF, 0));
    }

    // Through the menu item of the main window: every field lands at its offset of the settings file,
    // and the file is written after a cancel too.
    void menuCommandWritesTheFile() {
        QTemporaryDir dir;
        // The data folder is made beforehand for the window to work in, and the temporary
        // directory keeps the test away from real settings.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")));
        QStringList boxes;
        // The handler is static and so outlives any one window. It is set before the window is
        // built, to catch boxes shown while it starts as well.
        TfrmQuotariumMain::setBoxHandler([&boxes](auto, const QString&, const QString& text) {
            boxes << text;
            return false;
        });
        TfrmQuotariumMain window(dir.path());
        // Drops what was logged during the start, so the later check covers the menu command
        // alone.
        boxes.clear();
        // Puts the window on top first, because opening the settings has to end that state;
        // without this step the later check would pass by itself.
        ActionNamed(window, QStringLiteral("mmAlwaysOntop"))->trigger();
        QVERIFY(window.windowScreen().isAlwaysOnTop());

        const auto inDialog = [](const std::function<void(TfrmConfig&)>& steps) {
            // The menu command runs the dialog modally and returns only when it closes. A timer of
            // zero queued beforehand fires inside the dialog's own event loop. The steps are
            // captured by value because inDialog has returned by then.
            QTimer::singleShot(0, [steps] {
                auto* dlg = qobject_cast<TfrmConfig*>(QApplication::activeModalWidget());
                QVERIFY(dlg);
                steps(*dlg);
            });
        };
        inDialog([](TfrmConfig& dlg) {
            const auto check = [&dlg](const char* name) {
                dlg.findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(true);
            };
            for (const char* name : {"ckbMaximizeAtStart", "ckbTail", "ckbShowSourceInContents", "ckbIndent",
                                     "ckbAutoBackupWhenExit"})
                check(name);
            // Counts the font dialogs so that each button gets another face. It is local to these
            // steps and captured by reference, so the three presses have to happen inside them.
            int n = 0;
            const QStringList faces = {QStringLiteral("굴림체"), QStringLiteral("나눔고딕"),
                                       QStringLiteral("맑은 고딕")};
            dlg.setFontPicker(
                [&n, faces](QWidget*, const QFont&) { return std::optional(QFont(faces[n++], 20)); });
            dlg.setColorPicker(
                [](QWidget*, const QColor&) { return std::optional(QColor(0x11, 0x22, 0x33)); });
            for (const char* name : {"sbtnFontnameBrowser", "sbtnFontnameCitationEdit", "sbtnFontname"})
                dlg.findChild<QPushButton*>(QString::fromLatin1(name))->click();
            dlg.findChild<QPushButton*>(QStringLiteral("sbtnFontColor"))->click();
            // Comes after the font buttons on purpose: the font dialog has just put 20 in this
            // box, and 7 in the file shows that the typed number wins.
            dlg.findChild<QLineEdit*>(QStringLiteral("edFontsizeEdit"))->setText(QStringLiteral("7"));
            dlg.findChild<QComboBox*>(QStringLiteral("cbAfterTistoryHTMLSave"))->setCurrentIndex(0);
            dlg.findChild<QComboBox*>(QStringLiteral("cbFrame"))->setCurrentIndex(3);
            dlg.findChild<QComboBox*>(QStringLiteral("cbFontQuality"))->setCurrentIndex(2);
            dlg.findChild<UpDownArrows*>(QStringLiteral("UpDownWidth"))->upButton()->click();
            dlg.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        });
        ActionNamed(window, QStringLiteral("mmConfigGeral"))->trigger();
        QVERIFY(!window.windowScreen().isAlwaysOnTop());
        QCOMPARE(boxes, QStringList());

        QFile file(window.paths().settingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        QCOMPARE(bytes.size(), 300);
        // The five check boxes, one byte each, all ticked above.
        for (int offset : {0, 1, 176, 288, 296})
            QCOMPARE(int(bytes.at(offset)), 1);
        QCOMPARE(nameAt(bytes, 2), cp949(QStringLiteral("굴림체")));
        QCOMPARE(int32At(bytes, 84), 20);
        QCOMPARE(nameAt(bytes, 88), cp949(QStringLiteral("나눔고딕")));
        QCOMPARE(int32At(bytes, 172), 7);
        QCOMPARE(int32At(bytes, 180), 1);
        // One step of 25 above the least width of 100.
        QCOMPARE(int32At(bytes, 184), 125);
        QCOMPARE(nameAt(bytes, 188), cp949(QStringLiteral("맑은 고딕")));
        QCOMPARE(int32At(bytes, 272), 20);
        QCOMPARE(quint32(int32At(bytes, 276)), 0x332211u);
        // The background colour's button was not pressed, so its field stays zero beside the font
        // colour's.
        QCOMPARE(int32At(bytes, 280), 0);
        QCOMPARE(int32At(bytes, 284), 3);
        QCOMPARE(int32At(bytes, 292), 2);
        // The file must be the record's 300 bytes exactly, so the record in memory and the file
        // cannot differ in layout.
        const auto& record = window.settings().bytes();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(record.data()), 300), bytes);

        // Cancelled after changes: the record stays, and is written all the same.
        QVERIFY(QFile::remove(window.paths().settingsFile));
        inDialog([](TfrmConfig& dlg) {
            dlg.findChild<QCheckBox*>(QStringLiteral("ckbTail"))->setChecked(false);
            dlg.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
        ActionNamed(window, QStringLiteral("mmConfigGeral"))->trigger();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        // The handler holds a reference to the local list of boxes, so it is taken out before that
        // list goes away.
        TfrmQuotariumMain::setBoxHandler({});
    }
};

// Builds the application object and runs the tests. The generated file is included below because a
// class with Q_OBJECT in a source file needs its meta-object code in the same unit.
QTEST_MAIN(TestConfig)
#include "test_config.moc"
