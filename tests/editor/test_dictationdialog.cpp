/*
 * Drives the citation editor through its own widgets and checks how phrases put on the clipboard
 * end up in the quotation, the saved card and the timer state. A test builds an Editor, opens the
 * dialog, usually switches automatic paste on, sets a phrase, and then calls the paste tick by
 * hand or lets the running timer do it. That order matters: switching automatic paste on, or
 * opening with it on, empties the clipboard, so a phrase set earlier is lost. Two fake clipboards
 * replace the system one where a test needs a desktop that refuses to be emptied or reports late.
 * The system clipboard is shared by the whole process, so init() empties it before every run.
 */
#include "app/WebPageLinks.h"
#include "ui/editor/CardEditorDialog.h"
#include "ui/editor/CitationEdit.h"
#include "ui/editor/DictationClipboard.h"
#include "ui/editor/DictationController.h"
#include "ui/widgets/UpDownArrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quotarium;
using namespace Qt::StringLiterals;

namespace {

// A desktop that refuses the editor the emptying of the clipboard, as a Wayland compositor may.
class RefusingClipboard : public DictationClipboard {
public:
    // The optional keeps "no text" apart from "an empty text": after setText(QString()) this is
    // true although text() is empty.
    bool hasText() const override { return m_text.has_value(); }
    QString text() const override { return m_text.value_or(QString()); }
    // Only counts the attempt and leaves the text in place, so an unchanged clipboard cannot be
    // read as a new phrase; the count lets a test prove that emptying was tried.
    void clear() override { ++clears; }
    // The editor's own write, hence no changedElsewhere(); that signal is kept for phrases from
    // other programs.
    void setText(const QString& text) override { m_text = text; }
    // Another program puts a phrase there.
    void setElsewhere(const QString& text) {
        m_text = text;
        emit changedElsewhere();
    }
    int clears = 0;

private:
    std::optional<QString> m_text;
};

// An X11 clipboard whose news travel late: another program's phrase is announced by a queued notice,
// and until the editor has handled that notice its own clock is older than the phrase, so emptying
// the clipboard has no effect.
class LateNoticeClipboard : public DictationClipboard {
public:
    bool hasText() const override { return m_text.has_value(); }
    QString text() const override { return m_text.value_or(QString()); }
    // A refused call is not remembered: once the notice has been handled the text is still there
    // until clear() is called again.
    void clear() override {
        if (!m_noticePending)
            m_text.reset();
    }
    void setText(const QString& text) override { m_text = text; }
    // The text can be read at once, while the signal follows only when events are processed.
    // Between the two a tick can see a phrase that has not been announced.
    void setElsewhere(const QString& text) {
        m_text = text;
        m_noticePending = true;
        // Queued, so the lambda runs from the event loop and not inside setElsewhere(). Having
        // this object as context drops the call if the clipboard is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Lowered before the signal, so that a receiver calling clear() from its slot
                // already succeeds.
                m_noticePending = false;
                emit changedElsewhere();
            },
            Qt::QueuedConnection);
    }

private:
    std::optional<QString> m_text;
    bool m_noticePending = false;
};

QClipboard* clipboard() {
    return QGuiApplication::clipboard();
}

// Looks at the format instead of comparing text() with an empty string, so an image or HTML
// without plain text counts as no text. mimeData() may be null, hence the first test.
bool clipboardHoldsText() {
    const QMimeData* data = clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

// Receives the addresses handed to the desktop, so no browser starts during the tests.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in the order of opening; init() empties it, so a test sees only its own addresses.
    QStringList opened;
public slots:
    // Must stay a slot with this name, because setUrlHandler() finds it by the string "open".
    void open(const QUrl& url) { opened << url.toString(); }
};

// Qt Test runs the private slots as tests and feeds one from the slot of the same name ending in
// _data, once per row. Helpers such as Editor therefore stay outside the slots section.
class TestDictationDialog : public QObject {
    Q_OBJECT

private:
    UrlCatcher m_urls;

    // One dialog with the exchange it reads from and saves into. A test can open it several times,
    // which is how state kept between openings is checked.
    struct Editor {
        TfrmAddModifyCitation dlg;
        EditorExchange ex;
        // Declared after dlg because its initialiser calls dlg.controls(); members are initialised
        // in the order of declaration.
        const TfrmAddModifyCitation::Controls& ui = dlg.controls();

