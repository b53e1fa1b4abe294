/*
 * Drives the one-line input dialog through its widgets and checks what reaches the
 * LineInputExchange record it was given. Most tests build a record with sourceQuestion, hand its
 * address to the dialog, show it, act on the edit or the buttons, and then compare the record with
 * the dialog's state. The record goes both ways: showing copies its texts into the widgets, and
 * closing writes back the answer and the confirmed flag. The last test goes through ShowLineInput
 * instead, which blocks until the dialog is closed.
 */
#include "ui/dialogs/TfrmInputOneLine.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quotarium;

class TestLineInput : public QObject {
    Q_OBJECT

private:
    // Gives each test its own record to change. In the tests the record is declared before the
    // dialog, so it is destroyed after the dialog that was given its address.
    static LineInputExchange sourceQuestion() {
        LineInputExchange ex;
        ex.caption = QStringLiteral("출처 확인");
        ex.description = QStringLiteral("위 출처에 해당하는 모든 자료를 텍스트 형식으로 저장합니다.");
        ex.okCaption = QStringLiteral("저장하기");
        ex.cancelCaption = QStringLiteral("취소");
        ex.text = QStringLiteral("논어");
        ex.confirmed = false;
        return ex;
    }
    // Asks a plain QLineEdit for its default limit instead of repeating the number. The paste test
    // therefore relies on the dialog leaving its edit at that default.
    static int edit_limit() { return QLineEdit().maxLength(); }
    // Widgets are reached by object name, so these names are part of what the tests rely on. After
    // a rename findChild returns null, and the callers dereference the result without a check.
    static QLineEdit* edit(QWidget& dlg) { return dlg.findChild<QLineEdit*>(QStringLiteral("edStrLine")); }
    static QPushButton* button(QWidget& dlg, const char* name) {
        return dlg.findChild<QPushButton*>(QString::fromLatin1(name));
    }

private slots:
    // The commands put sources into the description: it is shown as it stands, never as markup.
    void descriptionShownAsItStands() {
        LineInputExchange ex = sourceQuestion();
        ex.description = QStringLiteral(u"<b>논어</b> &amp; <B>의 인용구를 저장합니다.");
        TfrmInputOneLine dlg;
        dlg.setExchange(&ex);
        dlg.show();
        auto* label = dlg.findChild<QLabel*>(QStringLiteral("lbDesc"));
        QCOMPARE(label->text(), ex.description);
        // QLabel::text() returns the string that was set whatever the format, so the comparison
        // above would also pass for a label that renders markup. Only this check proves that the
        // tags and the entity appear literally.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // The line keeps no half of a character of two UTF-16 units at its length limit.
    void pasteAtTheLimitKeepsWholeCharacters() {
        LineInputExchange ex = sourceQuestion();
        // One unit below the limit leaves room for half of the emoji pasted below, which is a
        // surrogate pair of two units.
        ex.text = QString(edit_limit() - 1, u'a');
        TfrmInputOneLine dlg;
        dlg.setExchange(&ex);
        dlg.show();
        // Moves the cursor to the end and drops any selection, so the paste appends instead of
        // replacing the text.
        edit(dlg)->end(false);
        QGuiApplication::clipboard()->setText(QStringLiteral(u"😀"));
        QTest::keyClick(edit(dlg), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit(dlg)->text(), ex.text);
        QTest::keyClick(edit(dlg), Qt::Key_Return);
        QVERIFY(ex.confirmed);
        QVERIFY(!ex.text.back().isSurrogate());
    }

    // No exchange is set and the dialog is not shown, so these are the values that construction
    // alone leaves behind.
    void designTimeTextsAndFrame() {
        TfrmInputOneLine dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Add / Edit Line"));
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("lbDesc"))->text(),
                 QStringLiteral("위 출처에 해당하는 모든 자료를 ..."));
        QCOMPARE(button(dlg, "sbtnSave")->text(), QStringLiteral("Add/Edit"));
        QCOMPARE(button(dlg, "sbtnCancel")->text(), QStringLiteral("Cancel"));
        QVERIFY(button(dlg, "sbtnSave")->font().bold());
        // Equal minimum and maximum sizes are what make the dialog impossible to resize.
        QCOMPARE(dlg.minimumSize(), QSize(394, 124));
        QCOMPARE(dlg.maximumSize(), QSize(394, 124));
        QVERIFY(!(dlg.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(dlg.windowFlags() & Qt::WindowMinMaxButtonsHint));
        // Qt adds its default title bar buttons unless this hint is set, so the two absent hints
        // above depend on it.
        QVERIFY(dlg.windowFlags() & Qt::CustomizeWindowHint);
    }

