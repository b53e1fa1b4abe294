/*
 * Drives the citation image dialog through its widgets and checks the picture it lays out, what
 * its preview paints, the files it writes and what it copies. A typical test fills an exchange
 * record, shows the dialog over a scripted screen that logs notices and errors, clicks controls,
 * and compares cardImage() with pixels grabbed from the preview or read back from disk. The record
 * is filled before the showing, which carries it into the controls. Modal colour and font dialogs
 * are answered by a callback scheduled before the click that opens them. The last test starts from
 * the main window instead.
 */
#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "export/CardImageLayout.h"
#include "export/ShareImageLayout.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/ScratchMount.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/dialogs/CardImagePreview.h"
#include "ui/dialogs/TfrmSaveCitationImage.h"
#include "ui/main/TfrmQuotariumMain.h"
#include "ui/widgets/UpDownArrows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>
#include <functional>

using namespace quotarium;

namespace {
// Doubles as the font of the sample record and as the condition for running the tests at all, see
// initTestCase().
const QString TestFamily = u"NanumGothic"_qs;

// The baseline that tests adjust field by field. Several expected numbers follow from it: width
// 300 gives a picture 350 wide, one click on the width arrow gives 325, and the first word of the
// text starts the name of the saved file. The spaces at both ends of the text are deliberate,
// since that file name must not begin with them.
CardImageExchange Exchange() {
    CardImageExchange e;
    e.text =
        u"  사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며 사랑은 자랑하지 아니하며 (고린도전서) "_qs;
    e.width = 300;
    e.fontName = TestFamily;
    e.fontSize = 12;
    e.fontColor = SettingsRecord::fromQColor(QColor(0x20, 0x30, 0x90));
    e.backColor = SettingsRecord::fromQColor(QColor(0xFF, 0xF8, 0xE0));
    // Index into the frame list, where 2 is grey; the quality 2 below is Antialiased in its own
    // list.
    e.frame = 2;
    e.indent = false;
    e.fontQuality = 2;
    return e;
}

// The dialog over a scripted screen, saving into a folder of the test's choice.
struct Fixture {
    // The order of the members matters. The dialog is built with a reference to screen and is
    // later given a pointer to exchange, so it is declared last and destroyed first.
    QTemporaryDir dir;
    FakeScreen screen;
    CardImageExchange exchange = Exchange();
    std::unique_ptr<TfrmSaveCitationImage> dialog;

    // The images folder is made in either case, but a path passed in is handed to the dialog as it
    // is, without being created. That lets a test name a folder that does not exist.
    explicit Fixture(const QString& imagesDir = QString()) {
        QDir().mkpath(dir.filePath(u"images"_qs));
        dialog = std::make_unique<TfrmSaveCitationImage>(screen, imagesDir.isEmpty() ? images() : imagesDir);
    }
    QString images() const { return dir.filePath(u"images"_qs); }
    const TfrmSaveCitationImage::Controls& ui() const { return dialog->controls(); }

    // Hands over the record again on every call, so a test can change exchange, hide the dialog
    // and show it anew. The result is false if the window is not exposed in time, and pixel checks
    // after that would mean nothing.
    bool show() {
        dialog->setExchange(&exchange);
        dialog->show();
        return QTest::qWaitForWindowExposed(dialog.get());
    }

    // What the preview shows where it shows the card.
    QImage shown() const {
        // The rectangle is in the preview's coordinates and is used directly as pixel coordinates
        // of the grab, which fits a device pixel ratio of 1.
        const QRect at = ui().preview->cardRect();
        // QImage equality also compares the pixel format, so the grab is converted before tests
        // set it against cardImage().
        return ui().preview->grab().toImage().copy(at).convertToFormat(QImage::Format_RGB32);
    }
};

// Installs a copy of the test font under another foundry, as when a family is installed twice (an
// OpenType and a Type 1 copy, say): the font dialog then lists "NanumGothic [SAND]" and
// "NanumGothic [QTST]". Gives the id to remove it by, or -1.
int InstallSecondFoundry() {
    QFile file(u"/usr/share/fonts/truetype/nanum/NanumGothic.ttf"_qs);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The whole font is patched in memory; the installed file is only read.
    QByteArray font = file.readAll();
    // An OpenType file starts with a 12-byte header whose number of tables is at offset 4.
    // Anything shorter cannot be read further.
    if (font.size() < 12)
        return -1;
    // The foundry is the vendor tag of the OS/2 table.
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    // Each directory record takes 16 bytes after the header, so record 2 covers bytes 44 to 59.
    // The second condition stops the loop if the file ends before the directory does.
    for (int i = 0; i < tables && 12 + 16 * i + 16 <= font.size(); ++i) {
        const int entry = 12 + 16 * i;
        if (font.mid(entry, 4) != "OS/2")
            continue;
        // A record holds tag, checksum, offset and length, four bytes each, which puts the table's
        // offset at byte 8.
        const qsizetype table = qFromBigEndian<quint32>(font.constData() + entry + 8);
        // The vendor tag fills bytes 58 to 61 of the table, hence 62 bytes have to be there.
        if (table + 62 > font.size())
            return -1;
        // Four bytes replace four bytes, so the offsets of all the tables stay right.
        font.replace(table + 58, 4, "QTST");
        return QFontDatabase::addApplicationFontFromData(font);
    }
    // Reached when the directory lists no OS/2 table.
    return -1;
}

// Runs act on the modal dialog of type D that the click opens.
template <typename D>
bool Answer(QAbstractButton* button, const QString& name, const std::function<void(D*)>& act) {
    // Stays false if no dialog of type D turns up or if it has another object name, so the
    // caller's QVERIFY covers both.
    bool found = false;
    // Scheduled before the click because click() does not return while the modal dialog runs; the
    // callback fires inside that dialog's own event loop. The captures by reference rely on this
    // nesting, as the locals must still exist when the callback runs.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<D*>(QApplication::activeModalWidget()));
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        found = d->objectName() == name;
        // Runs even when the name differs, since act has to close the dialog for click() to
        // return. Every act passed in must therefore end in accept() or reject().
        act(d);
    });
    button->click();
    return found;
}
} // namespace

