/*
 * Tests the dialog that replaces one source by another, through its two edits, its buttons and the
 * exchange record it works on. The dialog reads oldSource at each showing, and on saving either
 * refuses with a message and stays open or writes the trimmed newSource, sets accepted and closes.
 * Refusals go to a recording function, so no message box blocks a test. The final test runs the
 * modal entry point and answers it from a timer.
 */
#include "ui/dialogs/TfrmChangeSource.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quotarium;

namespace {

// A dialog whose refusals are recorded instead of shown in a modal box.
struct Fixture {
    // The record and the message list come before the dialog, so they outlive it: the dialog holds
    // a pointer to the one and a callback that writes to the other.
    SourceChangeExchange ex;
    QStringList messages;
    TfrmChangeSource dlg;

    explicit Fixture(const QString& oldSource) {
        ex.oldSource = oldSource;
        // A marker: if it is still there afterwards, the dialog did not write the field.
        ex.newSource = QStringLiteral("untouched");
        ex.accepted = false;
        dlg.setExchange(&ex);
        // The callback captures this, so a Fixture must stay where it was built and not be copied
        // or moved.
        dlg.setMessageFunction([this](const QString& text) { messages << text; });
    }
    // Found by object name, so renaming the widget in the dialog yields a null pointer here and
    // the tests crash instead of failing cleanly.
    QLineEdit* oldEdit() { return dlg.findChild<QLineEdit*>(QStringLiteral("edSourceOld")); }
    QLineEdit* newEdit() { return dlg.findChild<QLineEdit*>(QStringLiteral("edSourceNew")); }
    QPushButton* button(const char* name) { return dlg.findChild<QPushButton*>(QString::fromLatin1(name)); }
};

} // namespace