    void showTakesCaptionsFromExchange() {
        LineInputExchange ex = sourceQuestion();
        TfrmInputOneLine dlg;
        dlg.setExchange(&ex);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), ex.caption);
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("lbDesc"))->text(), ex.description);
        QCOMPARE(button(dlg, "sbtnSave")->text(), ex.okCaption);
        QCOMPARE(button(dlg, "sbtnCancel")->text(), ex.cancelCaption);
        QCOMPARE(edit(dlg)->text(), QStringLiteral("논어"));
        QCOMPARE(dlg.focusWidget(), edit(dlg));
        QCOMPARE(dlg.size(), QSize(394, 124));

        // A later showing reads the record again, whatever the edit held before.
        edit(dlg)->setText(QStringLiteral("leftover"));
        // Calling show() on a visible dialog does nothing, so it must be closed before it can read
        // the record again. The record is then changed in place, with no second setExchange.
        dlg.reject();
        ex.caption = QStringLiteral("다른 제목");
        ex.okCaption = QStringLiteral("보기");
        ex.text = QStringLiteral("맹자");
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("다른 제목"));
        QCOMPARE(button(dlg, "sbtnSave")->text(), QStringLiteral("보기"));
        QCOMPARE(edit(dlg)->text(), QStringLiteral("맹자"));
    }

    // The closes column also gives the expected confirmed flag. Rows that are refused expect
    // "before", the text already in the record, to show that nothing was written.
    void confirm_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("result");

        QTest::newRow("word with spaces, Enter")
            << QStringLiteral("  word  ") << true << true << QStringLiteral("word");
        QTest::newRow("word with spaces, button")
            << QStringLiteral("  word  ") << false << true << QStringLiteral("word");
        QTest::newRow("inner spaces stay")
            << QStringLiteral(" a  b ") << true << true << QStringLiteral("a  b");
        QTest::newRow("control characters trimmed")
            << QStringLiteral("\x01\t한 줄\r\n\x1f") << true << true << QStringLiteral("한 줄");
        // QString::trimmed() would strip U+3000 and U+00A0 but leave U+0001. Together with the row
        // above, this fixes the rule: characters up to the plain space are trimmed, and wider
        // spaces belong to the answer.
        QTest::newRow("wide spaces are not trimmed")
            << QStringLiteral("\u3000책\u00a0") << true << true << QStringLiteral("\u3000책\u00a0");
        QTest::newRow("only spaces, Enter")
            << QStringLiteral("     ") << true << false << QStringLiteral("before");
        QTest::newRow("only spaces, button")
            << QStringLiteral("     ") << false << false << QStringLiteral("before");
        QTest::newRow("only control characters")
            << QStringLiteral("\t\x0b\x1f ") << true << false << QStringLiteral("before");
        QTest::newRow("empty") << QString() << true << false << QStringLiteral("before");
    }

    void confirm() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(bool, closes);
        QFETCH(QString, result);

        LineInputExchange ex = sourceQuestion();
        ex.text = QStringLiteral("before");
        TfrmInputOneLine dlg;
        dlg.setExchange(&ex);
        dlg.show();
        edit(dlg)->setText(typed);
        if (byEnter)
            QTest::keyClick(edit(dlg), Qt::Key_Return);
        else
            QTest::mouseClick(button(dlg, "sbtnSave"), Qt::LeftButton);

        QCOMPARE(ex.text, result);
        QCOMPARE(ex.confirmed, closes);
        QCOMPARE(dlg.isVisible(), !closes);
        if (closes)
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // A blank answer is ignored altogether: it neither closes the dialog nor resets a flag that
    // was already true. Key_Enter is the keypad key, while the confirm test presses Key_Return, so
    // both are covered.
    void blankKeepsAnEarlierConfirmation() {
        LineInputExchange ex = sourceQuestion();
        ex.confirmed = true;
        TfrmInputOneLine dlg;
        dlg.setExchange(&ex);
        dlg.show();
        edit(dlg)->setText(QStringLiteral("   "));
        QTest::keyClick(edit(dlg), Qt::Key_Enter);
        QVERIFY(dlg.isVisible());
        QVERIFY(ex.confirmed);
        QCOMPARE(ex.text, QStringLiteral("논어"));

        // The dialog is still usable: a real answer afterwards is taken.
        edit(dlg)->setText(QStringLiteral(" 대학 "));
        QTest::keyClick(edit(dlg), Qt::Key_Enter);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(ex.text, QStringLiteral("대학"));
    }

    void cancel_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Esc in the edit") << 0;
        QTest::newRow("cancel button") << 1;
        QTest::newRow("window manager close") << 2;
    }

    void cancel() {
        QFETCH(int, how);
        LineInputExchange ex = sourceQuestion();
        // Starting from true proves that cancelling writes false; with false the check would pass
        // even if nothing were written.
        ex.confirmed = true; // left over from an earlier showing
        TfrmInputOneLine dlg;
        dlg.setExchange(&ex);
        dlg.show();
        edit(dlg)->setText(QStringLiteral("changed"));
        if (how == 0)
            QTest::keyClick(edit(dlg), Qt::Key_Escape);
        else if (how == 1)
            QTest::mouseClick(button(dlg, "sbtnCancel"), Qt::LeftButton);
        else
            dlg.close();

        QVERIFY(!dlg.isVisible());
        QVERIFY(!ex.confirmed);
        QCOMPARE(ex.text, QStringLiteral("논어"));
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void showLineInputRunsModally() {
        LineInputExchange ex = sourceQuestion();
        bool sawDialog = false;
        // Must be queued before ShowLineInput, which does not return until the dialog closes. The
        // timer then fires inside the modal loop, while this function's locals, captured by
        // reference, are still alive.
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<TfrmInputOneLine*>(QApplication::activeModalWidget());
            sawDialog = dlg && dlg->windowTitle() == QStringLiteral("출처 확인");
            if (!dlg) {
                // Never leave the test hanging in a modal loop.
                if (auto* any = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    any->reject();
                return;
            }
            edit(*dlg)->setText(QStringLiteral(" 장자 "));
            QTest::keyClick(edit(*dlg), Qt::Key_Return);
        });
        ShowLineInput(nullptr, ex);
        // Shows that the lambda found the expected dialog, by type and by title.
        QVERIFY(sawDialog);
        QVERIFY(ex.confirmed);
        QCOMPARE(ex.text, QStringLiteral("장자"));
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestLineInput)
#include "test_lineinput.moc"
