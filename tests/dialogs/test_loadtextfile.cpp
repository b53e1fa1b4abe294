/*
 * Exercises the text import dialog, first alone and then from the main window's menu down to the
 * stored cards. Fixture replaces the message boxes and the file chooser with recorders and a
 * scripted path, so tests write a file, load it by clicking the real button and read the list rows
 * back. Loaded lines gather in the list, can be deleted, stripped of a dash or read again in
 * another encoding, and go into the TextImportExchange when the add button is accepted. A load
 * empties the source box, so tests type the source after loading. The last test uses a real store
 * and checks that the cards arrive complete and in order.
 */
#include "commands/TextImportCommand.h"
#include "store/CardStore.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"
#include "support/WindowActions.h"
#include "ui/dialogs/TfrmLoadTextFile.h"
#include "ui/main/TfrmQuotariumMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quotarium;

namespace {

// A dialog over an exchange, with its boxes and its open dialog scripted.
struct Fixture {
    // Holds the files a test writes and removes them when the fixture is destroyed.
    QTemporaryDir dir;
    // Declared before dlg, so it outlives the dialog that is given its address.
    TextImportExchange ex;
    TfrmLoadTextFile dlg;
    QStringList messages;
    QStringList errors;
    // What the scripted file chooser returns; an empty string stands for a cancelled open dialog.
    QString chosen;