// Qt Test calls each private slot as a test of its own, and a slot named with _data supplies the
// rows for its namesake. Each test builds its own dialog or window, so none depends on what
// another left behind.
class TestCardImageDialog : public QObject {
    Q_OBJECT

private slots:
    // A skip here skips the whole class. Without the family Qt would substitute another font, and
    // the checks of names and layout would test something else.
    void initTestCase() {
        if (!QFontDatabase::families().contains(TestFamily))
            QSKIP("The Korean test font (fonts-nanum) is not installed");
    }

    void windowAndControls() {
        // Not shown on purpose: the sizes, captions and starting values below are those the
        // constructor sets, before any record is read.
        Fixture f;
        QCOMPARE(f.dialog->windowTitle(), u"인용 카드 이미지 파일 만들기"_qs);
        // Equal minimum and maximum sizes mean the window cannot be resized, which lets other
        // tests use fixed coordinates.
        QCOMPARE(f.dialog->minimumSize(), QSize(794, 548));
        QCOMPARE(f.dialog->maximumSize(), QSize(794, 548));
        QVERIFY(!(f.dialog->windowFlags() & Qt::WindowCloseButtonHint));
        // The panel starts at 440, so the area left for the preview is 440 high. The position
        // check in previewShowsThePictureOnEveryRepaint() writes the same height as 512 - 72.
        QCOMPARE(f.ui().pnBottom->geometry(), QRect(0, 440, 794, 72));
        QCOMPARE(f.ui().SpeedButton1->text(), u"이미지 저장"_qs);
        QVERIFY(f.ui().SpeedButton1->font().bold());
        QCOMPARE(f.ui().SpeedButton2->text(), u"취소"_qs);
        QCOMPARE(f.ui().sbtnFontColor->text(), u"글자 색"_qs);
        QCOMPARE(f.ui().sbtnBackColor->text(), u"바탕색"_qs);
        QCOMPARE(f.ui().ckbIndent->text(), u"들여 쓰기"_qs);
        QCOMPARE(f.ui().sbtnOpenImageFolder->toolTip(), u"이미지 저장 폴더 열기"_qs);
        // The order of the entries counts as much as their wording, because the record stores the
        // choice as an index.
        QStringList frames, qualities;
        for (int i = 0; i < f.ui().cbFrame->count(); ++i)
            frames << f.ui().cbFrame->itemText(i);
        for (int i = 0; i < f.ui().cbFontQuality->count(); ++i)
            qualities << f.ui().cbFontQuality->itemText(i);
        QCOMPARE(frames, (QStringList{u"없음"_qs, u"글자색"_qs, u"회색"_qs, u"검은색"_qs, u"흰색"_qs}));
        QCOMPARE(qualities,
                 (QStringList{u"Default"_qs, u"ClearType"_qs, u"Antialiased"_qs, u"Proof"_qs, u"Draft"_qs}));
        // Until the first showing: size 8, width 500, grey frame.
        QCOMPARE(f.ui().edSize->text(), u"8"_qs);
        QCOMPARE(f.ui().edWidth->text(), u"500"_qs);
        QCOMPARE(f.ui().cbFrame->currentIndex(), 2);
    }