class TestChangeSource : public QObject {
    Q_OBJECT

private slots:
    void layoutAndCaptions() {
        Fixture f(QStringLiteral("논어"));
        QCOMPARE(f.dlg.windowTitle(), QStringLiteral("출처 일괄 변경하기"));
        QCOMPARE(f.dlg.minimumSize(), QSize(394, 182));
        QCOMPARE(f.dlg.maximumSize(), QSize(394, 182));
        QVERIFY(!(f.dlg.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(f.oldEdit()->isReadOnly());
        QVERIFY(!f.newEdit()->isReadOnly());
        QCOMPARE(f.oldEdit()->maxLength(), 60);
        QCOMPARE(f.newEdit()->maxLength(), 60);
        auto* desc = f.dlg.findChild<QLabel*>(QStringLiteral("lbDesc"));
        QVERIFY(desc->wordWrap());
        QCOMPARE(desc->text(), QStringLiteral("위의 출처가 있는 모든 인용 카드를 아래의 출처로 바꿉니다. "
                                              "<출처 목록>에 입력된 출처도 동시에 바뀝니다."));
        // The text contains "<출처 목록>", which automatic format detection could take for markup and
        // hide.
        QCOMPARE(desc->textFormat(), Qt::PlainText);
        QVERIFY(f.dlg.findChild<QFrame*>(QStringLiteral("Bevel1")));
        QCOMPARE(f.button("sbtnSave")->text(), QStringLiteral("변경하기"));
        QVERIFY(f.button("sbtnSave")->font().bold());
        QCOMPARE(f.button("sbtnCancel")->text(), QStringLiteral("취소"));
        QVERIFY(!f.button("sbtnCancel")->font().bold());
    }

    void showFillsBothEditsAndFocusesOld() {
        // The trailing space is intended: both edits show the stored source exactly, without
        // trimming.
        Fixture f(QStringLiteral("논어 "));
        f.dlg.show();
        QCOMPARE(f.oldEdit()->text(), QStringLiteral("논어 "));
        QCOMPARE(f.newEdit()->text(), QStringLiteral("논어 "));
        // Asks the dialog for its focus child, which works even if the window system has not made
        // the window active.
        QCOMPARE(f.dlg.focusWidget(), f.oldEdit());

        // The next showing starts from the record again.
        f.newEdit()->setText(QStringLiteral("typed"));
        f.dlg.reject();
        // The record is changed without another setExchange(), so the new value can only arrive if
        // the dialog reads through its pointer on showing.
        f.ex.oldSource = QStringLiteral("맹자");
        f.dlg.show();
        QCOMPARE(f.oldEdit()->text(), QStringLiteral("맹자"));
        QCOMPARE(f.newEdit()->text(), QStringLiteral("맹자"));
    }

    void longSourceShownWhole() {
        // 70 characters exceed the edits' limit of 60, so filling them must get round that limit
        // while typing still obeys it.
        const QString longSource = QString(70, u'가');
        Fixture f(longSource);
        f.dlg.show();
        QCOMPARE(f.oldEdit()->text(), longSource);
        QCOMPARE(f.newEdit()->text(), longSource);
        // Unchanged, it is refused like any unchanged source rather than cut to a shorter one.
        QTest::keyClick(f.newEdit(), Qt::Key_Return);
        QCOMPARE(f.messages, QStringList{QStringLiteral("출처가 서로 같습니다!")});
        QVERIFY(!f.ex.accepted);
    }

    void typingStopsAtSixty() {
        Fixture f(QStringLiteral("a"));
        f.dlg.show();
        f.newEdit()->clear();
        // The last 15 of the 75 keys have to be ignored.
        QTest::keyClicks(f.newEdit(), QString(75, u'x'));
        QCOMPARE(f.newEdit()->text().size(), 60);
    }

    void save_data() {
        QTest::addColumn<QString>("oldSource");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("trigger"); // 0 Enter in new, 1 Enter in old, 2 button
        // An empty message stands for acceptance; save() derives all its expectations about the
        // outcome from that.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("newSource");

        const QString none;
        const QString empty = QStringLiteral("새로운 출처를 입력하세요!");
        const QString same = QStringLiteral("출처가 서로 같습니다!");
        const QString untouched = QStringLiteral("untouched");

        QTest::newRow("empty") << QStringLiteral("논어") << QString() << 0 << empty << untouched;
        QTest::newRow("only spaces") << QStringLiteral("논어") << QStringLiteral("   ") << 2 << empty
                                     << untouched;
        // Characters below the space, such as \x1f, are trimmed like the space itself, so nothing
        // remains and the text counts as empty.
        QTest::newRow("only control characters")
            << QStringLiteral("논어") << QStringLiteral("\t\x1f") << 1 << empty << untouched;
        QTest::newRow("unchanged") << QStringLiteral("논어") << QStringLiteral("논어") << 0 << same
                                   << untouched;
        QTest::newRow("same after trimming the new text")
            << QStringLiteral("논어") << QStringLiteral("  논어\t") << 2 << same << untouched;
        // The trimmed new text is compared with the old source as stored. "논어" differs from "논어
        // ", so this is a real change that removes the trailing spaces.
        QTest::newRow("old with trailing spaces, new without")
            << QStringLiteral("논어  ") << QStringLiteral("논어") << 0 << none << QStringLiteral("논어");
        // Even untouched text is accepted here, since trimming alone makes it differ from the
        // stored source.
        QTest::newRow("old with trailing spaces left as shown")
            << QStringLiteral("논어  ") << QStringLiteral("논어  ") << 1 << none << QStringLiteral("논어");
        QTest::newRow("letter case counts")
            << QStringLiteral("Plato") << QStringLiteral("plato") << 2 << none << QStringLiteral("plato");
        QTest::newRow("new text trimmed") << QStringLiteral("논어") << QStringLiteral("  맹자 외 ") << 0
                                          << none << QStringLiteral("맹자 외");
        // QString::trimmed() would strip U+3000 and keep \x1f, the opposite of these rows on both
        // counts, so it cannot stand in for the dialog's own trimming.
        QTest::newRow("wide space is not trimmed") << QStringLiteral("논어") << QStringLiteral("논어\u3000")
                                                   << 1 << none << QStringLiteral("논어\u3000");
    }

    void save() {
        QFETCH(QString, oldSource);
        QFETCH(QString, typed);
        QFETCH(int, trigger);
        QFETCH(QString, message);
        QFETCH(QString, newSource);

        Fixture f(oldSource);
        f.dlg.show();
        f.newEdit()->setText(typed);
        if (trigger == 0)
            QTest::keyClick(f.newEdit(), Qt::Key_Return);
        else if (trigger == 1)
            QTest::keyClick(f.oldEdit(), Qt::Key_Enter);
        else
            QTest::mouseClick(f.button("sbtnSave"), Qt::LeftButton);

        const bool accepted = message.isEmpty();
        QCOMPARE(f.messages, accepted ? QStringList() : QStringList{message});
        QCOMPARE(f.ex.accepted, accepted);
        QCOMPARE(f.ex.newSource, newSource);
        QCOMPARE(f.ex.oldSource, oldSource);
        // A refusal leaves the dialog open for correction; only an accepted change closes it.
        QCOMPARE(f.dlg.isVisible(), !accepted);
    }

    // Typed or pasted, a character of two UTF-16 units that no longer fits is left out whole.
    void twoUnitCharacterAtTheLimit_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("added");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("result");
        // One visible character but two UTF-16 units, which is how QLineEdit counts its limit.
        const QString emoji = QStringLiteral(u"😀");
        // 59 + 2 = 61 is one too many. Cutting at 60 would leave half a surrogate pair, so the
        // result stays at 59; with 58 letters the sum is exactly 60 and everything fits.
        QTest::newRow("pasted, cut inside")
            << QString() << QString(59, u'a') + emoji << true << QString(59, u'a');
        QTest::newRow("typed at 59") << QString(59, u'b') << emoji << false << QString(59, u'b');
        QTest::newRow("pasted, fits")
            << QString() << QString(58, u'c') + emoji << true << QString(58, u'c') + emoji;
        // Only one unit is free. The character is left out, and the "x" behind it is dropped as
        // well although it would fit by itself.
        QTest::newRow("pasted in the middle")
            << QString(59, u'd') << QStringLiteral(u"𠀀x") << true << QString(59, u'd');
    }

    void twoUnitCharacterAtTheLimit() {
        QFETCH(QString, before);
        QFETCH(QString, added);
        QFETCH(bool, paste);
        QFETCH(QString, result);
        Fixture f(QStringLiteral("a"));
        f.dlg.show();
        f.newEdit()->setText(before);
        // Position 10 puts the paste inside the existing text; in the other rows the cursor is at
        // the end.
        f.newEdit()->setCursorPosition(paste && !before.isEmpty() ? 10 : before.size());
        if (paste) {
            QGuiApplication::clipboard()->setText(added);
            QTest::keyClick(f.newEdit(), Qt::Key_V, Qt::ControlModifier);
        } else {
            // A single key event carries both units as its text, with no key code, so the edit
            // receives the character in one piece.
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, added);
            QApplication::sendEvent(f.newEdit(), &typed);
        }
        QCOMPARE(f.newEdit()->text(), result);
        // Saving as well shows that the record receives the same whole characters as the edit.
        QTest::keyClick(f.newEdit(), Qt::Key_Return);
        QVERIFY(f.ex.accepted);
        QCOMPARE(f.ex.newSource, result);
    }

