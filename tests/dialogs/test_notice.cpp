/*
 * Runs the self-closing notice under a live event loop and checks its fixed shape, its painting,
 * the order of its opacity steps and the way it closes. The fade tests record opacityStepped in a
 * QSignalSpy, show the notice, wait until it is hidden and compare the record with ExpectedFade().
 * OpacityIs reads the real window opacity, which is checked apart from the number the notice
 * reports. A message handler installed before the first test drops one platform warning and
 * forwards the rest.
 */
#include "ui/dialogs/TfrmAutoDestructiveMsg.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quotarium;

namespace {

// Gives the twenty steps of one showing: 25, 50 and so on up to 250, then 230, 205 and so on down
// to 5. The way down is counted from 255, not from the 250 just reached, so the drop at the turn
// is 20 and the last step is 5 rather than 0.
QList<int> ExpectedFade() {
    QList<int> steps;
    for (int i = 1; i <= 10; ++i)
        steps << 25 * i;
    for (int i = 1; i <= 10; ++i)
        steps << 255 - 25 * i;
    return steps;
}

QList<int> Values(const QSignalSpy& spy) {
    QList<int> values;
    for (const QList<QVariant>& args : spy)
        values << args.at(0).toInt();
    return values;
}

constexpr int kGenerousMs = 15000;

// The window keeps its opacity in 256 steps, so allow one step of rounding.
bool OpacityIs(const QWidget& window, int expected) {
    // windowOpacity() runs from 0.0 to 1.0, so an expected 5 accepts readings from 4/255 to 6/255.
    return qAbs(window.windowOpacity() * 255 - expected) <= 1.0;
}

// Handler that was active before ours; initTestCase stores it so that DropOpacityWarnings can pass
// on whatever it does not drop.
QtMessageHandler previousHandler = nullptr;

// Test platforms without window opacity say so at every step; that is no fault of the notice.
void DropOpacityWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QStringLiteral("does not support setting window opacity")))
        return;
    previousHandler(type, context, message);
}

} // namespace

