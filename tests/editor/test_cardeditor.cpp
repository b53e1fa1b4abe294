/*
 * Drives the card editor dialog with simulated clicks and keys and checks what it shows, what it
 * hands back and what it remembers. An EditorExchange record carries the data both ways: a test
 * passes its address to setExchange() once, and the dialog reads the record again at each opening.
 * Confirming writes the two texts back and sets saved; cancelling leaves the texts alone and saved
 * false. Tests therefore assign new contents to the same record between openings instead of
 * passing another one. Controls are found by object name, so renaming one in the dialog breaks the
 * tests that use it.
 */
#include "app/util/TextHelpers.h"
#include "ui/editor/CardEditorDialog.h"
#include "ui/editor/CitationEdit.h"
#include "ui/widgets/HatchedShape.h"
#include "ui/widgets/ReadableColours.h"
#include "ui/widgets/UpDownArrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quotarium;
using namespace Qt::StringLiterals;

// Each test builds its own dialog and record, so nothing carries over except application-wide
// state such as the palette and the clipboard. The tests need a platform on which a window can
// become active, since open() waits for that and several checks read the real keyboard focus.
class TestCardEditor : public QObject {
    Q_OBJECT

private:
    // Finds a descendant by type and name together, so a control of the right name but another
    // class counts as missing. W can be any QObject class, for example QTimer. The result is never
    // null: a missing control ends the whole test program, because QVERIFY cannot be used in a
    // function that returns a value.
    template <typename W> static W* child(QWidget& dlg, const QString& name) {
        W* widget = dlg.findChild<W*>(name);
        if (!widget)
            qFatal("no control named %s", qPrintable(name));
        return widget;
    }
    static QLineEdit* source(QWidget& dlg) { return child<QLineEdit>(dlg, u"edSource"_s); }
    static CitationEdit* memo(QWidget& dlg) { return child<CitationEdit>(dlg, u"memoCitation"_s); }
    static QPushButton* confirmButton(QWidget& dlg) { return child<QPushButton>(dlg, u"btnAddModify"_s); }

    // The size of 14 differs from the 12 the dialog is designed with, so a test can tell the
    // record's font from the dialog's own. The citation and the flags keep their defaults.
    static EditorExchange addExchange(const QString& src) {
        EditorExchange ex;
        ex.mode = EditorExchange::Add;
        ex.card.source = src;
        ex.editFontName = u"DejaVu Sans"_s;
        ex.editFontSize = 14;
        return ex;
    }
    // Builds on addExchange, so both kinds of record carry the same font and differ in mode and
    // citation alone.
    static EditorExchange modifyExchange(const QString& src, const QString& citation) {
        EditorExchange ex = addExchange(src);
        ex.mode = EditorExchange::Modify;
        ex.card.citation = citation;
        return ex;
    }

    // Shows the dialog as the card commands do (without the modal loop) and makes it the active window.
    static bool open(TfrmAddModifyCitation& dlg) {
        // On a dialog that was closed before, this is a new opening: the record is read again. The
        // result is false if the window does not become active in time, so callers wrap the call
        // in QVERIFY.
        dlg.show();
        dlg.activateWindow();
        return QTest::qWaitForWindowActive(&dlg);
    }

    // Runs act on the font dialog the Font button opens; reports whether it was found.
    static bool answerFontDialog(TfrmAddModifyCitation& dlg, std::function<void(QFontDialog*)> act) {
        // The click at the end does not return until the font dialog is closed, so the answer has
        // to come from a timer started beforehand. The act passed in must accept or reject the
        // dialog; otherwise the click would wait for ever.
        bool found = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, &dlg, [&] {
            auto* fontDialog = dlg.findChild<QFontDialog*>(u"FontDialog1"_s);
            // Between two uses the font dialog may exist but be hidden, so finding it is not
            // enough.
            if (!fontDialog || !fontDialog->isVisible())
                return;
            // Stopped before act runs, so that a further tick cannot call act a second time.
            poll.stop();
            found = true;
            act(fontDialog);
        });
        poll.start();
        QTest::mouseClick(child<QToolButton>(dlg, u"sbtnFont"_s), Qt::LeftButton);
        return found;
    }

    // Returns the first of three candidate families that is installed and scalable, or an empty
    // string, on which fontButton skips its row. The styles themselves are not looked up here;
    // fontButton searches for the one it needs.
    static QString familyWithBoldItalic() {
        for (const QString& family : {u"DejaVu Serif"_s, u"DejaVu Sans"_s, u"Nimbus Roman"_s}) {
            if (QFontDatabase::families().contains(family) && QFontDatabase::isSmoothlyScalable(family))
                return family;
        }
        return {};
    }

public slots:
    // Choosing a speech page hands its address to the desktop; the tests keep browsers out.
    void swallowUrl(const QUrl&) {}