    void refusedThenCorrected() {
        Fixture f(QStringLiteral("논어"));
        f.dlg.show();
        QTest::keyClick(f.newEdit(), Qt::Key_Return);
        // The first Return was refused as unchanged; now the emptied edit must bring the other
        // message, in that order.
        f.newEdit()->setText(QString());
        QTest::keyClick(f.newEdit(), Qt::Key_Return);
        QVERIFY(f.dlg.isVisible());
        f.newEdit()->setText(QStringLiteral("논어 집주"));
        QTest::keyClick(f.newEdit(), Qt::Key_Return);
        QCOMPARE(f.messages, (QStringList{QStringLiteral("출처가 서로 같습니다!"),
                                          QStringLiteral("새로운 출처를 입력하세요!")}));
        QVERIFY(f.ex.accepted);
        QCOMPARE(f.ex.newSource, QStringLiteral("논어 집주"));
        QVERIFY(!f.dlg.isVisible());
    }

    void cancel_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Esc in new") << 0;
        QTest::newRow("Esc in old") << 1;
        QTest::newRow("cancel button") << 2;
        QTest::newRow("window manager close") << 3;
    }

    void cancel() {
        QFETCH(int, how);
        Fixture f(QStringLiteral("논어"));
        f.ex.accepted = true; // must be cleared by the dialog itself
        f.dlg.show();
        f.newEdit()->setText(QStringLiteral("맹자"));
        // Each way out has to leave the same state: closed, not accepted, newSource untouched and
        // no message, even though a valid new source was entered.
        if (how == 0)
            QTest::keyClick(f.newEdit(), Qt::Key_Escape);
        else if (how == 1)
            QTest::keyClick(f.oldEdit(), Qt::Key_Escape);
        else if (how == 2)
            QTest::mouseClick(f.button("sbtnCancel"), Qt::LeftButton);
        else
            f.dlg.close();

        QVERIFY(!f.dlg.isVisible());
        QVERIFY(!f.ex.accepted);
        QCOMPARE(f.ex.newSource, QStringLiteral("untouched"));
        QVERIFY(f.messages.isEmpty());
    }

    void showSourceChangeRunsModally() {
        SourceChangeExchange ex;
        ex.oldSource = QStringLiteral("논어");
        bool sawDialog = false;
        // Set before the call below, which blocks until the dialog closes; the timer fires in the
        // dialog's event loop, while the captured locals still exist.
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<TfrmChangeSource*>(QApplication::activeModalWidget());
            if (!dlg) {
                // Some other dialog is closed so that the blocked call can return, and sawDialog
                // then stays false and fails the test.
                if (auto* any = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    any->reject();
                return;
            }
            auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("edSourceNew"));
            // Read before the edit is overwritten, to show that the entry point passed the record
            // on to the dialog.
            sawDialog = edit->text() == QStringLiteral("논어");
            edit->setText(QStringLiteral("맹자"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        ShowSourceChange(nullptr, ex);
        QVERIFY(sawDialog);
        QVERIFY(ex.accepted);
        QCOMPARE(ex.newSource, QStringLiteral("맹자"));
    }
};

QTEST_MAIN(TestChangeSource)
#include "test_changesource.moc"