class TestNotice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(DropOpacityWarnings); }

    void windowShape() {
        TfrmAutoDestructiveMsg notice;
        QCOMPARE(notice.minimumSize(), QSize(400, 80));
        QCOMPARE(notice.maximumSize(), QSize(400, 80));
        QVERIFY(notice.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(notice.opacity(), 255);
        QVERIFY(OpacityIs(notice, 255));
    }

    void paintsYellowPanelWithFrameAndText() {
        TfrmAutoDestructiveMsg notice;
        // grab() renders the widget without showing it, so no fade is started before the pixels
        // are read.
        const QImage image = notice.grab().toImage();
        QCOMPARE(image.size(), QSize(400, 80));
        const QColor frame = image.pixelColor(0, 40);
        QCOMPARE(frame.red(), frame.blue()); // grey
        const QColor panel = image.pixelColor(10, 10);
        QVERIFY(panel.red() > 200 && panel.green() > 200 && panel.blue() < 180); // yellow
        int dark = 0;
        for (int x = 100; x < 300; ++x)
            for (int y = 25; y < 55; ++y)
                if (qGray(image.pixel(x, y)) < 110)
                    ++dark;
        QVERIFY(dark > 50); // the sentence in the middle
        for (int x = 2; x < 60; ++x)
            QCOMPARE(image.pixelColor(x, 5), panel);
    }

    void fadesAndClosesByItself() {
        TfrmAutoDestructiveMsg notice;
        QSignalSpy steps(&notice, &TfrmAutoDestructiveMsg::opacityStepped);
        bool visibleAtLastStep = false;
        // Visibility has to be sampled inside the signal, because after the wait below the window
        // is already hidden.
        connect(&notice, &TfrmAutoDestructiveMsg::opacityStepped, this, [&](int opacity) {
            if (opacity == 5)
                visibleAtLastStep = notice.isVisible();
        });

        notice.show();
        QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), kGenerousMs);
        QCOMPARE(Values(steps), ExpectedFade());
        // The fade ends with the window still up; the close timer's tick takes it away.
        QVERIFY(visibleAtLastStep);
        QCOMPARE(notice.result(), int(QDialog::Accepted));
        QCOMPARE(notice.opacity(), 5);
        QVERIFY(OpacityIs(notice, 5));
    }

    void eventLoopRunsDuringFadeAndHold() {
        TfrmAutoDestructiveMsg notice;
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(5);
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });

        int ticksAtFirst = -1, ticksAtFullest = -1, ticksAtFirstFadeOut = -1;
        bool zeroTimerFiredBetweenSteps = false;
        connect(&notice, &TfrmAutoDestructiveMsg::opacityStepped, this, [&](int opacity) {
            // A value identifies one moment of the fade: the way up gives multiples of 25, and the
            // way down, from 230 to 5, meets none of them.
            if (opacity == 25) {
                ticksAtFirst = ticks;
                // Fires at the next return to the event loop. If the notice stepped on without
                // returning, opacity() would already be past 25.
                QTimer::singleShot(0, this, [&] {
                    zeroTimerFiredBetweenSteps = notice.isVisible() && notice.opacity() == 25;
                });
            } else if (opacity == 250) {
                ticksAtFullest = ticks;
            } else if (opacity == 230) {
                ticksAtFirstFadeOut = ticks;
            }
        });

        ticker.start();
        notice.show();
        QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), kGenerousMs);
        QVERIFY(zeroTimerFiredBetweenSteps);
        QVERIFY(ticksAtFirst >= 0);
        // The hold lasts 820 ms from the last fade-in step, about 160 ticks of a live loop; a notice
        // that slept through it would let the ticker fire a handful of times at most.
        QVERIFY2(ticksAtFirstFadeOut - ticksAtFullest >= 40,
                 qPrintable(
                     QStringLiteral("ticks during the hold: %1").arg(ticksAtFirstFadeOut - ticksAtFullest)));
    }

    void nextShowingStartsFromLastOpacityAndRunsWholeFade() {
        TfrmAutoDestructiveMsg notice;
        notice.show();
        QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), kGenerousMs);
        QCOMPARE(notice.opacity(), 5);

        // Created after the first run, so the spy holds the second showing alone.
        QSignalSpy steps(&notice, &TfrmAutoDestructiveMsg::opacityStepped);
        bool firstStepApplied = false;
        connect(&notice, &TfrmAutoDestructiveMsg::opacityStepped, this, [&](int opacity) {
            if (opacity == 25)
                firstStepApplied = OpacityIs(notice, 25);
        });
        QVERIFY(OpacityIs(notice, 5));
        notice.show();
        QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), kGenerousMs);
        QCOMPARE(Values(steps), ExpectedFade());
        QVERIFY(firstStepApplied);
    }

    void escDoesNotCutItShort() {
        TfrmAutoDestructiveMsg notice;
        QSignalSpy steps(&notice, &TfrmAutoDestructiveMsg::opacityStepped);
        notice.show();
        // QDialog rejects on Escape by default; the notice has to ignore the key and still run all
        // twenty steps.
        QTest::keyClick(&notice, Qt::Key_Escape);
        QVERIFY(notice.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), kGenerousMs);
        QCOMPARE(Values(steps), ExpectedFade());
    }

    void showSelfClosingNoticeReturnsAfterItClosed() {
        QWidget owner;
        bool modalNoticeSeen = false;
        // Queued before the blocking call below, so it runs inside the notice's modal loop, while
        // activeModalWidget() can return it.
        QTimer::singleShot(0, this, [&] {
            auto* notice = qobject_cast<TfrmAutoDestructiveMsg*>(QApplication::activeModalWidget());
            modalNoticeSeen = notice && notice->isVisible();
        });
        ShowSelfClosingNotice(&owner);
        QVERIFY(modalNoticeSeen);
        const auto notices = owner.findChildren<TfrmAutoDestructiveMsg*>();
        QCOMPARE(notices.size(), 1);
        QVERIFY(!notices.first()->isVisible());
        QCOMPARE(notices.first()->opacity(), 5);

        // The same notice serves the next call and keeps its opacity.
        ShowSelfClosingNotice(&owner);
        QCOMPARE(owner.findChildren<TfrmAutoDestructiveMsg*>().size(), 1);
        QVERIFY(!notices.first()->isVisible());
    }
};

QTEST_MAIN(TestNotice)
#include "test_notice.moc"