    // The callbacks read and fill members through this. Refusals of the add button land in
    // messages and read failures in errors, so a test can tell the two apart.
    Fixture() {
        dlg.setExchange(&ex);
        dlg.setMessageFunction([this](const QString& text) { messages << text; });
        dlg.setErrorFunction([this](const QString& text) { errors << text; });
        dlg.setFileChooser([this](QWidget*) { return chosen; });
    }
    // Writes the bytes without text mode, so line endings and byte-order marks reach the dialog
    // exactly as given. The file is closed when the function returns, before any load opens it.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
    QLineEdit* source() { return dlg.findChild<QLineEdit*>(QStringLiteral("edSource")); }
    QListWidget* list() { return dlg.findChild<QListWidget*>(QStringLiteral("ListBox1")); }
    QPushButton* button(const char* name) { return dlg.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QAction* item(const char* name) { return dlg.findChild<QAction*>(QString::fromLatin1(name)); }
    QStringList rows() {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    // The path has to be set first, because click() runs the chooser before it returns.
    void load(const QString& path) {
        chosen = path;
        dlg.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    }
    QComboBox* encoding() { return dlg.findChild<QComboBox*>(QStringLiteral("cbEncoding")); }
    // Picks an encoding as the user does: opens the drop-down and clicks the item.
    void chooseEncoding(const QString& caption) {
        QComboBox* box = encoding();
        const int index = box->findText(caption);
        QVERIFY(index >= 0);
        // A click in the popup makes the combo box emit its activated signals, which
        // setCurrentIndex does not do.
        box->showPopup();
        QAbstractItemView* view = box->view();
        QTRY_VERIFY(view->isVisible());
        // The item's rectangle is only meaningful once the view is shown and laid out, hence the
        // wait before it. The wait at the end lets the popup go away before the test sends further
        // input to the dialog.
        const QRect rect = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_VERIFY(!view->isVisible());
    }
};

// Adds no byte-order mark, so a test that wants one puts it in front itself. The Windows code
// pages are outside Qt's built-in encodings and need its ICU support.
QByteArray encoded(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// These captions must match the drop-down's items exactly: chooseEncoding looks them up with
// findText, and one test compares the whole list in this order.
const QString Utf8Caption = QStringLiteral("UTF-8");
const QString Utf16Caption = QStringLiteral("UTF-16");
const QString Cp949Caption = QStringLiteral("한국어 (CP949)");
const QString Windows1252Caption = QStringLiteral("서유럽 (Windows-1252)");

QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

} // namespace

class TestLoadTextFile : public QObject {
    Q_OBJECT

private slots:
    void layoutAndMenu() {
        Fixture f;
        // This is the title before the first showing. Once shown, the dialog has a different one,
        // which loadingGathersFiles checks.
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("텍스트 파일 열기"));
        QCOMPARE(f.dlg.minimumSize(), QSize(754, 432));
        QCOMPARE(f.dlg.maximumSize(), QSize(754, 432));
        QVERIFY(!(f.dlg.windowFlags() & Qt::WindowCloseButtonHint));
        // The limit counts UTF-16 units, so an emoji takes two of the 60.
        // sourceBoxKeepsWholeCharacters builds its lengths of 59 and 58 on this number.
        QCOMPARE(f.source()->maxLength(), 60);
        QCOMPARE(f.source()->geometry(), QRect(54, 16, 451, 22));
        QCOMPARE(f.list()->geometry(), QRect(14, 58, 727, 300));
        auto* load = f.dlg.findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
        QCOMPARE(load->text(), QStringLiteral(" 텍스트 파일에서 가져오기"));
        QCOMPARE(load->focusPolicy(), Qt::NoFocus);
        QCOMPARE(f.button("sbtnAddAllText")->text(), QStringLiteral("지금 추가하기"));
        QVERIFY(f.button("sbtnAddAllText")->font().bold());
        QCOMPARE(f.button("sbtnCancel")->text(), QStringLiteral("취소"));
        QCOMPARE(f.button("sbtnAddAllText")->focusPolicy(), Qt::NoFocus);
        f.dlg.show();
        // Moving the focus with Tab needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        f.list()->setFocus();
        // No file has been read, so the encoding box is disabled and Tab passes over it, as it
        // does over the two buttons without a focus policy checked above.
        QTest::keyClick(f.list(), Qt::Key_Tab);
        QCOMPARE(f.dlg.focusWidget(), f.source());

        auto* popup = f.dlg.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        // Flattens the menu into one list, with "-" for a separator and a submenu shown by its
        // title, so a single comparison covers both items and order.
        QStringList shape;
        for (QAction* a : popup->actions())
            shape << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(shape, texts({"삭제", "-", "목록 비우기", "-", "기능"}));
        QCOMPARE(f.item("N6")->text(), QStringLiteral("- 로 시작하는 앞 부분 없애기"));
        QCOMPARE(f.dlg.findChild<QMenu*>(QStringLiteral("N5"))->actions(), QList<QAction*>{f.item("N6")});
    }

    // Loads gather lines of several files; each load names its file in the caption and empties the
    // source box; a showing empties the list and keeps the source box.
    void loadingGathersFiles() {
        Fixture f;
        f.dlg.show();
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("텍스트 파일에서 가져오기"));
        f.source()->setText(QStringLiteral("먼저 쓴 출처"));
        // A byte-order mark, CRLF endings and a blank line: the mark must not end up in the first
        // row, and the blank line gives no row.
        const QString first =
            f.write(QStringLiteral("one.txt"), QByteArray("\xEF\xBB\xBF첫째\r\n\r\n둘째\r\n"));
        // A name without an extension, LF endings and a last line without a line end, which still
        // counts. Spaces around a line are trimmed, while the leading dash stays until the menu
        // item removes it.
        const QString second = f.write(QStringLiteral("two"), QByteArray("  셋째 \n- 넷째"));
        f.load(first);
        QCOMPARE(f.source()->text(), QString());
        f.source()->setText(QStringLiteral("중간 출처"));
        f.load(second);
        QCOMPARE(f.rows(), texts({"첫째", "둘째", "셋째", "- 넷째"}));
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("텍스트 파일에서 가져오기 - ") + second);
        QCOMPARE(f.source()->text(), QString());
        QCOMPARE(f.errors, QStringList());

        // A cancelled open dialog changes nothing.
        f.source()->setText(QStringLiteral("출처"));
        f.load(QString());
        QCOMPARE(f.rows().size(), 4);
        QCOMPARE(f.source()->text(), QStringLiteral("출처"));