    // Values outside the ranges show and count as the nearest end; a frame or quality outside the
    // lists leaves the colour or quality of the last layout (black and ClearType at first).
    void activation_data() {
        // The first four columns go into the record; the last four are what the dialog must make
        // of them.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("shownWidth");
        QTest::addColumn<int>("shownSize");
        QTest::addColumn<QColor>("frameColor");
        QTest::addColumn<int>("fontQuality");
        // Frame 1 takes the text colour of the sample record, so the expected frame equals its
        // fontColor.
        QTest::newRow("as handed over")
            << 425 << 15 << 1 << 4 << 425 << 15 << QColor(0x20, 0x30, 0x90) << int(CardFontQuality::Draft);
        // Zeros rise to the lower ends, 100 and 8. Frame 0 means no frame, which is painted in the
        // background colour and so cannot be seen.
        QTest::newRow("settings never saved")
            << 0 << 0 << 0 << 0 << 100 << 8 << QColor(0xFF, 0xF8, 0xE0) << int(CardFontQuality::Default);
        // 900 comes down to 800 and 99 to 64, while frame 4 and quality 3 are valid entries and
        // are taken as they are.
        QTest::newRow("above the ranges")
            << 900 << 99 << 4 << 3 << 800 << 64 << QColor(Qt::white) << int(CardFontQuality::Proof);
        QTest::newRow("no choices") << 310 << 10 << -1 << -1 << 310 << 10 << QColor(Qt::black)
                                    << int(CardFontQuality::ClearType);
        // Both lists have five entries, so 5 is the first index past the end and 7 lies well
        // beyond it. They must act like -1 and not be pulled to the last entry.
        QTest::newRow("choices out of the lists")
            << 310 << 10 << 5 << 7 << 310 << 10 << QColor(Qt::black) << int(CardFontQuality::ClearType);
    }
    void activation() {
        QFETCH(int, width);
        QFETCH(int, size);
        QFETCH(int, frame);
        QFETCH(int, quality);
        QFETCH(int, shownWidth);
        QFETCH(int, shownSize);
        QFETCH(QColor, frameColor);
        QFETCH(int, fontQuality);
        Fixture f;
        f.exchange.width = width;
        f.exchange.fontSize = size;
        f.exchange.frame = frame;
        f.exchange.fontQuality = quality;
        QVERIFY(f.show());
        QCOMPARE(f.ui().edWidth->text(), QString::number(shownWidth));
        QCOMPARE(f.ui().edSize->text(), QString::number(shownSize));
        QCOMPARE(f.ui().sbtnFontname->text(), TestFamily);
        QCOMPARE(f.dialog->frameColor(), frameColor);
        QCOMPARE(int(f.dialog->fontQuality()), fontQuality);
        // The picture is 50 pixels wider than the text width, so 425 gives 475. The clamped width
        // counts here, not the one handed over: 900 gives 850.
        QCOMPARE(f.dialog->cardImage().width(), shownWidth + 50);
        QCOMPARE(f.dialog->cardImage().pixelColor(0, 0), frameColor);
        // Sampled at half the height, this shows that the frame runs down the left side and is not
        // just a corner.
        QCOMPARE(f.dialog->cardImage().pixelColor(5, f.dialog->cardImage().height() / 2), frameColor);
    }

    // A showing with no frame choice keeps the frame colour of the showing before.
    void noFrameChoiceKeepsTheLastColour() {
        Fixture f;
        f.exchange.frame = 3;
        QVERIFY(f.show());
        // Without hiding first, the second show() would act on a visible window and bring no new
        // showing.
        f.dialog->hide();
        f.exchange.frame = -1;
        // The first showing set Antialiased through index 2, so keeping it differs from falling
        // back to the initial ClearType.
        f.exchange.fontQuality = -1;
        QVERIFY(f.show());
        QCOMPARE(f.dialog->frameColor(), QColor(Qt::black));
        QCOMPARE(f.ui().cbFrame->currentIndex(), -1);
        QCOMPARE(f.dialog->fontQuality(), CardFontQuality::Antialiased);
    }

    // The preview is the picture that a save encodes, placed around the middle of the area above the
    // panel, and it is still whole after any repaint.
    void previewShowsThePictureOnEveryRepaint() {
        Fixture f;
        QVERIFY(f.show());
        const QImage card = f.dialog->cardImage();
        const CardGeometry g = f.dialog->cardGeometry();
        QCOMPARE(card.size(), QSize(300 + 50, g.textHeight + 40));
        // Horizontally this is (794 - 300) / 2 - 30 = 217. Vertically the text is centred in the
        // 440 pixels above the panel and the card begins 20 pixels higher, so a text height of 60
        // would give 190 - 20 = 170.
        QCOMPARE(f.ui().preview->cardRect().topLeft(),
                 QPoint((794 - 300) / 2 - 30, (512 - 72 - g.textHeight) / 2 - 20));
        QCOMPARE(f.shown(), card);

        // repaint() paints at once, whereas update() only queues a paint that processEvents() then
        // delivers. Both ways must leave the card whole.
        f.ui().preview->repaint();
        f.dialog->update();
        QCoreApplication::processEvents();
        QCOMPARE(f.shown(), card);
        // Outside the card the area has the background colour.
        const QImage all = f.ui().preview->grab().toImage();
        // The card begins at x = 217, so this corner is well outside it.
        QCOMPARE(all.pixelColor(2, 2), QColor(0xFF, 0xF8, 0xE0));
    }