private slots:
    // The handler is called by its name as a string, so swallowUrl has to stay a slot taking one
    // QUrl. Only https addresses are diverted.
    void initTestCase() { QDesktopServices::setUrlHandler(u"https"_s, this, "swallowUrl"); }
    // The registration holds a pointer to this object, so it is taken back before the object is
    // destroyed.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"https"_s); }

    void frameAndSize() {
        TfrmAddModifyCitation dlg;
        QCOMPARE(dlg.objectName(), u"frmAddModifyCitation"_s);
        const Qt::WindowFlags flags = dlg.windowFlags();
        // CustomizeWindowHint turns off the default set of title bar buttons; with the title hint
        // alone added, the window has a caption but no button that would close, minimise or
        // maximise it.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowSystemMenuHint));
        QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
        // Equal minimum and maximum fix the width at 594, while the height has a lower bound
        // alone.
        QCOMPARE(dlg.minimumWidth(), 594);
        QCOMPARE(dlg.maximumWidth(), 594);
        QCOMPARE(dlg.minimumHeight(), 502);

        EditorExchange ex = addExchange(u"책"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        QCOMPARE(dlg.size(), QSize(594, 502));
        // The positions are taken after the dialog is shown at its starting height of 502, so the
        // later differences measure the growth and nothing else.
        const int memoHeight = memo(dlg)->height();
        const int sourceY = source(dlg)->y();
        const int buttonY = confirmButton(dlg)->y();
        const int shapeY = child<QWidget>(dlg, u"shpTransparency"_s)->y();

        // Taller: the quotation grows, the bottom row follows the bottom edge, the top stays.
        dlg.resize(800, 702);
        // Of the size asked for, the width of 800 is held at 594, and the height gives 702 - 502 =
        // 200, the offset expected below. The retrying checks allow for a window system that
        // applies the new size later.
        QTRY_COMPARE(dlg.height(), 702);
        QCOMPARE(dlg.width(), 594);
        QTRY_COMPARE(memo(dlg)->height(), memoHeight + 200);
        QCOMPARE(confirmButton(dlg)->y(), buttonY + 200);
        QCOMPARE(child<QWidget>(dlg, u"shpTransparency"_s)->y(), shapeY + 200);
        QCOMPARE(source(dlg)->y(), sourceY);
    }

    // Looks at a dialog that has neither a record nor been shown, so these are the values the
    // constructor leaves.
    void designCaptionsAndItems() {
        TfrmAddModifyCitation dlg;
        QCOMPARE(child<QPushButton>(dlg, u"btnCancel"_s)->text(), u"취소 (ESC)"_s);
        QVERIFY(confirmButton(dlg)->font().bold());
        auto* pasteType = child<QComboBox>(dlg, u"cbPasteType"_s);
        QCOMPARE(pasteType->count(), 2);
        QCOMPARE(pasteType->itemText(0), u"커서 위치에"_s);
        QCOMPARE(pasteType->itemText(1), u"입력한 문장을 지우고"_s);
        QCOMPARE(pasteType->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(dlg, u"edEverySeconds"_s)->text(), u"2"_s);
        QCOMPARE(child<QLineEdit>(dlg, u"edFontsize"_s)->text(), u"12"_s);
        QVERIFY(!child<QCheckBox>(dlg, u"ckbPasteEvery"_s)->isChecked());
        QVERIFY(!child<QCheckBox>(dlg, u"ckbBold"_s)->isChecked());
        QVERIFY(!child<QTimer>(dlg, u"TimerPaste"_s)->isActive());
        // -1 means that no site is selected: the constructor does not choose one.
        QCOMPARE(child<QComboBox>(dlg, u"cbVoiceRecogSites"_s)->currentIndex(), -1);
        QCOMPARE(memo(dlg)->font().pointSize(), 12);
    }

    // The modes are given as numbers: 1 is EditorExchange::Add and 2 is EditorExchange::Modify.
    // The title depends on the mode alone, the button caption on both the mode and the continuous
    // input flag.
    void captions_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("continuousInput");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("confirmCaption");
        QTest::newRow("add") << 1 << false << u"새 인용 카드"_s << u"지금 추가 (F4)"_s;
        QTest::newRow("add, continuous") << 1 << true << u"새 인용 카드"_s << u"추가하고 연속 입력 (F4)"_s;
        QTest::newRow("modify") << 2 << false << u"인용 카드 수정"_s << u"수정 (F4)"_s;
        QTest::newRow("modify, continuous")
            << 2 << true << u"인용 카드 수정"_s << u"수정하고 연속 입력 (F4)"_s;
    }
    void captions() {
        QFETCH(int, mode);
        QFETCH(bool, continuousInput);
        QFETCH(QString, title);
        QFETCH(QString, confirmCaption);
        TfrmAddModifyCitation dlg;
        EditorExchange ex = modifyExchange(u"논어"_s, u"학이시습지"_s);
        ex.mode = mode;
        ex.continuousInput = continuousInput;
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        QCOMPARE(dlg.windowTitle(), title);
        QCOMPARE(confirmButton(dlg)->text(), confirmCaption);

        // The captions follow the record at every opening.
        dlg.btnCancelClick();
        // Both inputs are flipped at once, so from any row the title and the button caption must
        // both differ from the first opening.
        ex.mode = mode == 1 ? 2 : 1;
        ex.continuousInput = !continuousInput;
        QVERIFY(open(dlg));
        QVERIFY(dlg.windowTitle() != title);
        QVERIFY(confirmButton(dlg)->text() != confirmCaption);
    }

    // A mode other than 1 or 2 makes an opening keep whatever the previous one showed. The first
    // opening therefore has to be a valid one, and the second record differs in source, citation
    // and continuous input to show that none of them is taken over.
    void otherModeChangesNeitherCaptionsNorTexts() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = modifyExchange(u"논어"_s, u"학이시습지"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        dlg.btnCancelClick();
        ex = modifyExchange(u"맹자"_s, u"다른 글"_s);
        ex.mode = 3;
        ex.continuousInput = true;
        QVERIFY(open(dlg));
        QCOMPARE(dlg.windowTitle(), u"인용 카드 수정"_s);
        QCOMPARE(confirmButton(dlg)->text(), u"수정 (F4)"_s);
        QCOMPARE(source(dlg)->text(), u"논어"_s);
        QCOMPARE(memo(dlg)->text(), u"학이시습지"_s);
    }

    // When adding, the record's citation is ignored and the quotation starts empty; the focus goes
    // to the source if that is blank, otherwise to the quotation. When modifying, both texts are
    // shown and the focus goes to the quotation even if the source is blank.
    void openingTextsAndFocus_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("citation");
        QTest::addColumn<QString>("memoText");
        QTest::addColumn<QString>("focus");
        QTest::newRow("add, no source") << 1 << QString() << u"무시됨"_s << QString() << u"edSource"_s;
        QTest::newRow("add, blank source") << 1 << u"  \t "_s << QString() << QString() << u"edSource"_s;
        QTest::newRow("add, source") << 1 << u" 논어"_s << u"무시됨"_s << QString() << u"memoCitation"_s;
        QTest::newRow("modify") << 2 << u"논어"_s << u"학이시습지\n불역열호"_s << u"학이시습지\n불역열호"_s
                                << u"memoCitation"_s;
        QTest::newRow("modify, blank source") << 2 << u" "_s << u"글"_s << u"글"_s << u"memoCitation"_s;
    }
    void openingTextsAndFocus() {
        QFETCH(int, mode);
        QFETCH(QString, src);
        QFETCH(QString, citation);
        QFETCH(QString, memoText);
        QFETCH(QString, focus);
        TfrmAddModifyCitation dlg;
        EditorExchange ex;
        // The record is still empty when its address is handed over and is filled afterwards,
        // which works because the dialog reads it at opening.
        dlg.setExchange(&ex);
        // Leftovers of an earlier opening must not survive.
        ex = modifyExchange(u"이전 출처"_s, u"이전 인용"_s);
        QVERIFY(open(dlg));
        // Leaves the focus on a third control before closing, so the focus seen after the next
        // opening must have been set by that opening.
        child<QCheckBox>(dlg, u"ckbBold"_s)->setFocus();
        dlg.btnCancelClick();

        ex = modifyExchange(src, citation);
        ex.mode = mode;
        QVERIFY(open(dlg));
        QCOMPARE(source(dlg)->text(), src);
        QCOMPARE(memo(dlg)->text(), memoText);
        // The first check reads the focus remembered by the dialog, the second the control that
        // really receives keys; they can differ while the window is not active.
        QCOMPARE(dlg.focusWidget()->objectName(), focus);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void confirmTrimsBothFields() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = modifyExchange(u"논어"_s, u"학이"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        // Only U+0000..U+0020 go; the no-break and ideographic spaces and inner breaks stay.
        source(dlg)->setText(u" \t공자 \u00A0 "_s);
        // The leading break and two ordinary spaces go, and trimming stops at the ideographic
        // space. At the end it removes the space, the break, the other space and the tab, and
        // stops at the no-break space.
        memo(dlg)->setPlainText(u"\n  \u3000첫 줄 \n\n둘째  줄\u00A0\t \n "_s);
        QTest::mouseClick(confirmButton(dlg), Qt::LeftButton);
        QVERIFY(ex.saved);
        QCOMPARE(ex.card.source, u"공자 \u00A0"_s);
        QCOMPARE(ex.card.citation, u"\u3000첫 줄 \n\n둘째  줄\u00A0"_s);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // While adding, a text is trimmed even if nobody touched it: three spaces are shown as they
    // came, yet an empty string is written back. An empty source and quotation do not stop the
    // confirmation either. The rule that an untouched text is returned as it was is checked
    // further down with cards being modified.
    void blankSourceConfirmsEmpty() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"   "_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        QCOMPARE(source(dlg)->text(), u"   "_s);
        QCOMPARE(dlg.focusWidget(), source(dlg));
        QTest::keyClick(source(dlg), Qt::Key_F4);
        QVERIFY(ex.saved);
        QCOMPARE(ex.card.source, QString());
        QCOMPARE(ex.card.citation, QString());
    }

    void cancelKeepsRecord_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << u"button"_s;
        QTest::newRow("Esc in memoCitation") << u"escMemo"_s;
        QTest::newRow("Esc in edSource") << u"escSource"_s;
        QTest::newRow("Shift+Esc on ckbBold") << u"escBold"_s;
        QTest::newRow("window manager reject") << u"reject"_s;
        QTest::newRow("window manager close") << u"close"_s;
    }
    void cancelKeepsRecord() {
        QFETCH(QString, how);
        TfrmAddModifyCitation dlg;
        EditorExchange ex = modifyExchange(u"논어"_s, u"학이시습지"_s);
        // Set beforehand, so the later check proves that the flag was cleared and not merely left
        // at its default.
        ex.saved = true;
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        source(dlg)->setText(u"바뀐 출처"_s);
        memo(dlg)->setPlainText(u"바뀐 인용"_s);
        // Both fields were changed above, so each way out has a change it could wrongly write
        // back. The last branch serves the "close" row.
        if (how == u"button")
            QTest::mouseClick(child<QPushButton>(dlg, u"btnCancel"_s), Qt::LeftButton);
        else if (how == u"escMemo")
            QTest::keyClick(memo(dlg), Qt::Key_Escape);
        else if (how == u"escSource")
            QTest::keyClick(source(dlg), Qt::Key_Escape);
        else if (how == u"escBold")
            QTest::keyClick(child<QCheckBox>(dlg, u"ckbBold"_s), Qt::Key_Escape, Qt::ShiftModifier);
        else if (how == u"reject")
            dlg.reject();
        else
            dlg.close();
        QVERIFY(!dlg.isVisible());
        QVERIFY(!ex.saved);
        QCOMPARE(ex.card.source, u"논어"_s);
        QCOMPARE(ex.card.citation, u"학이시습지"_s);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // The key is sent to one control at a time, with and without modifiers, and the dialog must
    // take it before the control does. The paste type list matters most here, as a QComboBox opens
    // its list on F4 by itself. The Alt row expects a confirmation and not a close that discards
    // the texts.
    void f4ConfirmsFromAnyControl_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("memo") << u"memoCitation"_s << Qt::KeyboardModifiers();
        QTest::newRow("memo, Ctrl") << u"memoCitation"_s << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("memo, Alt") << u"memoCitation"_s << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("memo, Ctrl+Shift")
            << u"memoCitation"_s << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("source") << u"edSource"_s << Qt::KeyboardModifiers();
        QTest::newRow("source, Shift") << u"edSource"_s << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("paste type list") << u"cbPasteType"_s << Qt::KeyboardModifiers();
        QTest::newRow("cancel button") << u"btnCancel"_s << Qt::KeyboardModifiers();
    }
    void f4ConfirmsFromAnyControl() {
        QFETCH(QString, control);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어 "_s);
        // Adding with a trailing space in the source, and later one in the quotation, shows that
        // F4 takes the same trimming path as the button.
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        memo(dlg)->setPlainText(u"학이시습지 \n"_s);
        QWidget* target = child<QWidget>(dlg, control);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F4, modifiers);
        QVERIFY(ex.saved);
        QCOMPARE(ex.card.source, u"논어"_s);
        QCOMPARE(ex.card.citation, u"학이시습지"_s);
        QVERIFY(!dlg.isVisible());
    }

    void enterInSourceMovesToQuotation() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(QString());
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        QCOMPARE(QApplication::focusWidget(), source(dlg));
        QTest::keyClicks(source(dlg), u"Analects"_s);
        // In a QDialog, Return in a line edit would normally press the default button. Here it
        // must move the focus only, so the dialog is still open and nothing is saved.
        QTest::keyClick(source(dlg), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), memo(dlg));
        QVERIFY(dlg.isVisible());
        QVERIFY(!ex.saved);
        QCOMPARE(source(dlg)->text(), u"Analects"_s);
    }

    // The variants matter because a text edit treats them differently: Shift+Return, for instance,
    // usually inserts a line separator inside the same paragraph, which a count of blocks would
    // not notice.
    void enterInQuotationDoesNothing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    void enterInQuotationDoesNothing() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        QCOMPARE(QApplication::focusWidget(), memo(dlg));
        QTest::keyClicks(memo(dlg), u"ab"_s);
        QTest::keyClick(memo(dlg), Qt::Key(key), modifiers);
        // Typed after the key, so a break of any kind would show up between "ab" and "c" in the
        // text.
        QTest::keyClicks(memo(dlg), u"c"_s);
        QCOMPARE(memo(dlg)->text(), u"abc"_s);
        QCOMPARE(memo(dlg)->blockCount(), 1);
        QVERIFY(dlg.isVisible());
        QVERIFY(!ex.saved);
        QCOMPARE(QApplication::focusWidget(), memo(dlg));
    }

    void sourceTypingLimit() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(QString());
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        // Of the 70 characters typed, the last 10 are refused at the limit of 60.
        QTest::keyClicks(source(dlg), QString(70, u'a'));
        QCOMPARE(source(dlg)->text(), QString(60, u'a'));

        // A longer source handed over is shown and returned whole, not cut to the typing limit.
        dlg.btnCancelClick();
        const QString longSource = QString(65, u'가');
        ex = modifyExchange(longSource, u"인용"_s);
        QVERIFY(open(dlg));
        QCOMPARE(source(dlg)->text(), longSource);
        // 65 characters are above the typing limit, yet all of them come back, since the limit
        // applies to typing and not to text set by the dialog.
        dlg.btnAddModifyClick();
        QCOMPARE(ex.card.source, longSource);
    }

    void quotationTypingLimit() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        CitationEdit* box = memo(dlg);
        // Text set by the program is not limited; 2046 characters leave room for two more below
        // the limit of 2048.
        box->setPlainText(QString(2046, u'x'));
        box->moveCursor(QTextCursor::End);
        // "a" and "b" fill the room and "c" is refused.
        QTest::keyClicks(box, u"abc"_s);
        QCOMPARE(box->textLength(), 2048);
        QVERIFY(box->text().endsWith(u"xab"_s));

        // Replacing a selection frees its room.
        box->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
        // The "b" is selected, so "d" takes its place and the length is 2048 again; "e" finds no
        // room.
        QTest::keyClicks(box, u"de"_s);
        QVERIFY(box->text().endsWith(u"xad"_s));
        QCOMPARE(box->textLength(), 2048);

        // Pasting fills only the room that is left.
        box->moveCursor(QTextCursor::Start);
        box->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
        box->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
        QApplication::clipboard()->setText(u"PQRS"_s);
        // Two selected characters are freed, so of "PQRS" the first two are pasted and the length
        // stays at 2048.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(box->text().startsWith(u"PQx"_s));
        QCOMPARE(box->textLength(), 2048);

        // Input-method text (Hangul) is cut the same way.
        box->moveCursor(QTextCursor::End);
        box->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
        // Input methods deliver finished text in a commit event and not as key presses, so this
        // path needs its own limit. One selected character is replaced, so one of the three
        // syllables fits.
        QInputMethodEvent compose(QString(), {});
        compose.setCommitString(u"가나다"_s);
        QApplication::sendEvent(box, &compose);
        QVERIFY(box->text().endsWith(u"xa가"_s));
        QCOMPARE(box->textLength(), 2048);

        // The program's own insertion is not cut.
        dlg.InsertAtCursor(u"다음 구절"_s);
        // "다음 구절" counts five characters including its space, and confirming returns the full
        // 2053.
        QCOMPARE(box->textLength(), 2048 + 5);
        QVERIFY(box->text().endsWith(u"가다음 구절"_s));
        dlg.btnAddModifyClick();
        QCOMPARE(ex.card.citation.size(), 2048 + 5);
    }

    void openedCardSavedUnchangedIsStoredByteForByte_data() {
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("citation");
        // As the importers store them: a Kindle title with its subtitle and authors, a long highlight.
        const QString title = u"긴 제목: 부제가 붙은 책 (저자 하나, 저자 둘) "_qs + QString(59, u'a');
        // 3999 characters are well above the quotation's typing limit of 2048, and the title is
        // above the source's 60.
        QTest::newRow("longer than the limits") << title << QString(3999, u'인');
        QTest::newRow("CR LF line breaks") << u"출처"_qs << u"첫 줄\r\n둘째 줄\r셋째 줄"_qs;
        QTest::newRow("spaces and breaks around")
            << u" 출처\t"_qs << u"\r\n  "_qs + QString(3990, u'인') + u" \r\n"_qs;
    }
    // A card the user only opened is stored as it was, however the boxes show it.
    void openedCardSavedUnchangedIsStoredByteForByte() {
        QFETCH(QString, src);
        QFETCH(QString, citation);
        TfrmAddModifyCitation dlg;
        EditorExchange ex = modifyExchange(src, citation);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        QCOMPARE(source(dlg)->text(), src);
        // The box holds "\r\n" as one line break, so it is one character shorter for each pair,
        // while a lone "\r" still counts as one. What the box holds can thus differ from the
        // record, and the dialog must return the record's own text when the user has changed
        // nothing.
        QCOMPARE(memo(dlg)->textLength(), citation.size() - citation.count(u"\r\n"_qs));
        QTest::keyClick(memo(dlg), Qt::Key_F4);
        QVERIFY(ex.saved);
        QCOMPARE(ex.card.source, src);
        QCOMPARE(ex.card.citation, citation);

        // Changed, a text is trimmed as ever; the other one stays as it was.
        ex = modifyExchange(src, citation);
        // The same dialog is opened again with the original texts, because the first confirmation
        // has already written to the record.
        QVERIFY(open(dlg));
        source(dlg)->end(false);
        QTest::keyClick(source(dlg), Qt::Key_Backspace);
        QTest::keyClick(memo(dlg), Qt::Key_F4);
        // In the third row " 출처\t" loses its tab to Backspace and its leading space to trimming,
        // giving "출처". The quotation was not touched and keeps its outer spaces and breaks, so the
        // two fields are judged separately.
        QCOMPARE(ex.card.source, TrimControl(src.chopped(1)));
        QCOMPARE(ex.card.citation, citation);
    }

    // Over the limit, typing cannot make a text longer but never cuts it; deleting, and replacing a
    // selection by no more than it held, go on as ever.
    void typingNeverCutsALongSource() {
        TfrmAddModifyCitation dlg;
        // The title has 29 + 59 = 88 characters, 28 more than typing may reach.
        const QString title = u"긴 제목: 부제가 붙은 책 (저자 하나, 저자 둘) "_qs + QString(59, u'a');
        EditorExchange ex = modifyExchange(title, u"인용"_qs);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        QLineEdit* line = source(dlg);
        line->setFocus();
        line->end(false);
        QTest::keyClicks(line, u"xy"_qs);
        QCOMPARE(line->text(), title);
        // Deleting works above the limit: 88 becomes 87. That does not make room, as 87 is still
        // more than 60.
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(line->text(), title.chopped(1));
        // Still over the limit: what was deleted cannot be typed back.
        QTest::keyClicks(line, u"z"_qs);
        QCOMPARE(line->text(), title.chopped(1));
        // Undo gives it back, and typing is as limited as before.
        QTest::keyClick(line, Qt::Key_Left);
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClick(line, Qt::Key_Left);
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(line->text().size(), title.size() - 3);
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(line->text().size(), title.size() - 2);
        // Undo raised the length without typing, so the dialog must take 86 as the new upper bound
        // and not allow a return to 88.
        QTest::keyClicks(line, u"qq"_qs);
        QCOMPARE(line->text().size(), title.size() - 2);
        // So does the undo of the edit's context menu.
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                    line->mapToGlobal(QPoint(4, 4)));
        // The menu appears as a child of the line edit and does not block, so the test can look it
        // up after sendEvent returns.
        QApplication::sendEvent(line, &menuEvent);
        QMenu* menu = line->findChild<QMenu*>();
        QVERIFY(menu);
        QAction* undo = menu->actions().first();
        // Guards the assumption that the first entry is undo; triggering another one would make
        // the length check below meaningless.
        QVERIFY(undo->text().startsWith(u"&Undo"_s));
        undo->trigger();
        menu->close();
        QCOMPARE(line->text(), title.chopped(1));
        QTest::keyClicks(line, u"qq"_qs);
        QCOMPARE(line->text(), title.chopped(1));
        line->end(false);
        // The first key replaces the selection; the text is then over the limit and shorter than before.
        line->home(false);
        // Three characters are selected out of 87. "A" replaces them, leaving 85; "B" would make
        // the text longer than that and is refused.
        line->cursorForward(true, 3);
        QTest::keyClicks(line, u"AB"_qs);
        QCOMPARE(line->text(), u"A"_qs + title.mid(3).chopped(1));
        // Below the limit the usual limit holds.
        line->selectAll();
        // The first "c" replaces the whole selection and leaves one character. From there the
        // ordinary limit applies, so the text stops at 60 and the last 10 keys are lost.
        QTest::keyClicks(line, QString(70, u'c'));
        QCOMPARE(line->text(), QString(60, u'c'));
        QTest::keyClick(line, Qt::Key_F4);
        QCOMPARE(ex.card.source, QString(60, u'c'));
    }

    // Repeats the rule for the quotation box, which is a different widget with its own limit, and
    // adds pasting. The quotation starts at 3999 characters against a limit of 2048, so the text
    // stays above the limit throughout.
    void typingNeverCutsALongQuotation() {
        TfrmAddModifyCitation dlg;
        const QString citation = QString(3999, u'인');
        EditorExchange ex = modifyExchange(u"출처"_qs, citation);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        CitationEdit* box = memo(dlg);
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, u"xy"_qs);
        QCOMPARE(box->text(), citation);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), citation.chopped(1));
        QTest::keyClicks(box, u"z"_qs);
        QCOMPARE(box->text(), citation.chopped(1));
        box->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
        box->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
        // Two of the 3998 remaining characters are selected, so one "z" leaves 3997, which is
        // shorter than before and therefore allowed.
        QTest::keyClicks(box, u"z"_qs);
        QCOMPARE(box->text(), citation.chopped(3) + u'z');
        // A paste fills no more than the selection it replaces.
        box->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
        QApplication::clipboard()->setText(u"PQRS"_qs);
        // The "z" is selected, so exactly one character of the clipboard text is taken.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), citation.chopped(3) + u'P');
        QTest::keyClick(box, Qt::Key_F4);
        QCOMPARE(ex.card.citation, citation.chopped(3) + u'P');
    }

    void symbolButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("inserted");
        const QStringList names = {
            u"sbtnSpace"_s,     u"SpeedButton2"_s,  u"SpeedButton3"_s,  u"SpeedButton17"_s,
            u"SpeedButton18"_s, u"SpeedButton4"_s,  u"SpeedButton5"_s,  u"SpeedButton6"_s,
            u"SpeedButton7"_s,  u"SpeedButton8"_s,  u"SpeedButton9"_s,  u"SpeedButton10"_s,
            u"SpeedButton11"_s, u"SpeedButton12"_s, u"SpeedButton13"_s, u"SpeedButton14"_s,
            u"SpeedButton15"_s, u"SpeedButton16"_s, u"SpeedButton1"_s,  u"SpeedButton19"_s};
        // Pairs with the names by position: the first button gives the space, the fourth,
        // SpeedButton17, gives "!". There are twenty of each, and a name added to the list needs
        // its character at the same place here.
        const QString texts = u" .,!?:;()[]{}+-*/@#\u00B7"_s;
        for (qsizetype i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names.at(i))) << names.at(i) << QString(texts.at(i));
    }
    void symbolButtons() {
        QFETCH(QString, button);
        QFETCH(QString, inserted);
        TfrmAddModifyCitation dlg;
        EditorExchange ex = modifyExchange(u"논어"_s, u"학이시습지"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        // The focus is put in the source field on purpose: the symbol must still go to the
        // quotation, and the focus must still be in the source afterwards.
        source(dlg)->setFocus();
        QTextCursor cursor = memo(dlg)->textCursor();
        cursor.setPosition(1);
        // Selects positions 1 to 3, the two syllables after the first. The symbol replaces them,
        // so the text becomes the first syllable, the symbol and the last two, with the cursor at
        // 2.
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        memo(dlg)->setTextCursor(cursor);

        auto* symbol = child<QToolButton>(dlg, button);
        QCOMPARE(symbol->text(), inserted);
        // A button that took the focus on a click would pull the user out of the field being typed
        // in.
        QCOMPARE(symbol->focusPolicy(), Qt::NoFocus);
        QCOMPARE(symbol->font().bold(), button != u"sbtnSpace");
        QTest::mouseClick(symbol, Qt::LeftButton);

        QCOMPARE(memo(dlg)->text(), u"학"_s + inserted + u"습지"_s);
        QCOMPARE(memo(dlg)->textCursor().position(), 2);
        QVERIFY(!memo(dlg)->textCursor().hasSelection());
        QCOMPARE(QApplication::focusWidget(), source(dlg));
    }

    void insertAtCursorWhileInactive() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = modifyExchange(u"논어"_s, u"처음 끝"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        QTextCursor cursor = memo(dlg)->textCursor();
        cursor.setPosition(3);
        memo(dlg)->setTextCursor(cursor);

        // A second window takes the activation, as when another program is in front while text
        // arrives. The insertion has to work without the focus and must not bring the dialog
        // forward.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!dlg.isActiveWindow());
        dlg.InsertAtCursor(u"중간 "_s);
        QCOMPARE(memo(dlg)->text(), u"처음 중간 끝"_s);
        // The cursor was at 3 and three characters went in, so it stands behind them at 6 and the
        // next insertion continues there.
        QCOMPARE(memo(dlg)->textCursor().position(), 6);
        QVERIFY(other.isActiveWindow());
        // Line breaks arrive as one "\n" each.
        dlg.InsertAtCursor(u"\r\n"_s);
        QCOMPARE(memo(dlg)->text(), u"처음 중간 \n끝"_s);
    }

    void fontSizeArrows() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        ex.editFontSize = 12;
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        auto* arrows = child<UpDownArrows>(dlg, u"UpDownFontsize"_s);
        auto* shown = child<QLineEdit>(dlg, u"edFontsize"_s);
        QCOMPARE(shown->text(), u"12"_s);
        QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        QCOMPARE(shown->text(), u"13"_s);
        QCOMPARE(memo(dlg)->font().pointSize(), 13);
        // The arrows change the quotation's font alone; the source keeps the application's size.
        QCOMPARE(source(dlg)->font().pointSize(), QApplication::font().pointSize());

        // From 13, seventy steps would lead to 83; the value stops at 68.
        for (int i = 0; i < 70; ++i)
            QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        QCOMPARE(shown->text(), u"68"_s);
        QCOMPARE(memo(dlg)->font().pointSize(), 68);
        // The arrow keys in the number box step it too.
        for (int i = 0; i < 70; ++i)
            QTest::keyClick(shown, Qt::Key_Down);
        // From 68, seventy steps down would go below zero; the value stops at 9, and one step up
        // then gives 10, so the surplus steps were not counted.
        QCOMPARE(shown->text(), u"9"_s);
        QCOMPARE(memo(dlg)->font().pointSize(), 9);
        QTest::keyClick(shown, Qt::Key_Up);
        QCOMPARE(memo(dlg)->font().pointSize(), 10);
    }

    // The check box decides the whole style of the quotation: switching it sets the weight and
    // clears italic and underline. It also outlasts a closing and is laid over the font that the
    // record brings at the next opening.
    void boldRule() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        QFont styled = memo(dlg)->font();
        // Italic and underline are set directly on the box, so the click has something to clear.
        styled.setItalic(true);
        styled.setUnderline(true);
        memo(dlg)->setFont(styled);

        auto* bold = child<QCheckBox>(dlg, u"ckbBold"_s);
        QTest::mouseClick(bold, Qt::LeftButton);
        QVERIFY(bold->isChecked());
        QCOMPARE(memo(dlg)->font().weight(), QFont::Bold);
        QVERIFY(!memo(dlg)->font().italic());
        QVERIFY(!memo(dlg)->font().underline());
        QVERIFY(!source(dlg)->font().bold());

        // The box is kept and applied again at the next opening, over the record's font.
        dlg.btnCancelClick();
        // The new size shows that the font is rebuilt from the record at this opening, while the
        // weight still comes from the check box.
        ex.editFontSize = 20;
        QVERIFY(open(dlg));
        QVERIFY(bold->isChecked());
        QCOMPARE(memo(dlg)->font().weight(), QFont::Bold);
        QCOMPARE(memo(dlg)->font().pointSize(), 20);

        QTest::mouseClick(bold, Qt::LeftButton);
        QCOMPARE(memo(dlg)->font().weight(), QFont::Normal);
    }

    // Name and size fall back separately: an empty name gives the application's family and a size
    // of 0 gives 12. A record with just one of them keeps the one it has.
    void openingFont_data() {
        QTest::addColumn<QString>("fontName");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        const QString desktop = QApplication::font().family();
        QTest::newRow("from record") << u"DejaVu Serif"_s << 15 << u"DejaVu Serif"_s << 15;
        QTest::newRow("never saved") << QString() << 0 << desktop << 12;
        QTest::newRow("no face") << QString() << 10 << desktop << 10;
        QTest::newRow("no size") << u"DejaVu Serif"_s << 0 << u"DejaVu Serif"_s << 12;
    }
    void openingFont() {
        QFETCH(QString, fontName);
        QFETCH(int, fontSize);
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        TfrmAddModifyCitation dlg;
        EditorExchange ex = modifyExchange(u"논어"_s, u"학이"_s);
        dlg.setExchange(&ex);
        // Something else first, so the values must come from this opening.
        ex.editFontName = u"Nimbus Sans"_s;
        // A first opening with another font makes sure the expected values cannot be left over
        // from the constructor.
        ex.editFontSize = 30;
        QVERIFY(open(dlg));
        dlg.btnCancelClick();

        ex.editFontName = fontName;
        ex.editFontSize = fontSize;
        QVERIFY(open(dlg));
        // QFont::family() returns the family that was asked for and not the one matched, so the
        // check does not depend on which fonts are installed.
        QCOMPARE(memo(dlg)->font().family(), family);
        QCOMPARE(memo(dlg)->font().pointSize(), pointSize);
        // The size box keeps its own number.
        QCOMPARE(child<QLineEdit>(dlg, u"edFontsize"_s)->text(), u"12"_s);
    }

    // After the choice the bold box is checked just when the chosen font is bold and not italic,
    // whatever it was before. Bold italic therefore ends as plain text, and the italic is dropped
    // in every row.
    void fontButton_data() {
        QTest::addColumn<bool>("boldBefore");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("boldAfter");
        QTest::newRow("bold italic over bold") << true << int(QFont::Bold) << true << false;
        QTest::newRow("bold italic over plain") << false << int(QFont::Bold) << true << false;
        QTest::newRow("bold over plain") << false << int(QFont::Bold) << false << true;
        QTest::newRow("regular over bold") << true << int(QFont::Normal) << false << false;
        QTest::newRow("italic over plain") << false << int(QFont::Normal) << true << false;
    }
    void fontButton() {
        QFETCH(bool, boldBefore);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(bool, boldAfter);
        const QString family = familyWithBoldItalic();
        if (family.isEmpty())
            QSKIP("no scalable font with bold and italic styles installed");
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        ex.editFontName = u"Nimbus Sans"_s;
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        auto* bold = child<QCheckBox>(dlg, u"ckbBold"_s);
        bold->setChecked(boldBefore);

        // Name the dialog's own style so it cannot fall back to another one.
        QFont asked(family, 20, weight, italic);
        // Looks for the family's own style name with the wanted weight and slant, passing over
        // condensed ones. If none matches, the font is asked for by weight and slant alone.
        for (const QString& style : QFontDatabase::styles(family)) {
            if (QFontDatabase::weight(family, style) == weight &&
                QFontDatabase::italic(family, style) == italic && !style.contains(u"Condensed"_s)) {
                asked.setStyleName(style);
                break;
            }
        }
        QFont chosen;
        QVERIFY(answerFontDialog(dlg, [&](QFontDialog* fontDialog) {
            fontDialog->setCurrentFont(asked);
            // Read back from the dialog before accepting, because the dialog may settle on another
            // font than the one asked for. The checks on family and slant that follow would catch
            // that.
            chosen = fontDialog->currentFont();
            fontDialog->accept();
        }));
        QCOMPARE(chosen.family(), family);
        QCOMPARE(chosen.italic(), italic);
        QCOMPARE(bold->isChecked(), boldAfter);
        const QFont result = memo(dlg)->font();
        QCOMPARE(result.family(), family);
        // The quotation follows the dialog to 20 points, while the number in the size box stays at
        // 12; the two are not tied together here.
        QCOMPARE(result.pointSize(), 20);
        QCOMPARE(result.bold(), boldAfter);
        QVERIFY(!result.italic());
        QVERIFY(!result.underline());
        QCOMPARE(child<QLineEdit>(dlg, u"edFontsize"_s)->text(), u"12"_s);

        // The font dialog opens again with the font chosen last, not the quotation's.
        QFont reopened;
        // The quotation itself is no longer italic, so an italic font in the reopened dialog can
        // only come from a separately remembered choice.
        QVERIFY(answerFontDialog(dlg, [&](QFontDialog* fontDialog) {
            reopened = fontDialog->currentFont();
            fontDialog->reject();
        }));
        QCOMPARE(reopened.family(), family);
        QCOMPARE(reopened.italic(), italic);
        QCOMPARE(reopened.pointSize(), 20);
        // Cancel changes nothing.
        QCOMPARE(memo(dlg)->font(), result);
        QCOMPARE(bold->isChecked(), boldAfter);
    }

    // Neither strike-out nor underline may be offered, as the quotation's font does not keep them.
    void fontDialogOffersNoEffects() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        // Starts at -1, so a count of 0 can come from the callback alone.
        int visibleEffects = -1;
        QVERIFY(answerFontDialog(dlg, [&](QFontDialog* fontDialog) {
            visibleEffects = 0;
            // isVisibleTo also takes hidden parents between the box and the dialog into account,
            // so boxes inside a hidden group count as hidden.
            for (QCheckBox* box : fontDialog->findChildren<QCheckBox*>())
                visibleEffects += box->isVisibleTo(fontDialog) ? 1 : 0;
            fontDialog->reject();
        }));
        QCOMPARE(visibleEffects, 0);
    }

    void colourSwatches_data() {
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("SpeedButton21") << u"SpeedButton21"_s << QColor(0x0F, 0x64, 0xAA);
        QTest::newRow("SpeedButton22") << u"SpeedButton22"_s << QColor(0x00, 0x00, 0xFF);
        QTest::newRow("SpeedButton20") << u"SpeedButton20"_s << QColor(0x00, 0x00, 0x00);
    }
    void colourSwatches() {
        QFETCH(QString, swatch);
        QFETCH(QColor, colour);
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        // Start from a colour none of the swatches gives.
        const QColor before(0x12, 0x34, 0x56);
        // Both pointers are cast to QWidget* because the list in the loop needs a single element
        // type. The start colour makes sure that even the black swatch causes a visible change.
        for (QWidget* box : {static_cast<QWidget*>(source(dlg)), static_cast<QWidget*>(memo(dlg))}) {
            QPalette palette = box->palette();
            palette.setColor(QPalette::Text, before);
            box->setPalette(palette);
        }
        auto* button = child<QToolButton>(dlg, swatch);
        QCOMPARE(button->text(), u"\u2588"_s);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(button, Qt::LeftButton);
        for (QWidget* box : {static_cast<QWidget*>(source(dlg)), static_cast<QWidget*>(memo(dlg))}) {
            // Active and inactive are checked separately, since a colour set for one group alone
            // would change as soon as another window came to the front.
            QCOMPARE(box->palette().color(QPalette::Active, QPalette::Text), colour);
            QCOMPARE(box->palette().color(QPalette::Inactive, QPalette::Text), colour);
        }
    }

    // Under a dark theme the two boxes stay readable whatever swatch is chosen, also when the theme
    // turns dark after the choice; back under the light theme the swatches give their own colours.
    void coloursReadUnderDarkPalette() {
        const QPalette light = QApplication::palette();
        QPalette dark;
        // Sets the two colour groups that readable() looks at later; the disabled group keeps its
        // defaults.
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            dark.setColor(group, QPalette::Window, QColor(0x35, 0x35, 0x35));
            dark.setColor(group, QPalette::WindowText, QColor(0xEE, 0xEE, 0xEC));
            dark.setColor(group, QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
            dark.setColor(group, QPalette::Text, QColor(0xEE, 0xEE, 0xEC));
            dark.setColor(group, QPalette::Button, QColor(0x35, 0x35, 0x35));
            dark.setColor(group, QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEC));
        }
        // A failing QVERIFY or QCOMPARE returns from the function at once. The destructor puts the
        // light palette back on that path too, so later tests do not run under the dark one.
        struct Restore {
            QPalette palette;
            ~Restore() { QApplication::setPalette(palette); }
        } restore{light};

        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        // Compares text and background in both boxes and both colour groups, and fails as soon as
        // one pair is below the minimum contrast.
        const auto readable = [&dlg] {
            for (QWidget* box : {static_cast<QWidget*>(source(dlg)), static_cast<QWidget*>(memo(dlg))}) {
                const QPalette p = box->palette();
                for (auto group : {QPalette::Active, QPalette::Inactive}) {
                    if (ContrastRatio(p.color(group, QPalette::Text), p.color(group, QPalette::Base)) <
                        MinimumContrast)
                        return false;
                }
            }
            return true;
        };
        // Black chosen under the light theme, then the theme turns dark.
        QTest::mouseClick(child<QToolButton>(dlg, u"SpeedButton20"_s), Qt::LeftButton);
        QCOMPARE(memo(dlg)->palette().color(QPalette::Text), QColor(Qt::black));
        QApplication::setPalette(dark);
        QCoreApplication::processEvents(); // the widgets take the new palette from a posted event
        // Confirms that the dark background has reached the box; otherwise the contrast would be
        // measured against the light one and pass without testing anything.
        QCOMPARE(memo(dlg)->palette().color(QPalette::Base), dark.color(QPalette::Base));
        QVERIFY(readable());
        for (const char16_t* swatch : {u"SpeedButton21", u"SpeedButton22", u"SpeedButton20"}) {
            auto* button = child<QToolButton>(dlg, QString::fromUtf16(swatch));
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY2(readable(), qPrintable(QString::fromUtf16(swatch)));
            // The swatch shows the colour it gives.
            QCOMPARE(button->palette().color(QPalette::ButtonText),
                     memo(dlg)->palette().color(QPalette::Text));
        }
        // The loop ended with SpeedButton20, the black one. On the dark background black is
        // replaced by the theme's own text colour.
        QCOMPARE(memo(dlg)->palette().color(QPalette::Text), dark.color(QPalette::Text));

        QApplication::setPalette(light);
        QCoreApplication::processEvents();
        QTest::mouseClick(child<QToolButton>(dlg, u"SpeedButton22"_s), Qt::LeftButton);
        QCOMPARE(memo(dlg)->palette().color(QPalette::Text), QColor(0x00, 0x00, 0xFF));
        // This swatch was not clicked after the change, so its caption shows that the swatches are
        // recoloured by the theme change itself.
        QCOMPARE(child<QToolButton>(dlg, u"SpeedButton21"_s)->palette().color(QPalette::ButtonText),
                 QColor(0x0F, 0x64, 0xAA));
    }

    void hatchedShapeMakesTranslucent() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        auto* shape = child<HatchedShape>(dlg, u"shpTransparency"_s);
        QCOMPARE(dlg.windowOpacity(), 1.0);
        const QPointF inside(5, 5);
        // The event is built by hand and needs the same point in the shape's, the dialog's and the
        // screen's coordinates. The real mouse pointer does not have to move.
        QEnterEvent enter(inside, shape->mapTo(&dlg, inside), shape->mapToGlobal(inside));
        QApplication::sendEvent(shape, &enter);
        // Opacity 50 of 255 is about 0.196, and half a step of 1/255 is allowed for rounding.
        QVERIFY(qAbs(dlg.windowOpacity() - 50.0 / 255.0) < 0.5 / 255.0);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(shape, &leave);
        QCOMPARE(dlg.windowOpacity(), 1.0);

        // Closed by key while translucent: the next opening is opaque again.
        QApplication::sendEvent(shape, &enter);
        QVERIFY(dlg.windowOpacity() < 1.0);
        // The dialog closes without a Leave event having been sent, so the opaque state afterwards
        // cannot come from the shape's leave handling.
        QTest::keyClick(memo(dlg), Qt::Key_F4);
        QVERIFY(open(dlg));
        QCOMPARE(dlg.windowOpacity(), 1.0);
    }

    // Changes the controls away from their starting values, confirms, and opens again with a
    // different record. Controls the record says nothing about must keep their state; the texts
    // and the quotation's face and size come from the record.
    void stateKeptBetweenOpenings() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        dlg.setExchange(&ex);
        QVERIFY(open(dlg));
        auto* sites = child<QComboBox>(dlg, u"cbVoiceRecogSites"_s);
        sites->addItems({u"https://a.example/"_s, u"https://b.example/"_s});
        sites->setCurrentIndex(1);
        child<QCheckBox>(dlg, u"ckbPasteEvery"_s)->setChecked(true);
        // Three steps from the starting value of 2 give the 5 expected after the second opening,
        // in the box and in the arrows' own position.
        child<UpDownArrows>(dlg, u"UpDown1"_s)->stepBy(3);
        child<QComboBox>(dlg, u"cbPasteType"_s)->setCurrentIndex(1);
        child<QCheckBox>(dlg, u"ckbAddPointTail"_s)->setChecked(true);
        child<QCheckBox>(dlg, u"ckbAddSpaceTail"_s)->setChecked(true);
        child<QCheckBox>(dlg, u"ckbUseVoiceCommand"_s)->setChecked(true);
        child<QCheckBox>(dlg, u"ckbBold"_s)->setChecked(true);
        // Takes the size box from 12 to 15. At the next opening the box still says 15 while the
        // quotation is back at the record's 14, so the two differ from then on.
        child<UpDownArrows>(dlg, u"UpDownFontsize"_s)->stepBy(3);
        QTest::mouseClick(child<QToolButton>(dlg, u"SpeedButton21"_s), Qt::LeftButton);
        QTest::keyClick(memo(dlg), Qt::Key_F4);
        QVERIFY(ex.saved);

        ex = modifyExchange(u"맹자"_s, u"글"_s);
        QVERIFY(open(dlg));
        QCOMPARE(sites->currentIndex(), 1);
        QVERIFY(child<QCheckBox>(dlg, u"ckbPasteEvery"_s)->isChecked());
        QCOMPARE(child<QLineEdit>(dlg, u"edEverySeconds"_s)->text(), u"5"_s);
        QCOMPARE(child<UpDownArrows>(dlg, u"UpDown1"_s)->position(), 5);
        QCOMPARE(child<QComboBox>(dlg, u"cbPasteType"_s)->currentIndex(), 1);
        QVERIFY(child<QCheckBox>(dlg, u"ckbAddPointTail"_s)->isChecked());
        QVERIFY(child<QCheckBox>(dlg, u"ckbAddSpaceTail"_s)->isChecked());
        QVERIFY(child<QCheckBox>(dlg, u"ckbUseVoiceCommand"_s)->isChecked());
        QVERIFY(child<QCheckBox>(dlg, u"ckbBold"_s)->isChecked());
        QCOMPARE(child<QLineEdit>(dlg, u"edFontsize"_s)->text(), u"15"_s);
        // Face and size come from the record again; the colour stays.
        QCOMPARE(memo(dlg)->font().pointSize(), ex.editFontSize);
        QVERIFY(memo(dlg)->font().bold());
        QCOMPARE(memo(dlg)->palette().color(QPalette::Text), QColor(0x0F, 0x64, 0xAA));
        QCOMPARE(source(dlg)->palette().color(QPalette::Text), QColor(0x0F, 0x64, 0xAA));
    }

    // The dialog calls one hook to stop the paste timer and another to apply automatic pasting. An
    // opening calls stop first and apply last; a close by any of the tested ways calls stop once
    // more.
    void dictationHooks() {
        TfrmAddModifyCitation dlg;
        EditorExchange ex = addExchange(u"논어"_s);
        dlg.setExchange(&ex);
        QStringList calls;
        dlg.stopPasteTimerHook = [&] { calls << u"stop"_s; };
        dlg.applyAutoPasteHook = [&] {
            // The last opening step: captions and font are already in place.
            calls << u"apply:"_s + dlg.windowTitle() + u':' + QString::number(memo(dlg)->font().pointSize());
        };

        QVERIFY(open(dlg));
        QCOMPARE(calls, QStringList({u"stop"_s, u"apply:새 인용 카드:14"_s}));
        calls.clear();
        QTest::keyClick(memo(dlg), Qt::Key_F4);
        QCOMPARE(calls, QStringList({u"stop"_s}));

        calls.clear();
        QVERIFY(open(dlg));
        QTest::mouseClick(child<QPushButton>(dlg, u"btnCancel"_s), Qt::LeftButton);
        // Two of the three calls belong to the opening, so cancelling adds exactly one stop. A
        // second one would mean that two closing paths had both run.
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.last(), u"stop"_s);

        calls.clear();
        QVERIFY(open(dlg));
        QTest::keyClick(source(dlg), Qt::Key_Escape);
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.last(), u"stop"_s);

        calls.clear();
        QVERIFY(open(dlg));
        dlg.reject();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.last(), u"stop"_s);

        // Keys after closing do nothing.
        calls.clear();
        // The dialog is hidden now but can still be sent a key directly. No stop is recorded, so
        // F4 does not confirm a closed dialog.
        QTest::keyClick(memo(dlg), Qt::Key_F4);
        QVERIFY(calls.isEmpty());
    }

    // Walks Qt's focus chain from the first expected control and records fifteen names. The dialog
    // need not be shown, because the chain is set up during construction.
    void tabOrder() {
        TfrmAddModifyCitation dlg;
        const QStringList expected = {
            u"cbVoiceRecogSites"_s, u"ckbPasteEvery"_s,   u"edEverySeconds"_s,  u"UpDown1"_s,
            u"cbPasteType"_s,       u"ckbAddPointTail"_s, u"ckbAddSpaceTail"_s, u"ckbUseVoiceCommand"_s,
            u"edSource"_s,          u"memoCitation"_s,    u"ckbBold"_s,         u"btnAddModify"_s,
            u"btnCancel"_s,         u"edFontsize"_s,      u"UpDownFontsize"_s};
        QStringList order;
        QWidget* w = child<QWidget>(dlg, expected.first());
        for (int i = 0; i < expected.size(); ++i) {
            order << w->objectName();
            // Passes over widgets that Tab does not reach and over unnamed ones, such as inner
            // parts of compound controls, which also belong to the chain. The inner loop ends
            // because the chain is a ring that leads back to a named control.
            do {
                w = w->nextInFocusChain();
            } while (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty());
        }
        QCOMPARE(order, expected);
    }
};

QTEST_MAIN(TestCardEditor)
#include "test_cardeditor.moc"