        // The dialog has to be hidden first, since only a real new showing empties the list.
        f.dlg.reject();
        f.dlg.show();
        QCOMPARE(f.rows(), QStringList());
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("텍스트 파일에서 가져오기"));
        QCOMPARE(f.source()->text(), QStringLiteral("출처"));
    }

    // The drop-down names the encoding the last file was read in; choosing another reads it again at once.
    void encodingShownAndChosen_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("detected");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("rowsAsChosen");
        const QString korean = QStringLiteral("가을 하늘\r\n높고 푸르다");
        // Read as UTF-8, the two mark bytes become two U+FFFD and the zero bytes vanish. 가 is
        // stored as 00 AC and 을 as 44 C7: AC and C7 are invalid there, and 44 is the letter D,
        // which gives U+FFFD, D, U+FFFD.
        QTest::newRow("Windows Notepad's Unicode")
            << QByteArray("\xFF\xFE") + encoded("UTF-16LE", QStringLiteral("It's 가을\r\nfine"))
            << Utf16Caption << texts({"It's 가을", "fine"}) << Utf8Caption
            << QStringList{QStringLiteral("\uFFFD\uFFFDIt's \uFFFDD\uFFFD"), QStringLiteral("fine")};
        // UTF-16 without a byte-order mark is not guessed; the drop-down reads it.
        QTest::newRow("UTF-16 without BOM")
            << encoded("UTF-16LE", QStringLiteral("가을\r\nok")) << Windows1252Caption << texts({"¬DÇ", "ok"})
            << Utf16Caption << texts({"가을", "ok"});
        // Each Hangul syllable takes two bytes here, and Windows-1252 shows each byte as a
        // character of its own: 가 is B0 A1 and turns into "°¡".
        QTest::newRow("Korean in code page 949")
            << encoded("windows-949", korean) << Cp949Caption << texts({"가을 하늘", "높고 푸르다"})
            << Windows1252Caption << texts({"°¡À» ÇÏ´Ã", "³ô°í Çª¸£´Ù"});
        // In code page 949 the apostrophe byte 92 starts a pair and swallows the letter after it,
        // so 92 73 turns "’s" into "뭩". The é is E9 at the very end with no second byte, so it
        // becomes U+FFFD.
        QTest::newRow("Western in Windows-1252")
            << encoded("windows-1252", QStringLiteral("It’s fine\r\ncafé")) << Windows1252Caption
            << texts({"It’s fine", "café"}) << Cp949Caption << texts({"It뭩 fine", "caf\uFFFD"});
        // The three bytes E2 80 99 of the apostrophe become "â€™". 을 is EC 9D 84, and 9D has no
        // printable character in Windows-1252, so it appears as the control character U+009D.
        QTest::newRow("UTF-8") << QStringLiteral("It’s\r\n가을").toUtf8() << Utf8Caption
                               << texts({"It’s", "가을"}) << Windows1252Caption
                               << QStringList{QStringLiteral("Itâ€™s"), QStringLiteral("ê°€ì\u009D„")};
    }
    // Goes from the detected encoding to the chosen one and back. The two row columns are not
    // fetched here, because QTEST compares a value with the named column directly.
    void encodingShownAndChosen() {
        QFETCH(QByteArray, file);
        QFETCH(QString, detected);
        QFETCH(QString, chosen);
        Fixture f;
        f.dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        auto* label = f.dlg.findChild<QLabel*>(QStringLiteral("lbEncoding"));
        QVERIFY(label);
        QVERIFY(f.encoding());
        QCOMPARE(label->text(), QStringLiteral("인코딩:"));
        QStringList captions;
        for (int i = 0; i < f.encoding()->count(); ++i)
            captions << f.encoding()->itemText(i);
        QCOMPARE(captions, QStringList({Utf8Caption, Utf16Caption, Cp949Caption, Windows1252Caption}));
        // Nothing read yet: nothing to name or to read again.
        QCOMPARE(f.encoding()->currentText(), QString());
        QVERIFY(!f.encoding()->isEnabled());

        f.load(f.write(QStringLiteral("a.txt"), file));
        QCOMPARE(f.encoding()->currentText(), detected);
        QVERIFY(f.encoding()->isEnabled());
        QTEST(f.rows(), "rows");
        // Typed after the load, which empties the box, so that a second reading which wrongly
        // cleared it would be noticed.
        f.source()->setText(QStringLiteral("출처"));
        const QString title = f.dlg.windowTitle();
        f.chooseEncoding(chosen);
        QCOMPARE(f.encoding()->currentText(), chosen);
        QTEST(f.rows(), "rowsAsChosen");
        // Reading again is not a new load: the source box and the caption stay.
        QCOMPARE(f.source()->text(), QStringLiteral("출처"));
        QCOMPARE(f.dlg.windowTitle(), title);
        QCOMPARE(f.errors, QStringList());
        // Going back must restore the first rows exactly. That works only from the file's bytes,
        // since a row holding U+FFFD no longer tells which byte it came from.
        f.chooseEncoding(detected);
        QTEST(f.rows(), "rows");
    }

    // Reading again replaces the rows of the last file only, wherever rows before them were deleted,
    // and the import takes the rows as they are then shown.
    void readingAgainKeepsEarlierFiles() {
        Fixture f;
        f.dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        f.load(f.write(QStringLiteral("a.txt"), QByteArray("하나\n둘\n셋\n")));
        f.load(f.write(QStringLiteral("b.txt"),
                       encoded("windows-1252", QStringLiteral("It’s\r\n- rock’n’roll"))));
        QVERIFY(f.encoding());
        QCOMPARE(f.encoding()->currentText(), Windows1252Caption);
        // Deletes "둘" from the first file, which moves the second file's rows from index 3 to
        // index 2. A start position remembered from load time would then replace the wrong rows.
        f.list()->setCurrentRow(1);
        f.item("N1")->trigger();
        f.chooseEncoding(Cp949Caption);
        // Each apostrophe byte 92 takes the next letter with it: 92 6E gives "뭤" and 92 72 gives
        // "뭨", so "’n’r" shrinks to two syllables.
        QCOMPARE(f.rows(), texts({"하나", "셋", "It뭩", "- rock뭤뭨oll"}));
        f.chooseEncoding(Windows1252Caption);
        QCOMPARE(f.rows(), texts({"하나", "셋", "It’s", "- rock’n’roll"}));
        // Reading again replaces the last file's rows, so the dash is stripped after the last
        // change of encoding.
        f.item("N6")->trigger();
        f.source()->setText(QStringLiteral("출처"));
        f.button("sbtnAddAllText")->click();
        QVERIFY(f.ex.confirmed);
        QCOMPARE(f.ex.lines, texts({"하나", "셋", "It’s", "rock’n’roll"}));

        // Emptying the list, or a new showing, leaves nothing to read again.
        f.dlg.show();
        QCOMPARE(f.encoding()->currentText(), QString());
        QVERIFY(!f.encoding()->isEnabled());
        // Gives the drop-down something to name again, so that the next step can show that
        // clearing the list resets it. Plain ASCII is reported as UTF-8.
        f.load(f.write(QStringLiteral("c.txt"), QByteArray("x\n")));
        QCOMPARE(f.encoding()->currentText(), Utf8Caption);
        f.item("N3")->trigger();
        QCOMPARE(f.encoding()->currentText(), QString());
        QVERIFY(!f.encoding()->isEnabled());
    }

    // The source box keeps whole characters at its limit: an emoji pasted after 59 letters does not fit
    // and is left out, rather than half of it kept and stored as a broken character.
    void sourceBoxKeepsWholeCharacters() {
        Fixture f;
        f.dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        f.load(f.write(QStringLiteral("a.txt"), QByteArray("줄\n")));
        // 59 units plus the emoji's two make 61, one more than the box allows. A plain cut at 60
        // would keep the first half of the pair.
        const QString letters(59, u'a');
        f.source()->setFocus();
        f.source()->setText(letters);
        // Puts the cursor at the end with nothing selected, so the paste adds to the letters.
        f.source()->end(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("\U0001F600"));
        QTest::keyClick(f.source(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.source()->text(), letters);
        f.button("sbtnAddAllText")->click();
        QVERIFY(f.ex.confirmed);
        QCOMPARE(f.ex.source, letters);
        // One unit shorter, the emoji fits whole.
        f.dlg.show();
        f.source()->setText(QString(58, u'a'));
        f.source()->end(false);
        // The clipboard still holds the emoji from above; 58 plus 2 is exactly 60.
        QTest::keyClick(f.source(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.source()->text(), QString(58, u'a') + QStringLiteral("\U0001F600"));
    }

    // A pasted source may hold U+0000; no imported card gets it.
    void sourceWithNulIsImportedWithout() {
        Fixture f;
        f.dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
        f.load(f.write(QStringLiteral("a.txt"), QByteArray("줄\n")));
        f.source()->setFocus();
        // The outer U+0000 characters lie outside the spaces, so trimming spaces alone would stop
        // at them. The expected "논어학이편" has lost the outer spaces as well as all three U+0000,
        // including the one in the middle.
        QGuiApplication::clipboard()->setText(QChar(0) + QStringLiteral(" 논어") + QChar(0) +
                                              QStringLiteral("학이편 ") + QChar(0));
        QTest::keyClick(f.source(), Qt::Key_V, Qt::ControlModifier);
        f.button("sbtnAddAllText")->click();
        QVERIFY(f.ex.confirmed);
        QCOMPARE(f.ex.source, QStringLiteral("논어학이편"));
    }

    void unreadableFileChangesNothing() {
        Fixture f;
        f.dlg.show();
        f.load(f.write(QStringLiteral("a.txt"), QByteArray("하나\n")));
        f.source()->setText(QStringLiteral("출처"));
        const QString title = f.dlg.windowTitle();
        // This path was never written, so opening it fails. The dialog must report that once,
        // naming the file, and keep the rows, title and source of the earlier load.
        f.load(f.dir.filePath(QStringLiteral("missing.txt")));
        QCOMPARE(f.errors.size(), 1);
        QVERIFY(f.errors[0].contains(QStringLiteral("missing.txt")));
        QCOMPARE(f.rows(), texts({"하나"}));
        QCOMPARE(f.dlg.windowTitle(), title);
        QCOMPARE(f.source()->text(), QStringLiteral("출처"));
    }

    void deleteClearAndStrip() {
        Fixture f;
        f.dlg.show();
        // Covers a dash with a space, a dash without one, a doubled prefix and a line without a
        // dash, which is deleted below.
        f.load(f.write(QStringLiteral("a.txt"), QByteArray("- 가\n-나\n- - 다\n라\n")));
        // Nothing selected: "삭제" does nothing.
        f.list()->setCurrentRow(-1);
        f.item("N1")->trigger();
        QCOMPARE(f.rows().size(), 4);
        f.list()->setCurrentRow(3);
        f.item("N1")->trigger();
        QCOMPARE(f.rows(), texts({"- 가", "-나", "- - 다"}));
        // One use removes one "- " from the start of each row: "- - 다" becomes "- 다" and needs a
        // second use, while "-나" has no space after the dash and stays as it is.
        f.item("N6")->trigger();
        QCOMPARE(f.rows(), texts({"가", "-나", "- 다"}));
        f.item("N6")->trigger();
        QCOMPARE(f.rows(), texts({"가", "-나", "다"}));

        f.source()->setText(QStringLiteral("출처"));
        // Clearing the list also empties the source box and takes the file name out of the title,
        // unlike a new showing, which keeps the source.
        f.item("N3")->trigger();
        QCOMPARE(f.rows(), QStringList());
        QCOMPARE(f.source()->text(), QString());
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("텍스트 파일에서 가져오기"));
    }

    // The source is checked before the list; both refusals keep the dialog open and the exchange as it was.
    void startRefusals_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // Both parts are missing here, yet only the source message is expected, which fixes the
        // order of the checks. A source of spaces and tabs counts as none.
        QTest::newRow("no source, no lines") << " \t " << QByteArray() << "출처가 없습니다!";
        QTest::newRow("no source") << "" << QByteArray("줄\n") << "출처가 없습니다!";
        // The file has three lines but only white space in them, so no row reaches the list.
        QTest::newRow("blank file") << "출처" << QByteArray(" \r\n\t\r\n   \n") << "내용이 없습니다!";
    }
    void startRefusals() {
        QFETCH(QString, source);
        QFETCH(QByteArray, file);
        Fixture f;
        f.dlg.show();
        f.load(f.write(QStringLiteral("a.txt"), file));
        // Has to follow the load, which would empty the box again.
        f.source()->setText(source);
        f.button("sbtnAddAllText")->click();
        QFETCH(QString, message);
        // Comparing the whole list also proves that only one message appeared.
        QCOMPARE(f.messages, QStringList{message});
        QVERIFY(f.dlg.isVisible());
        QVERIFY(!f.ex.confirmed);
    }

    void startHandsOverRows() {
        Fixture f;
        f.ex.confirmed = false;
        f.dlg.show();
        // The apostrophe must come through unchanged, and the repeated "셋" must stay twice, since
        // duplicate lines are not merged.
        f.load(f.write(QStringLiteral("a.txt"), QByteArray("it's\n- 둘\n셋\n셋\n")));
        f.item("N6")->trigger();
        // Only the ends are trimmed; the comma and the space inside the source stay.
        f.source()->setText(QStringLiteral("  논어, 학이편 \t"));
        f.button("sbtnAddAllText")->click();
        QVERIFY(!f.dlg.isVisible());
        QVERIFY(f.ex.confirmed);
        QCOMPARE(f.ex.source, QStringLiteral("논어, 학이편"));
        QCOMPARE(f.ex.lines, texts({"it's", "둘", "셋", "셋"}));
        QCOMPARE(f.messages, QStringList());
    }

    void onlyCancelLeavesWithoutImport() {
        Fixture f;
        // Starts as true, so the false at the end must have been written by the dialog.
        f.ex.confirmed = true;
        f.dlg.show();
        // Escape normally rejects a QDialog; this one has to stay open, so that a stray key does
        // not throw away the gathered rows.
        QTest::keyClick(f.source(), Qt::Key_Escape);
        QVERIFY(f.dlg.isVisible());
        f.button("sbtnCancel")->click();
        QVERIFY(!f.dlg.isVisible());
        QVERIFY(!f.ex.confirmed);
    }

    // The menu item of the main window runs the whole import through the real dialog, which keeps
    // its source box for the next import.
    void menuCommandImportsThroughTheDialog() {
        StoreFixture store;
        // The import uses the source 논어 as well, so the source list read at the end must hold it
        // once, not twice.
        QVERIFY(store.create({}, {QStringLiteral("논어")}));
        QByteArray bytes("\xEF\xBB\xBF");
        QStringList expected;
        for (int i = 1; i <= 500; ++i) {
            const QString line = QStringLiteral("%1번째 줄").arg(i);
            // After every fifth line comes a line with a single space, 100 in all. None of them
            // may become a card, so exactly 500 are expected.
            bytes += line.toUtf8() + (i % 5 ? "\r\n" : "\r\n \r\n");
            expected << line;
        }
        const QString path = store.dir.filePath(QStringLiteral("lines.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes to disk before the dialog reads the file.
        file.close();

        QStringList boxes;
        // Records the text of each box and answers false, so that no real modal box can halt the
        // test.
        TfrmQuotariumMain::setBoxHandler([&boxes](auto, const QString&, const QString& text) {
            boxes << text;
            return false;
        });
        TfrmQuotariumMain window(store.dir.path());
        // Drops whatever was recorded while the window was built, so the later check covers only
        // activation and import.
        boxes.clear();
        QVERIFY(window.FormActivate());
        // Queued before the action is triggered, because trigger() does not return until the modal
        // dialog is closed. loadFile takes the path directly and so bypasses the file chooser.
        QTimer::singleShot(0, [path] {
            auto* dlg = qobject_cast<TfrmLoadTextFile*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QVERIFY(dlg->loadFile(path));
            dlg->findChild<QLineEdit*>(QStringLiteral("edSource"))->setText(QStringLiteral(" 논어 "));
            dlg->findChild<QPushButton*>(QStringLiteral("sbtnAddAllText"))->click();
        });
        ActionNamed(window, QStringLiteral("mmOpenCitationTextFile"))->trigger();
        QCOMPARE(boxes, QStringList());
        QStringList stored;
        for (const auto& card : ReadCards(store.file))
            stored << card.first;
        // The cards must come back from the file in the order of the lines, not merely in the
        // right number.
        QCOMPARE(stored, expected);
        QCOMPARE(ReadCardSources(store.file), QStringList(500, QStringLiteral("논어")));
        QCOMPARE(ReadSourceList(store.file), QStringList{QStringLiteral("논어")});
        // The checks above read the store file; this one looks at the window's own set of cards,
        // which must include the import as well.
        QCOMPARE(window.store().displaySet().contents().count(), 500);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
                 TextImportCommand::Finished(500));
        // isHidden() asks about the panel itself, whereas isVisible() would also be false whenever
        // the window around it is not shown.
        QVERIFY(window.findChild<QProgressBar*>(QStringLiteral("ProgressPanel"))->isHidden());

        // Opened again: an empty list, the source typed last time still there; cancelled, nothing more.
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<TfrmLoadTextFile*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->findChild<QListWidget*>(QStringLiteral("ListBox1"))->count(), 0);
            // The spaces are still there: trimming applies to the value handed over, not to the
            // text in the box.
            QCOMPARE(dlg->findChild<QLineEdit*>(QStringLiteral("edSource"))->text(),
                     QStringLiteral(" 논어 "));
            dlg->findChild<QPushButton*>(QStringLiteral("sbtnCancel"))->click();
        });
        ActionNamed(window, QStringLiteral("mmOpenCitationTextFile"))->trigger();
        QCOMPARE(ReadCards(store.file).size(), 500);
        // The handler refers to the local boxes and is set on the class, not on the window, so it
        // has to be removed before this function returns.
        TfrmQuotariumMain::setBoxHandler({});
    }
};

// Each of these test files has its own main() and so builds into its own program.
QTEST_MAIN(TestLoadTextFile)
#include "test_loadtextfile.moc"