    void controlChangesLayOutAgain() {
        Fixture f;
        QVERIFY(f.show());
        const QImage before = f.dialog->cardImage();

        // One click moves the width by 25, and the picture follows without any further
        // confirmation.
        f.ui().UpDownWidth->upButton()->click();
        QCOMPARE(f.ui().edWidth->text(), u"325"_qs);
        QCOMPARE(f.dialog->cardImage().width(), 375);
        QCOMPARE(f.shown(), f.dialog->cardImage());

        f.ui().UpDownWidth->downButton()->click();
        // Going back to 300 has to give the identical picture, which shows that the layout depends
        // on the present control values and not on the way to them.
        QCOMPARE(f.dialog->cardImage(), before);

        f.ui().ckbIndent->click();
        QVERIFY(f.dialog->cardImage() != before);
        f.ui().ckbIndent->click();
        QCOMPARE(f.dialog->cardImage(), before);

        // Setting the index from code is enough to lay out again; no user event is needed.
        f.ui().cbFrame->setCurrentIndex(3);
        QCOMPARE(f.dialog->cardImage().pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(f.shown(), f.dialog->cardImage());

        f.ui().UpDownFontSize->upButton()->click();
        QCOMPARE(f.ui().edSize->text(), u"13"_qs);
        // For whole numbers this means "not lower than before": a larger size may not shrink the
        // card.
        QVERIFY(f.dialog->cardImage().height() > before.height() - 1);
        QCOMPARE(f.shown(), f.dialog->cardImage());
    }

    // A card wider than the area is shown whole, scaled down; the picture itself keeps its size.
    void cardWiderThanTheAreaIsShownWhole() {
        Fixture f;
        // 800 is the upper end of the range and gives a picture of 850, more than the window's
        // 794.
        f.exchange.width = 800;
        QVERIFY(f.show());
        QCOMPARE(f.dialog->cardImage().width(), 850);
        const QRect at = f.ui().preview->cardRect();
        QVERIFY(f.ui().preview->rect().contains(at));
        QVERIFY(at.width() < 850);
    }

    void saveWritesThePreviewAndShowsTheNotice() {
        Fixture f;
        QVERIFY(f.show());
        f.ui().SpeedButton1->click();
        // Comparing the whole log also proves that no error was reported beside the notice.
        QCOMPARE(f.screen.log, QStringList{u"notice"_qs});
        QVERIFY(f.dialog->isVisible());

        const QStringList files = QDir(f.images()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // The name begins with the quotation's first word and an underscore, without the leading
        // spaces of the text. Whatever stands between that and the extension is left open.
        QVERIFY2(files.first().startsWith(u"사랑은_"_qs) && files.first().endsWith(u".jpg"_qs),
                 qPrintable(files.first()));
        QImageReader reader(QDir(f.images()).filePath(files.first()));
        // JPEG is lossy, so the decoded picture is compared within tolerances below, unlike the
        // exact comparison in savesPng().
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        const QImage shown = f.shown();
        QCOMPARE(saved.size(), shown.size());
        // Corners of the grey frame and the plain margin come back as shown; text edges may ring.
        QVERIFY(qAbs(saved.pixelColor(3, 3).red() - shown.pixelColor(3, 3).red()) <= 4);
        QVERIFY(qAbs(saved.pixelColor(20, saved.height() - 8).blue() -
                     shown.pixelColor(20, shown.height() - 8).blue()) <= 4);
        // Sums the grey difference of each pixel. The check divides by the number of pixels in
        // whole numbers, so an average of 3.9 counts as 3 and passes, while 4.0 fails.
        long long total = 0;
        for (int y = 0; y < saved.height(); ++y)
            for (int x = 0; x < saved.width(); ++x)
                total += qAbs(qGray(saved.pixel(x, y)) - qGray(shown.pixel(x, y)));
        QVERIFY2(total / (saved.width() * saved.height()) <= 3, qPrintable(QString::number(total)));
    }

    void saveFailureShowsTheErrorAndNoNotice() {
        QTemporaryDir dir;
        // The folder is named but never created, so opening the file must fail. It is not the
        // fixture's own images folder, which does exist.
        Fixture f(dir.filePath(u"no such folder"_qs));
        QVERIFY(f.show());
        f.ui().SpeedButton1->click();
        QCOMPARE(f.screen.log.size(), 1);
        // Only the start of the message is compared: the prefix, the folder and the first word.
        // The rest of the file name is not fixed.
        QVERIFY2(f.screen.log.first().startsWith(u"error:파일을 열 수 없습니다: "_qs +
                                                 dir.filePath(u"no such folder/사랑은_"_qs)),
                 qPrintable(f.screen.log.first()));
        QVERIFY(f.dialog->isVisible());
    }

    void fullDiskShowsTheErrorAndLeavesNoFile() {
        // A small file system of its own makes the write fail for lack of room. Where it cannot be
        // mounted, the test is skipped with the reason given.
        ScratchMount disk = ScratchMount::tmpfs(4);
        if (!disk.ok())
            QSKIP(qPrintable(disk.whyNot()));
        Fixture f(disk.path());
        f.exchange.width = 800;
        // 120 repeats of eight characters make 960 characters, and with the widest setting a
        // picture large enough to outgrow the mount.
        f.exchange.text = QString(u"가나다라마바사 "_qs).repeated(120) + u"(출처)"_qs;
        QVERIFY(f.show());
        f.ui().SpeedButton1->click();
        QCOMPARE(f.screen.entries(u"error:"_qs).size(), 1);
        QVERIFY(f.screen.entries(u"notice"_qs).isEmpty());
        // Hidden files are counted too, so a leftover with a leading dot would also fail the test.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }

    // Only "취소" closes the dialog.
    void onlyCancelCloses() {
        Fixture f;
        QVERIFY(f.show());
        // A plain QDialog is rejected by Escape, so the dialog has to hold this key back itself.
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
        QVERIFY(f.dialog->isVisible());
        f.ui().SpeedButton2->click();
        QVERIFY(!f.dialog->isVisible());
        QVERIFY(QDir(f.images()).entryList(QDir::Files).isEmpty());
    }

    // The colour dialog opens with the colour last chosen in it; cancelled, it changes nothing.
    void colourButtons() {
        Fixture f;
        QVERIFY(f.show());
        const QImage before = f.dialog->cardImage();
        QColor opened;
        QVERIFY(Answer<QColorDialog>(f.ui().sbtnFontColor, u"ColorDialog1"_qs, [&](QColorDialog* d) {
            opened = d->currentColor();
            d->reject();
        }));
        // The record's text colour is a dark blue, yet black is expected: the colour dialog is not
        // preset from the card.
        QCOMPARE(opened, QColor(Qt::black));
        QCOMPARE(f.dialog->cardImage(), before);

        const QColor red(0xD0, 0x10, 0x10);
        QVERIFY(Answer<QColorDialog>(f.ui().sbtnFontColor, u"ColorDialog1"_qs, [&](QColorDialog* d) {
            d->setCurrentColor(red);
            d->accept();
        }));
        QCOMPARE(f.dialog->fontColor(), red);
        QVERIFY(f.dialog->cardImage() != before);

        const QColor green(0x10, 0xA0, 0x40);
        QVERIFY(Answer<QColorDialog>(f.ui().sbtnBackColor, u"ColorDialog1"_qs, [&](QColorDialog* d) {
            opened = d->currentColor();
            d->setCurrentColor(green);
            d->accept();
        }));
        // Both buttons open the same ColorDialog1, so the background button starts from the red
        // just chosen for the text.
        QCOMPARE(opened, red);
        QCOMPARE(f.dialog->backColor(), green);
        // At (20, 5) the picture is already background, although the frame on the left still
        // covers x = 5 at half height.
        QCOMPARE(f.dialog->cardImage().pixelColor(20, 5), green);
        QCOMPARE(f.shown(), f.dialog->cardImage());
    }

    // Only the face of the font dialog's choice is taken.
    void fontButton() {
        Fixture f;
        QVERIFY(f.show());
        QVERIFY(
            Answer<QFontDialog>(f.ui().sbtnFontname, u"FontDialog1"_qs, [](QFontDialog* d) { d->reject(); }));
        QCOMPARE(f.dialog->fontName(), TestFamily);

        const QString other = u"DejaVu Sans"_qs;
        // Checked only here, so the cancelled case above runs even where the second font is
        // missing.
        if (!QFontDatabase::families().contains(other))
            QSKIP("DejaVu Sans is not installed");
        QVERIFY(Answer<QFontDialog>(f.ui().sbtnFontname, u"FontDialog1"_qs, [&](QFontDialog* d) {
            QFont chosen(other);
            // A size far from the record's 12 makes it visible if the dialog took more than the
            // face; edSize must still read 12.
            chosen.setPointSize(40);
            d->setCurrentFont(chosen);
            d->accept();
        }));
        QCOMPARE(f.dialog->fontName(), other);
        QCOMPARE(f.ui().sbtnFontname->text(), other);
        QCOMPARE(f.ui().edSize->text(), u"12"_qs);
    }

    // A family installed under two foundries is listed with the foundry in brackets; the button and
    // the layout take the family's own name.
    void fontButtonTakesTheFamilyWithoutTheFoundry() {
        const int id = InstallSecondFoundry();
        // The guard removes the font however the test ends, including the early returns inside
        // QSKIP and QCOMPARE. Otherwise the doubled family would stay registered for the tests
        // that follow.
        const auto remove = qScopeGuard([id] { QFontDatabase::removeApplicationFont(id); });
        const QString listed = TestFamily + u" [QTST]"_qs;
        if (id < 0 || !QFontDatabase::families().contains(listed))
            QSKIP("The font system lists no family with its foundry here");
        Fixture f;
        // Starting from a different family means that the name expected at the end can only come
        // from the choice made here.
        f.exchange.fontName = u"DejaVu Sans"_qs;
        QVERIFY(f.show());
        QString chosen;
        QVERIFY(Answer<QFontDialog>(f.ui().sbtnFontname, u"FontDialog1"_qs, [&](QFontDialog* d) {
            // The user picks the entry from the list of families.
            QListView* families = d->findChildren<QListView*>().value(0);
            // Asks for one exact match on the displayed text, because the family is also listed
            // with the other foundry.
            const QModelIndexList entry = families->model()->match(
                families->model()->index(0, 0), Qt::DisplayRole, listed, 1, Qt::MatchExactly);
            if (!entry.isEmpty())
                families->setCurrentIndex(entry.first());
            chosen = d->currentFont().family();
            d->accept();
        }));
        // Confirms that the font dialog really returned the bracketed name. Without that, the next
        // two checks would not show that anything was stripped.
        QCOMPARE(chosen, listed);
        QCOMPARE(f.dialog->fontName(), TestFamily);
        QCOMPARE(f.ui().sbtnFontname->text(), TestFamily);
    }

    // Whatever the quotation's first word holds, the image is saved under the name it gets: no control
    // character, whole characters, within the file system's limit, ending in ".jpg".
    void saveNamesTheFile_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        // The _qs literal carries its own length, so the embedded NUL is part of the text instead
        // of ending it. Control characters are dropped without a substitute, leaving the three
        // syllables joined.
        QTest::newRow("tab and NUL in the first word")
            << QString(u"가\t나\0다 글 (출처)"_qs) << u"가나다_"_qs;
        // The line break does not end the word here: it is removed, and the letters on both sides
        // come together as "abc".
        QTest::newRow("line break and escape in the first word")
            << u"a\r\nb\u001Bc 글 (출처)"_qs << u"abc_"_qs;
        // Each syllable takes three bytes in UTF-8, so the word alone has 900 bytes and must be
        // cut. With ".jpg" at most 83 syllables fit into 255 bytes, which is why only the first
        // four are expected.
        QTest::newRow("very long first word") << u"가"_qs.repeated(300) + u" 글 (출처)"_qs << u"가가가가"_qs;
    }
    void saveNamesTheFile() {
        QFETCH(QString, text);
        QFETCH(QString, start);
        Fixture f;
        f.exchange.text = text;
        QVERIFY(f.show());
        f.ui().SpeedButton1->click();
        QCOMPARE(f.screen.log, QStringList{u"notice"_qs});
        const QStringList files = QDir(f.images()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files.size(), 1);
        const QString name = files.first();
        QVERIFY2(name.startsWith(start) && name.endsWith(u".jpg"_qs), qPrintable(name));
        // The limit applies to encoded bytes, so the length of the QString would be the wrong
        // measure.
        QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name));
        for (const QChar c : name)
            QVERIFY2(c.category() != QChar::Other_Control, qPrintable(name));
        // Reading the size through the name found on disk proves that it leads to the complete
        // card's header and not to an empty file.
        QCOMPARE(QImageReader(QDir(f.images()).filePath(name)).size(), f.dialog->cardImage().size());
    }