        // The dialog gets the address of ex, so a test can still change the mode, the citation or
        // continuousInput before an opening.
        Editor() {
            ex.mode = EditorExchange::Add;
            ex.card.source = u"논어"_s;
            ex.editFontName = u"DejaVu Sans"_s;
            ex.editFontSize = 12;
            dlg.setExchange(&ex);
        }
        // Resets saved first, so that a true value afterwards comes from this opening and not an
        // earlier one. Returns false if the window does not become active in time, so callers wrap
        // it in QVERIFY.
        bool open() {
            ex.saved = false;
            dlg.show();
            dlg.activateWindow();
            return QTest::qWaitForWindowActive(&dlg);
        }
        // Automatic paste on (the box as a user clicks it), then the options.
        void autoPaste(bool point = false, bool space = false, bool voice = false) {
            // click() toggles, so a box that is already on must not be clicked again. The options
            // come second because they are greyed and unchecked while automatic paste is off.
            if (!ui.ckbPasteEvery->isChecked())
                ui.ckbPasteEvery->click();
            ui.ckbAddPointTail->setChecked(point);
            ui.ckbAddSpaceTail->setChecked(space);
            ui.ckbUseVoiceCommand->setChecked(voice);
        }
        // Runs the paste step directly, so most tests need not wait for whole seconds to pass.
        void tick() { dlg.dictation().TimerPasteTimer(); }
        QString quotation() const { return ui.memoCitation->text(); }
        // Positions count UTF-16 units. Without selStart the caret goes to the end; with selEnd
        // the text between the two is selected and the caret sits at selEnd. For "가나다", 1 and 2
        // select "나".
        void setQuotation(const QString& text, int selStart = -1, int selEnd = -1) {
            ui.memoCitation->setPlainText(text);
            QTextCursor cursor = ui.memoCitation->textCursor();
            cursor.setPosition(selStart < 0 ? int(text.size()) : selStart);
            if (selEnd >= 0)
                cursor.setPosition(selEnd, QTextCursor::KeepAnchor);
            ui.memoCitation->setTextCursor(cursor);
        }
        int caret() const { return ui.memoCitation->textCursor().position(); }
    };

private slots:
    // The handler applies to the whole process and covers the https scheme only. cleanupTestCase()
    // removes it while m_urls still exists.
    void initTestCase() { QDesktopServices::setUrlHandler(u"https"_s, &m_urls, "open"); }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"https"_s); }
    // Runs before every test function and before every data row, so no phrase or address leaks
    // from one row into the next.
    void init() {
        m_urls.opened.clear();
        clipboard()->clear();
    }

    void optionBoxesFollowAutoPaste() {
        Editor e;
        QVERIFY(!e.ui.ckbPasteEvery->isChecked());
        const QList<QCheckBox*> options = {e.ui.ckbAddPointTail, e.ui.ckbAddSpaceTail,
                                           e.ui.ckbUseVoiceCommand};
        // True only if all the boxes agree in both respects, so a mixed state fails whichever
        // values are asked for.
        const auto optionsState = [&](bool enabled, bool checked) {
            for (QCheckBox* box : options) {
                if (box->isEnabled() != enabled || box->isChecked() != checked)
                    return false;
            }
            return true;
        };
        // The seconds field shows its state by its background: the button colour while greyed, the
        // usual Base colour while usable.
        const QColor buttonFace = QApplication::palette().color(QPalette::Button);
        const QColor window = QApplication::palette().color(QPalette::Base);
        QVERIFY(optionsState(false, false));
        QVERIFY(!e.ui.edEverySeconds->isEnabled());
        QCOMPARE(e.ui.edEverySeconds->palette().color(QPalette::Base), buttonFace);
        QVERIFY(!e.ui.lbEvery->isEnabled());
        // These stay usable with automatic paste off: the interval can be chosen in advance, and
        // the paste button works by hand with either paste type.
        QVERIFY(e.ui.UpDown1->isEnabled());
        QVERIFY(e.ui.cbPasteType->isEnabled());
        QVERIFY(e.ui.sbtnPasteFromClipboard->isEnabled());

        QVERIFY(e.open());
        QVERIFY(optionsState(false, false));
        e.ui.ckbPasteEvery->click();
        QVERIFY(optionsState(true, false));
        QVERIFY(e.ui.edEverySeconds->isEnabled());
        QCOMPARE(e.ui.edEverySeconds->palette().color(QPalette::Base), window);
        QVERIFY(e.ui.lbEvery->isEnabled());
        // click() does nothing on a disabled box, so the check below also proves that the boxes
        // really accept the user.
        for (QCheckBox* box : options)
            box->click();
        QVERIFY(optionsState(true, true));

        // Off: unchecked and greyed; on again: usable, still unchecked.
        e.ui.ckbPasteEvery->click();
        QVERIFY(optionsState(false, false));
        QVERIFY(!e.ui.edEverySeconds->isEnabled());
        QCOMPARE(e.ui.edEverySeconds->palette().color(QPalette::Base), buttonFace);
        QVERIFY(!e.ui.lbEvery->isEnabled());
        QVERIFY(e.ui.UpDown1->isEnabled());
        QVERIFY(e.ui.cbPasteType->isEnabled());
        QVERIFY(e.ui.sbtnPasteFromClipboard->isEnabled());
        e.ui.ckbPasteEvery->click();
        QVERIFY(optionsState(true, false));
    }

    void timerFollowsAutoPasteAndOpenings() {
        Editor e;
        QVERIFY(e.open());
        QVERIFY(!e.ui.TimerPaste->isActive());

        clipboard()->setText(u"지난 문장"_s);
        e.ui.ckbPasteEvery->click();
        QVERIFY(!clipboardHoldsText()); // switching on empties the clipboard
        QVERIFY(e.ui.TimerPaste->isActive());
        // The interval is in milliseconds, so the starting value of 2 seconds gives 2000.
        QCOMPARE(e.ui.TimerPaste->interval(), 2000);

        e.ui.ckbPasteEvery->click();
        QVERIFY(!e.ui.TimerPaste->isActive());
        clipboard()->setText(u"남은 문장"_s);
        QCOMPARE(clipboard()->text(), u"남은 문장"_s); // switching off leaves it alone

        e.ui.ckbPasteEvery->click();
        QTest::keyClick(e.ui.memoCitation, Qt::Key_F4);
        QVERIFY(!e.ui.TimerPaste->isActive()); // confirm stops it
        QVERIFY(e.ex.saved);

        // The next opening empties the clipboard again and restarts the timer.
        clipboard()->setText(u"사이에 온 문장"_s);
        // The same dialog is shown again, so automatic paste is still on from before and the
        // opening itself has to empty the clipboard and start the timer.
        QVERIFY(e.open());
        QVERIFY(e.ui.ckbPasteEvery->isChecked());
        QVERIFY(!clipboardHoldsText());
        QVERIFY(e.ui.TimerPaste->isActive());
        QTest::keyClick(e.ui.memoCitation, Qt::Key_Escape);
        QVERIFY(!e.ui.TimerPaste->isActive()); // cancel stops it

        // Automatic paste off at an opening: the clipboard is not touched, no timer.
        e.ui.ckbPasteEvery->setChecked(false);
        clipboard()->setText(u"그대로"_s);
        QVERIFY(e.open());
        QCOMPARE(clipboard()->text(), u"그대로"_s);
        QVERIFY(!e.ui.TimerPaste->isActive());
    }

    void intervalChanges() {
        Editor e;
        QVERIFY(e.open());
        e.autoPaste();
        // From the starting 2 seconds to 3, while the timer is running.
        e.ui.UpDown1->stepBy(1);
        QCOMPARE(e.ui.edEverySeconds->text(), u"3"_s);
        QCOMPARE(e.ui.TimerPaste->interval(), 3000);
        // The old interval was 2000 ms, so more than 2000 ms remaining is possible only if the
        // timer began anew with 3000.
        QVERIFY(e.ui.TimerPaste->isActive());
        // Restarted: the next tick is a whole new interval away.
        QVERIFY(e.ui.TimerPaste->remainingTime() > 2000);

        // 3 - 10 would be -7 and stops at the lower bound 1; below, 1 + 100 stops at the upper
        // bound 60.
        e.ui.UpDown1->stepBy(-10);
        QCOMPARE(e.ui.edEverySeconds->text(), u"1"_s);
        QCOMPARE(e.ui.TimerPaste->interval(), 1000);
        e.ui.UpDown1->stepBy(100);
        QCOMPARE(e.ui.edEverySeconds->text(), u"60"_s);
        QCOMPARE(e.ui.TimerPaste->interval(), 60000);

        // Off: only the number changes.
        e.ui.ckbPasteEvery->click();
        // 60 - 58 = 2, which is inside the range, so the number changes exactly while the timer
        // stays off.
        e.ui.UpDown1->stepBy(-58);
        QCOMPARE(e.ui.edEverySeconds->text(), u"2"_s);
        QVERIFY(!e.ui.TimerPaste->isActive());
        // The number is what the next switch-on uses.
        e.ui.ckbPasteEvery->click();
        QCOMPARE(e.ui.TimerPaste->interval(), 2000);
    }

    // Paste type 0 inserts at the caret and 1 replaces the whole quotation. Point and space add to
    // the end of the phrase, in that order.
    void plainTicks_data() {
        QTest::addColumn<int>("pasteType");
        QTest::addColumn<bool>("point");
        QTest::addColumn<bool>("space");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("expected");
        // The quotation before each tick is "가나" with the caret between the two syllables.
        QTest::newRow("at caret") << 0 << false << false << u"문장"_s << u"가문장나"_s;
        QTest::newRow("at caret, both options") << 0 << true << true << u"읽는다"_s << u"가읽는다. 나"_s;
        QTest::newRow("까요 gets a period") << 0 << true << false << u"갈까요"_s << u"가갈까요.나"_s;
        // The leading space stays, and "\r\n" becomes the single "\n" of the text box.
        QTest::newRow("untrimmed, line break") << 0 << false << false << u" 말\r\n"_s << u"가 말\n나"_s;
        // Without voice commands "저장해" is pasted like any other phrase, and the dialog stays open.
        QTest::newRow("command words are text") << 0 << false << true << u"저장해"_s << u"가저장해 나"_s;
        QTest::newRow("replace") << 1 << false << false << u"새 문장"_s << u"새 문장"_s;
        // The same phrase gets no period in voiceTicks, so the two modes differ in the endings
        // that take one.
        QTest::newRow("replace, both options") << 1 << true << true << u"그렇지요"_s << u"그렇지요. "_s;
    }
    void plainTicks() {
        QFETCH(int, pasteType);
        QFETCH(bool, point);
        QFETCH(bool, space);
        QFETCH(QString, phrase);
        QFETCH(QString, expected);
        Editor e;
        QVERIFY(e.open());
        e.autoPaste(point, space, false);
        e.ui.cbPasteType->setCurrentIndex(pasteType);
        e.setQuotation(u"가나"_s, 1);
        // Set after autoPaste(), which would otherwise have emptied it.
        clipboard()->setText(phrase);
        e.tick();
        QCOMPARE(e.quotation(), expected);
        QVERIFY(!clipboardHoldsText());
        QVERIFY(e.ui.TimerPaste->isActive());
        // Even with the space option on, a tick without a phrase adds no lone space, unlike the
        // paste button in pasteNow.
        e.tick(); // taken once
        QCOMPARE(e.quotation(), expected);
    }

    // With voice commands on, the phrase is trimmed before it is used: the line break after "읽는다"
    // disappears, where a plain tick would keep it.
    void voiceTicks_data() {
        QTest::addColumn<int>("pasteType");
        QTest::addColumn<bool>("point");
        QTest::addColumn<bool>("space");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("expected");
        // The quotation before each tick is "가나" with the caret between the two syllables.
        QTest::newRow("다 + line break") << 0 << true << true << u"읽는다\r\n"_s << u"가읽는다. 나"_s;
        QTest::newRow("지요 gets no period") << 0 << true << true << u"그렇지요"_s << u"가그렇지요 나"_s;
        // The command becomes "." and the space option then applies to it as to a phrase, giving
        // ". ".
        QTest::newRow("점 + space") << 0 << false << true << u"점"_s << u"가. 나"_s;
        QTest::newRow("P") << 0 << false << false << u"P"_s << u"가.나"_s;
        // One space comes from the command and one from the option, hence two.
        QTest::newRow("빈칸 + space") << 0 << false << true << u"빈칸"_s << u"가  나"_s;
        QTest::newRow("쉼표") << 0 << true << false << u"쉼표"_s << u"가,나"_s;
        // A command counts only when it is the whole phrase; here "점" is followed by another word.
        QTest::newRow("점 하나 is text") << 0 << false << false << u"점 하나"_s << u"가점 하나나"_s;
        QTest::newRow("다 alone") << 0 << true << false << u"다"_s << u"가다.나"_s;
        // Type 1 would leave just "말" in a plain tick; with voice commands the phrase still goes
        // in at the caret.
        QTest::newRow("paste type ignored") << 1 << false << false << u"말"_s << u"가말나"_s;
    }
    void voiceTicks() {
        QFETCH(int, pasteType);
        QFETCH(bool, point);
        QFETCH(bool, space);
        QFETCH(QString, phrase);
        QFETCH(QString, expected);
        Editor e;
        QVERIFY(e.open());
        e.autoPaste(point, space, true);
        e.ui.cbPasteType->setCurrentIndex(pasteType);
        e.setQuotation(u"가나"_s, 1);
        clipboard()->setText(phrase);

        // The timer is stopped while the tick is handled and runs again afterwards.
        QList<bool> timerDuringInsert;
        // textChanged fires in the middle of the tick, which makes it the moment to sample the
        // timer. Connected after setQuotation(), so that the test's own change is not recorded.
        connect(e.ui.memoCitation, &QPlainTextEdit::textChanged, this,
                [&] { timerDuringInsert << e.ui.TimerPaste->isActive(); });
        e.tick();
        QCOMPARE(e.quotation(), expected);
        // Without this the next check would pass on an empty list, that is, if nothing had been
        // inserted.
        QVERIFY(!timerDuringInsert.isEmpty());
        QVERIFY(!timerDuringInsert.contains(true));
        QVERIFY(e.ui.TimerPaste->isActive());
        QVERIFY(!clipboardHoldsText());
        // The expected text ends with the "나" that stood after the caret, so the caret is one
        // before the end: 2 for "가말나".
        QCOMPARE(e.caret(), expected.size() - 1); // right after the inserted text
    }

    void voiceEditingCommands() {
        Editor e;
        QVERIFY(e.open());
        e.autoPaste(true, true, true);

        // 지워: deletes the selection; nothing without one.
        e.setQuotation(u"하나 둘 셋"_s, 2, 4);
        // Positions 2 to 4 of "하나 둘 셋" hold " 둘", and removing them leaves "하나 셋".
        clipboard()->setText(u"지워"_s);
        e.tick();
        QCOMPARE(e.quotation(), u"하나 셋"_s);
        // The selection is gone by now, so this command changes nothing, yet it is still taken
        // from the clipboard.
        clipboard()->setText(u"삭제"_s);
        e.tick();
        QCOMPARE(e.quotation(), u"하나 셋"_s);
        QVERIFY(!clipboardHoldsText());

        // 전체복사: the selection goes to the clipboard and comes back at the next tick as dictation.
        e.setQuotation(u"하나\n둘"_s, 0, 4);
        // The selection spans two paragraphs, which a text cursor separates with U+2029; the
        // clipboard must receive an ordinary "\n" instead.
        clipboard()->setText(u"전체복사"_s);
        e.tick();
        QCOMPARE(clipboard()->text(), u"하나\n둘"_s);
        QCOMPARE(e.quotation(), u"하나\n둘"_s);
        e.setQuotation(u"셋"_s);
        // The copied text is now a phrase like any other: it goes in after "셋" and gets the space
        // option, but no period.
        e.tick();
        QCOMPARE(e.quotation(), u"셋하나\n둘 "_s);
        // Without a selection nothing is copied.
        clipboard()->setText(u"전체 복사"_s);
        // The form with a space is understood too. The caret stands at the end without a
        // selection, so the command is taken and the clipboard ends up empty.
        e.tick();
        QVERIFY(!clipboardHoldsText());

        // 다 지워: empties the quotation.
        clipboard()->setText(u"다 지워"_s);
        e.tick();
        QCOMPARE(e.quotation(), QString());
        QVERIFY(e.ui.TimerPaste->isActive());
    }

    // The last row shows that spaces around and inside a command, and a line break after it, do
    // not matter.
    void voiceSaveAndCancelClose_data() {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("saved");
        QTest::newRow("저장해") << u"저장해"_s << true;
        QTest::newRow("취소해") << u"취소해"_s << false;
        QTest::newRow("취소 해") << u" 취소 해\n"_s << false;
    }
    void voiceSaveAndCancelClose() {
        QFETCH(QString, phrase);
        QFETCH(bool, saved);
        Editor e;
        // Text already in the card, which lets a cancel be told from a save: it must survive the
        // one and be replaced by the other.
        e.ex.card.citation = u"원래"_s;
        QVERIFY(e.open());
        e.autoPaste(true, true, true);
        e.ui.UpDown1->stepBy(-1); // one second
        clipboard()->setText(u"배움이란 즐겁다"_s);
        // QTRY_COMPARE keeps the event loop going while it waits, so here the real timer does the
        // pasting.
        QTRY_COMPARE(e.quotation(), u"배움이란 즐겁다. "_s);

        // Spoken through the running timer: the dialog closes and its timer stays stopped.
        clipboard()->setText(phrase);
        QTRY_VERIFY_WITH_TIMEOUT(!e.dlg.isVisible(), 5000);
        QCOMPARE(e.ex.saved, saved);
        // The saved citation loses the trailing space that the quotation still shows; a cancel
        // leaves the card as it was.
        QCOMPARE(e.ex.card.citation, saved ? u"배움이란 즐겁다."_s : u"원래"_s);
        QVERIFY(!e.ui.TimerPaste->isActive());
        QVERIFY(!clipboardHoldsText());
        clipboard()->setText(u"닫힌 뒤의 말"_s);
        // Longer than the one-second interval, so a timer that was still running would have fired
        // and taken the phrase.
        QTest::qWait(1500);
        QVERIFY(!e.ui.TimerPaste->isActive());
        QCOMPARE(clipboard()->text(), u"닫힌 뒤의 말"_s);
        QCOMPARE(e.quotation(), u"배움이란 즐겁다. "_s);
    }

    void pasteNow_data() {
        QTest::addColumn<bool>("autoPaste");
        QTest::addColumn<int>("pasteType");
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("expected");
        // Before: "가나다" with "나" selected. Options point and space are on while automatic paste is.
        QTest::newRow("raw, at caret") << false << 0 << true << u"군요"_s << u"가군요다"_s;
        // Without automatic paste no ending is added, but the line break is still turned into
        // "\n".
        QTest::newRow("raw, replace") << false << 1 << true << u"말\r\n"_s << u"말\n"_s;
        QTest::newRow("finished, at caret") << true << 0 << true << u"좋군요"_s << u"가좋군요. 다"_s;
        QTest::newRow("finished, replace") << true << 1 << true << u"이죠"_s << u"이죠. "_s;
        // The phrase ends with a space, not with "다", so it gets no period. Its own trailing space
        // and the one from the option make two.
        QTest::newRow("untrimmed") << true << 0 << true << u" 다 "_s << u"가 다  다"_s;
        // Pasting nothing still removes the selected "나".
        QTest::newRow("empty, at caret") << false << 0 << false << QString() << u"가다"_s;
        QTest::newRow("empty, replace") << false << 1 << false << QString() << QString();
        // The space option works even on an empty phrase, so a single space replaces the
        // selection.
        QTest::newRow("empty, space") << true << 0 << false << QString() << u"가 다"_s;
    }
    void pasteNow() {
        QFETCH(bool, autoPaste);
        QFETCH(int, pasteType);
        QFETCH(bool, hasText);
        QFETCH(QString, phrase);
        QFETCH(QString, expected);
        Editor e;
        QVERIFY(e.open());
        if (autoPaste)
            e.autoPaste(true, true, true);
        e.ui.cbPasteType->setCurrentIndex(pasteType);
        e.setQuotation(u"가나다"_s, 1, 2);
        // In the rows without text the clipboard holds an image and is not empty, so the button
        // must look for text and not just for content.
        if (hasText)
            clipboard()->setText(phrase);
        else
            clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
        QTest::mouseClick(e.ui.sbtnPasteFromClipboard, Qt::LeftButton);
        QCOMPARE(e.quotation(), expected);
        // The button leaves the clipboard as it was.
        QCOMPARE(clipboardHoldsText(), hasText);
        if (hasText)
            QCOMPARE(clipboard()->text(), phrase);
    }

    void samePhraseTwiceArrivesTwice() {
        Editor e;
        QVERIFY(e.open());
        e.autoPaste(false, true, false);
        clipboard()->setText(u"다시"_s);
        e.tick();
        e.tick();
        QCOMPARE(e.quotation(), u"다시 "_s);
        clipboard()->setText(u"다시"_s);
        e.tick();
        e.tick();
        QCOMPARE(e.quotation(), u"다시 다시 "_s);
        // Set twice between two ticks: the desktop announced it twice, and it arrives twice.
        clipboard()->setText(u"또"_s);
        // The clipboard holds just one "또" after both calls; only the change notices show that
        // there were two phrases.
        clipboard()->setText(u"또"_s);
        e.tick();
        e.tick();
        QCOMPARE(e.quotation(), u"다시 다시 또 또 "_s);
        QVERIFY(!clipboardHoldsText());
    }

    // Phrases that come faster than the interval all arrive, in order, at the next tick.
    void phrasesBetweenTwoTicksAllArrive_data() {
        QTest::addColumn<bool>("voice");
        QTest::addColumn<int>("pasteType");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("left"); // on the clipboard afterwards
        const QStringList sentence = {u"배우고 익히니 기쁘다"_s, u"점"_s, u"벗이 오니"_s};
        // In plain mode "점" is an ordinary word with a space after it. Only the first phrase gets
        // a period.
        QTest::newRow("plain") << false << 0 << sentence << u"배우고 익히니 기쁘다. 점 벗이 오니 "_s << true
                               << QString();
        // Every phrase replaces the one before it, so the last one is what remains.
        QTest::newRow("plain, replace") << false << 1 << sentence << u"벗이 오니 "_s << true << QString();
        // "기쁘다" already brings ". ", and the spoken "점" then adds a second ". ". Paste type 1 has
        // no effect here either.
        QTest::newRow("voice") << true << 1 << sentence << u"배우고 익히니 기쁘다. . 벗이 오니 "_s << true
                               << QString();
        // A spoken save ends the tick. The phrase behind it belongs to no open card and goes back
        // to the clipboard.
        QTest::newRow("voice, save leaves the rest")
            << true << 0 << QStringList{u"끝이다"_s, u"저장해"_s, u"다음 카드"_s} << u"끝이다. "_s << false
            << u"다음 카드"_s;
        // Several remaining phrases go back as one text, joined with line breaks. The "점" among
        // them stays a word because nothing carried it out.
        QTest::newRow("voice, cancel leaves the rest")
            << true << 0 << QStringList{u"끝이다"_s, u"취소해"_s, u"다음"_s, u"점"_s} << u"끝이다. "_s
            << false << u"다음\n점"_s;
    }
    void phrasesBetweenTwoTicksAllArrive() {
        QFETCH(bool, voice);
        QFETCH(int, pasteType);
        QFETCH(QStringList, phrases);
        QFETCH(QString, expected);
        QFETCH(bool, open);
        QFETCH(QString, left);
        Editor e;
        QVERIFY(e.open());
        e.autoPaste(true, true, voice);
        e.ui.cbPasteType->setCurrentIndex(pasteType);
        // Every call overwrites the text before it, so at the tick the clipboard shows only the
        // last phrase. The earlier ones must have been collected as they arrived.
        for (const QString& phrase : std::as_const(phrases))
            clipboard()->setText(phrase);
        e.tick();
        QCOMPARE(e.quotation(), expected);
        QCOMPARE(clipboardHoldsText(), !left.isEmpty());
        QCOMPARE(clipboard()->text(), left);
        QCOMPARE(e.dlg.isVisible(), open);
        QCOMPARE(e.ui.TimerPaste->isActive(), open);
        QCOMPARE(e.ex.saved, phrases.contains(u"저장해"_s));
        // In the rows that closed the dialog this also shows that the phrases left on the
        // clipboard are not pasted into it.
        e.tick();
        QCOMPARE(e.quotation(), expected);
    }

    // A phrase that came after a spoken save but whose notice was still on its way when the tick
    // began: the editor of the next card takes it (continuous input), or it stays on the clipboard.
    void phraseAfterSaveWithLateNotice_data() {
        QTest::addColumn<bool>("continuous");
        QTest::newRow("one card") << false;
        QTest::newRow("continuous input") << true;
    }
    void phraseAfterSaveWithLateNotice() {
        QFETCH(bool, continuous);
        Editor e;
        e.ex.continuousInput = continuous;
        auto* late = new LateNoticeClipboard;
        // Set before the opening, so the opening and the switching on already work with this
        // clipboard.
        e.dlg.dictation().setClipboard(late);
        QVERIFY(e.open());
        e.autoPaste(true, true, true);
        late->setElsewhere(u"셋째 카드다"_s);
        // Delivers the notice, so the phrase is known to the editor before the next one overwrites
        // it.
        QCoreApplication::processEvents();
        late->setElsewhere(u"저장해"_s);
        QCoreApplication::processEvents();
        // No events are processed after this, so the tick starts with two announced phrases and a
        // third that can only be found by reading the clipboard.
        late->setElsewhere(u"넷째 카드의 첫 문장이다"_s);
        e.tick();
        QVERIFY(!e.dlg.isVisible());
        QVERIFY(e.ex.saved);
        QCOMPARE(e.ex.card.citation, u"셋째 카드다."_s);
        QCOMPARE(late->text(), u"넷째 카드의 첫 문장이다"_s);
        if (!continuous)
            return;

        // Automatic paste is still on, and such an opening normally empties the clipboard. The
        // phrase has to survive it and appear only at the first tick.
        QVERIFY(e.open());
        QCOMPARE(e.quotation(), QString());
        e.tick();
        QCOMPARE(e.quotation(), u"넷째 카드의 첫 문장이다. "_s);
        // This clipboard can be emptied only after its notice has been handled, so by now that has
        // happened and the phrase must not count a second time.
        QVERIFY(!late->hasText());
        e.tick();
        QCOMPARE(e.quotation(), u"넷째 카드의 첫 문장이다. "_s);
    }

    // Phrases kept for the next card go only into the add opening of the cycle: an opening to modify a
    // card empties the clipboard as always.
    void phrasesForNextCardOnlyInNextCard_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("add") << int(EditorExchange::Add) << u"다음 "_s;
        QTest::newRow("modify") << int(EditorExchange::Modify) << u"고칠 글"_s;
    }
    void phrasesForNextCardOnlyInNextCard() {
        QFETCH(int, mode);
        QFETCH(QString, expected);
        Editor e;
        e.ex.continuousInput = true;
        QVERIFY(e.open());
        e.autoPaste(false, true, true);
        // Both phrases arrive before the tick: the first saves the card and the second is left
        // over for the next one.
        clipboard()->setText(u"저장해"_s);
        clipboard()->setText(u"다음"_s);
        e.tick();
        QVERIFY(!e.dlg.isVisible());
        QCOMPARE(clipboard()->text(), u"다음"_s);

        // The exchange is changed between the openings. With Modify the dialog shows this
        // citation; with Add the quotation starts empty, so the expected text is only "다음 ".
        e.ex.mode = mode;
        e.ex.card.citation = u"고칠 글"_s;
        QVERIFY(e.open());
        // True in both rows: for an added card the editor itself now holds the phrase, and for a
        // modified one the phrase has been dropped.
        QVERIFY(!clipboardHoldsText());
        e.tick();
        e.tick();
        QCOMPARE(e.quotation(), expected);
    }

    // A desktop that does not let the editor empty the clipboard: the phrase still arrives once, and
    // again only when it is set again.
    void phraseStayingOnClipboardArrivesOnce_data() {
        QTest::addColumn<bool>("voice");
        QTest::newRow("plain") << false;
        QTest::newRow("voice") << true;
    }
    void phraseStayingOnClipboardArrivesOnce() {
        QFETCH(bool, voice);
        Editor e;
        auto* refusing = new RefusingClipboard;
        e.dlg.dictation().setClipboard(refusing);
        // Announced while automatic paste is still off, so neither this notice nor the text that
        // stays behind may count later.
        refusing->setElsewhere(u"어제 것"_s);
        QVERIFY(e.open());
        e.autoPaste(false, true, voice);
        QVERIFY(refusing->clears > 0);
        e.tick(); // what was there before automatic paste came on is not taken
        QCOMPARE(e.quotation(), QString());

        // The text is still there at all three ticks below, so what was already taken has to be
        // remembered by the editor.
        refusing->setElsewhere(u"하나"_s);
        e.tick();
        e.tick();
        e.tick();
        QCOMPARE(e.quotation(), u"하나 "_s);
        // The same text again: only the new notice tells it from the phrase that stayed on the
        // clipboard.
        refusing->setElsewhere(u"하나"_s);
        e.tick();
        e.tick();
        QCOMPARE(e.quotation(), u"하나 하나 "_s);
        refusing->setElsewhere(u"둘"_s);
        e.tick();
        QCOMPARE(e.quotation(), u"하나 하나 둘 "_s);
    }

    // A tick that reads a phrase before the notice of its arrival was handled still takes it once.
    void phraseReadBeforeItsNoticeArrivesOnce_data() {
        QTest::addColumn<bool>("voice");
        QTest::newRow("plain") << false;
        QTest::newRow("voice") << true;
    }
    void phraseReadBeforeItsNoticeArrivesOnce() {
        QFETCH(bool, voice);
        Editor e;
        auto* late = new LateNoticeClipboard;
        e.dlg.dictation().setClipboard(late);
        QVERIFY(e.open());
        e.autoPaste(false, true, voice);
        // No events are processed before the tick, so it meets the phrase ahead of the notice.
        late->setElsewhere(u"하나"_s);
        e.tick();
        // clear() has no effect while the notice is pending, so an empty clipboard here means that
        // the notice was handled during the tick itself.
        QVERIFY(!late->hasText());
        QCoreApplication::processEvents();
        e.tick();
        QCOMPARE(e.quotation(), u"하나 "_s);
        late->setElsewhere(u"하나"_s);
        e.tick();
        // Anything still queued is delivered between the two ticks, where a late notice could make
        // the phrase arrive a second time.
        QCoreApplication::processEvents();
        e.tick();
        QCOMPARE(e.quotation(), u"하나 하나 "_s);
    }

    void onlyTextCounts() {
        Editor e;
        QVERIFY(e.open());
        e.autoPaste(true, true, false);
        e.setQuotation(u"가"_s);

        clipboard()->setImage(QImage(64, 64, QImage::Format_ARGB32));
        e.tick();
        QCOMPARE(e.quotation(), u"가"_s);
        QVERIFY(clipboard()->mimeData()->hasImage()); // left alone

        // HTML alone does not count as text and is left in place. setMimeData() takes ownership,
        // so the object is not deleted here.
        auto* html = new QMimeData;
        html->setHtml(u"<b>굵은</b>"_s);
        clipboard()->setMimeData(html);
        e.tick();
        QCOMPARE(e.quotation(), u"가"_s);
        QVERIFY(clipboard()->mimeData()->hasHtml());

        // White space alone is not a phrase: nothing is inserted, not even the space option, and
        // the clipboard keeps it.
        clipboard()->setText(u" \n "_s);
        e.tick();
        QCOMPARE(e.quotation(), u"가"_s);
        QCOMPARE(clipboard()->text(), u" \n "_s);

        // HTML that comes with its plain text counts as that text.
        auto* both = new QMimeData;
        both->setHtml(u"<i>기울인</i>"_s);
        both->setText(u"기울인"_s);
        clipboard()->setMimeData(both);
        e.tick();
        QCOMPARE(e.quotation(), u"가기울인 "_s);
    }

    void hugeTextIsNotCut_data() {
        QTest::addColumn<bool>("voice");
        QTest::newRow("plain") << false;
        QTest::newRow("voice") << true;
    }
    void hugeTextIsNotCut() {
        QFETCH(bool, voice);
        Editor e;
        QVERIFY(e.open());
        e.autoPaste(false, false, voice);
        // Builds a little more than 1024 * 1024 UTF-16 units in many lines. The last character
        // differs from the rest, so a cut at the end would show.
        QString huge;
        for (int line = 0; huge.size() < 1024 * 1024; ++line)
            huge += u"가나다라마바사 %1 아자차카타파하\n"_s.arg(line);
        huge += u"끝"_s;
        clipboard()->setText(huge);
        e.tick();
        QCOMPARE(e.quotation(), huge);
        QVERIFY(!clipboardHoldsText());
        // The box still answers the user: over the typing limit a typed key adds nothing, Backspace
        // deletes.
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, u"!"_s);
        QApplication::sendEvent(e.ui.memoCitation, &typed);
        QCOMPARE(e.quotation(), huge);
        // The caret is right after the pasted text, so Backspace removes the final "끝".
        QTest::keyClick(e.ui.memoCitation, Qt::Key_Backspace);
        QCOMPARE(e.quotation(), huge.chopped(1));
    }

    void ticksGoOnWhileFontDialogIsOpen_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("closes");
        QTest::newRow("phrase") << u"다음 말"_s << false;
        QTest::newRow("저장해") << u"저장해"_s << true;
    }
    void ticksGoOnWhileFontDialogIsOpen() {
        QFETCH(QString, last);
        QFETCH(bool, closes);
        Editor e;
        QVERIFY(e.open());
        e.autoPaste(false, true, true);
        // One second, so that the waits below are met well within their 5000 ms.
        e.ui.UpDown1->stepBy(-1);
        bool fontDialogSeen = false;
        QString whileOpen;
        // The click on the font button returns only when the font dialog closes, so the steps
        // meant for the time in between are scheduled beforehand and run in the dialog's own event
        // loop.
        QTimer::singleShot(0, this, [&] {
            auto* fontDialog = e.dlg.findChild<QFontDialog*>(u"FontDialog1"_s);
            if (!fontDialog)
                return;
            fontDialogSeen = fontDialog->isVisible();
            clipboard()->setText(u"뒤에서"_s);
            // A failure here leaves only the lambda, not the test. That is why whileOpen is
            // recorded and compared again after the click.
            QTRY_COMPARE_WITH_TIMEOUT(e.quotation(), u"뒤에서 "_s, 5000);
            whileOpen = e.quotation();
            clipboard()->setText(last);
            // A spoken save has to close the font dialog by itself. In the other row the test
            // rejects it, or the click would never return.
            if (closes) {
                QTRY_VERIFY_WITH_TIMEOUT(!fontDialog->isVisible(), 5000);
                return;
            }
            QTRY_COMPARE_WITH_TIMEOUT(e.quotation(), u"뒤에서 다음 말 "_s, 5000);
            fontDialog->reject();
        });
        QTest::mouseClick(e.ui.sbtnFont, Qt::LeftButton);
        // Still false if the dialog was not found by its object name, so the early return in the
        // lambda cannot pass unnoticed.
        QVERIFY(fontDialogSeen);
        QCOMPARE(whileOpen, u"뒤에서 "_s);
        QCOMPARE(e.dlg.isVisible(), !closes);
        QCOMPARE(e.ex.saved, closes);
        QCOMPARE(e.ui.TimerPaste->isActive(), !closes);
        if (closes)
            QCOMPARE(e.ex.card.citation, u"뒤에서"_s);
    }

    void speechPageList() {
        Editor e;
        QStringList addresses;
        // The box must list the same addresses as SpeechRecognitionPages(), in the same order.
        for (int i = 0; i < e.ui.cbVoiceRecogSites->count(); ++i)
            addresses << e.ui.cbVoiceRecogSites->itemText(i);
        QStringList expected;
        for (const WebPageLink& page : SpeechRecognitionPages())
            expected << page.address;
        QCOMPARE(addresses, expected);
        QCOMPARE(addresses.size(), 6);
        QCOMPARE(addresses.at(3), u"https://speechlogger.appspot.com/en/"_s);
        QCOMPARE(addresses.at(5), u"https://www.google.com/intl/en/chrome/demos/speech.html"_s);
        // Nothing is selected at first, since choosing an entry opens its page.
        QCOMPARE(e.ui.cbVoiceRecogSites->currentIndex(), -1);

        QVERIFY(e.open());
        e.autoPaste();
        // Choosing by program opens the page just as a user's choice does; dialog and timer carry
        // on, so dictation can follow at once.
        e.ui.cbVoiceRecogSites->setCurrentIndex(3);
        QCOMPARE(m_urls.opened, QStringList{addresses.at(3)});
        QVERIFY(e.dlg.isVisible());
        QVERIFY(e.ui.TimerPaste->isActive());
        QCOMPARE(e.ui.cbVoiceRecogSites->currentIndex(), 3);
        e.ui.cbVoiceRecogSites->setCurrentIndex(0);
        QCOMPARE(m_urls.opened, QStringList({addresses.at(3), addresses.at(0)}));
        // Clearing the choice is an index change too, but there is no page behind it and nothing
        // is opened.
        e.ui.cbVoiceRecogSites->setCurrentIndex(-1);
        QCOMPARE(m_urls.opened.size(), 2);
    }
};

// Supplies main() with a QApplication, which widgets and clipboard need. The classes with Q_OBJECT
// are defined in a .cpp, so their generated moc code is included right after it.
QTEST_MAIN(TestDictationDialog)
#include "test_dictationdialog.moc"