    // The share sizes: the picture has the chosen size with the quotation and the source apart, the
    // preview shows it whole, and the card's own controls rest until the card of the program's own look
    // is chosen again.
    void shareSizes_data() {
        // Index into the share size list, where 0 is the card of the program's own look.
        QTest::addColumn<int>("index");
        QTest::addColumn<QSize>("size");
        QTest::newRow("square") << 1 << QSize(1080, 1080);
        QTest::newRow("portrait") << 2 << QSize(1080, 1350);
        QTest::newRow("story") << 3 << QSize(1080, 1920);
    }
    void shareSizes() {
        QFETCH(int, index);
        QFETCH(QSize, size);
        Fixture f;
        // The expected share picture is laid out from these two fields, whereas the text field
        // already has the source joined to the quotation.
        f.exchange.citation = u"사랑은 오래 참고 사랑은 온유하며"_qs;
        f.exchange.source = u"고린도전서"_qs;
        QVERIFY(f.show());
        QCOMPARE(f.ui().cbShareSize->currentIndex(), 0);
        // Kept so that returning to index 0 can be compared pixel for pixel.
        const QImage own = f.dialog->cardImage();
        f.ui().cbShareSize->setCurrentIndex(index);
        QCOMPARE(f.dialog->cardImage().size(), size);
        const ShareLayout expected =
            LayOutShareImage(f.exchange.citation, f.exchange.source, TestFamily, size);
        // Built with the same layout and rendering functions, this checks that the dialog passes
        // them the right text, font, size and colours, not how the result looks.
        QCOMPARE(f.dialog->cardImage(),
                 RenderShareImage(expected, QColor(0x20, 0x30, 0x90), QColor(0xFF, 0xF8, 0xE0)));
        QCOMPARE(expected.lines.last().text, u"— 고린도전서"_qs);
        const QRect shown = f.ui().preview->cardRect();
        QVERIFY(f.ui().preview->rect().contains(shown));
        // The proportions are compared as rounded percentages, since scaling to whole pixels
        // shifts them slightly: 1080 by 1350 gives 80, 1080 by 1920 gives 56.
        QCOMPARE(qRound(shown.width() * 100.0 / shown.height()),
                 qRound(size.width() * 100.0 / size.height()));
        // A line marks the edge of the scaled picture on the area of the same colour.
        const QImage area = f.ui().preview->grab().toImage();
        QCOMPARE(area.pixelColor(shown.left() - 1, shown.center().y()).rgb(),
                 f.ui().preview->palette().color(QPalette::Mid).rgb());
        QVERIFY(!f.ui().UpDownWidth->isEnabled());
        QVERIFY(!f.ui().cbFrame->isEnabled());
        // The colours still apply to a share picture, so their buttons stay usable while width and
        // frame are disabled.
        QVERIFY(f.ui().sbtnFontColor->isEnabled());

        f.ui().cbShareSize->setCurrentIndex(0);
        QCOMPARE(f.dialog->cardImage(), own);
        QVERIFY(f.ui().UpDownWidth->isEnabled());

        // The next showing starts from the card of the program's own look again.
        f.ui().cbShareSize->setCurrentIndex(index);
        f.dialog->hide();
        QVERIFY(f.show());
        QCOMPARE(f.ui().cbShareSize->currentIndex(), 0);
        QCOMPARE(f.dialog->cardImage(), own);
    }

    // PNG is written through the shared writer and keeps every pixel of the picture.
    void savesPng() {
        Fixture f;
        QVERIFY(f.show());
        f.ui().cbShareSize->setCurrentIndex(1);
        // Entry 1 of the format list is PNG. The square size is chosen as well, so the saved file
        // is a share picture and not the program's own card.
        f.ui().cbImageFormat->setCurrentIndex(1);
        f.ui().SpeedButton1->click();
        QCOMPARE(f.screen.log, QStringList{u"notice"_qs});
        const QStringList files = QDir(f.images()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().startsWith(u"사랑은_"_qs) && files.first().endsWith(u".png"_qs),
                 qPrintable(files.first()));
        QImageReader reader(QDir(f.images()).filePath(files.first()));
        // PNG loses nothing, so exact equality is required here.
        QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), f.dialog->cardImage());
    }

    // "이미지 복사" puts the very picture on the clipboard and leaves the dialog open.
    void copiesThePicture() {
        Fixture f;
        QVERIFY(f.show());
        QCOMPARE(f.ui().sbtnCopyImage->text(), u"이미지 복사"_qs);
        f.ui().sbtnCopyImage->click();
        // Taken before the share size changes, because the first log entry is only checked after
        // the second copy.
        const QSize own = f.dialog->cardImage().size();
        QCOMPARE(f.screen.clipboardImage, f.dialog->cardImage());
        f.ui().cbShareSize->setCurrentIndex(3);
        f.ui().sbtnCopyImage->click();
        // Two clicks must leave exactly two entries in order, each with the size of the picture at
        // that moment.
        QCOMPARE(f.screen.log, (QStringList{u"clipboardImage:%1x%2"_qs.arg(own.width()).arg(own.height()),
                                            u"clipboardImage:1080x1920"_qs}));
        QCOMPARE(f.screen.clipboardImage, f.dialog->cardImage());
        QVERIFY(f.dialog->isVisible());
    }

    // The Korean font list holds the installed faces; choosing one sets the font of the picture.
    void koreanFontList() {
        Fixture f;
        QVERIFY(f.show());
        QStringList families;
        for (int i = 0; i < f.ui().cbShareFont->count(); ++i)
            families << f.ui().cbShareFont->itemData(i).toString();
        // Also makes sure that the findData() call below finds an entry.
        QVERIFY2(families.contains(u"NanumMyeongjo"_qs) && families.contains(u"NanumGothic"_qs),
                 qPrintable(families.join(u',')));
        for (const QString& family : families)
            QVERIFY(QFontDatabase::families().contains(family, Qt::CaseInsensitive));
        QCOMPARE(f.ui().cbShareFont->currentData().toString(), TestFamily);
        const QImage before = f.dialog->cardImage();
        const int myeongjo = f.ui().cbShareFont->findData(u"NanumMyeongjo"_qs);
        f.ui().cbShareFont->setCurrentIndex(myeongjo);
        // setCurrentIndex() does not emit activated(), which QComboBox reserves for a choice by
        // the user, so the signal is sent by hand.
        emit f.ui().cbShareFont->activated(myeongjo);
        QCOMPARE(f.dialog->fontName(), u"NanumMyeongjo"_qs);
        QCOMPARE(f.ui().sbtnFontname->text(), u"NanumMyeongjo"_qs);
        QVERIFY(f.dialog->cardImage() != before);
    }

    // The menu item, its popup twin and the toolbar button open the dialog on the selected card with
    // the image settings; the dialog is made once and the selection stays.
    void mainWindowOpensTheDialog() {
        QTemporaryDir dir;
        // The folder, the settings and the database have to be in place before the window is
        // constructed on this path.
        QVERIFY(LayOutPortableFolder(dir.path(), QString()).ok);
        SettingsRecord settings = FirstStartSettings();
        // Width 350 gives the 400 expected in the dialog, and frame 3 gives black. Both differ
        // from the dialog's starting values, so they can only come from the settings.
        settings.setImageWidth(350);
        settings.setImageFontName(TestFamily);
        settings.setImageFrame(3);
        QVERIFY(SaveSettings(dir.filePath(u"quotarium.ini"_qs), settings).ok);
        QVERIFY(CreateTestDatabase(dir.filePath(u"data/quotarium.db"_qs),
                                   {{u"첫째 카드"_qs, u"가"_qs}, {u"둘째 카드는 조금 더 길다"_qs, u"나"_qs}},
                                   {u"가"_qs, u"나"_qs}));
        TfrmQuotariumMain window(dir.path());
        window.show();
        window.FormActivate();
        QCoreApplication::processEvents();
        window.store().displaySet().contents().setCurrentRow(0);
        const QString selected = window.store().SelectedCardIdx();

        QList<TfrmSaveCitationImage*> dialogs;
        // Schedules the checks first, then calls start, which blocks while the dialog is modal.
        // Each run closes the dialog through its cancel button.
        const auto runAndCancel = [&](const std::function<void()>& start) {
            QTimer::singleShot(0, [&] {
                QTRY_VERIFY(qobject_cast<TfrmSaveCitationImage*>(QApplication::activeModalWidget()));
                auto* d = qobject_cast<TfrmSaveCitationImage*>(QApplication::activeModalWidget());
                // Recorded before the checks, so that the count at the end tells how often the
                // dialog opened even if a check fails.
                dialogs << d;
                // Closed whatever the checks say, so a failure cannot leave the test waiting.
                const auto close = qScopeGuard([d] { d->controls().SpeedButton2->click(); });
                QCOMPARE(d->cardImage().width(), 400);
                QCOMPARE(d->frameColor(), QColor(Qt::black));
                QCOMPARE(d->controls()
                             .preview->grab()
                             .toImage()
                             .copy(d->controls().preview->cardRect())
                             .convertToFormat(QImage::Format_RGB32),
                         d->cardImage());
            });
            start();
        };
        runAndCancel([&] { ActionNamed(window, u"mmSaveThisCitationToImage"_qs)->trigger(); });
        runAndCancel([&] { ActionNamed(window, u"pmSaveCitationImageSelected"_qs)->trigger(); });
        runAndCancel([&] { window.findChild<QAbstractButton*>(u"sbtnSaveToImage"_qs)->click(); });
        QCOMPARE(dialogs.size(), 3);
        // Equal pointers show that the later calls reuse the first dialog instead of making
        // another.
        QCOMPARE(dialogs.at(1), dialogs.at(0));
        QCOMPARE(dialogs.at(2), dialogs.at(0));
        QCOMPARE(window.store().SelectedCardIdx(), selected);
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestCardImageDialog)
#include "test_cardimage.moc"
