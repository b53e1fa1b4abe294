#include "ui/dialogs/TfrmAutoDestructiveMsg.h"

#include "ui/widgets/DialogPlacement.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>

namespace quotarium {

namespace {

constexpr int kFadeSteps = 10;
constexpr int kHoldMs = 800;

// Steps 1..10 fade in, step 11 is the hold, steps 12..21 fade out; each step waits, then the next
// one runs from the event loop.
constexpr int kHoldStep = kFadeSteps + 1;
constexpr int kLastStep = 2 * kFadeSteps + 1;

int FadeWaitMs(int i) {
    return 60 - 4 * i;
}

} // namespace

TfrmAutoDestructiveMsg::TfrmAutoDestructiveMsg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAutoDestructiveMsg"));
    setFixedSize(400, 80);
    setOpacity(255);

    m_stepTimer.setSingleShot(true);
    m_stepTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_stepTimer, &QTimer::timeout, this, &TfrmAutoDestructiveMsg::runStep);

    timerClose.setObjectName(QStringLiteral("timerClose"));
    timerClose.setInterval(500);
    connect(&timerClose, &QTimer::timeout, this, &TfrmAutoDestructiveMsg::timerCloseTick);
}

void TfrmAutoDestructiveMsg::setOpacity(int opacity) {
    m_opacity = opacity;
    // Qt keeps the level in 256 steps and truncates; half a step up lands on the exact value.
    setWindowOpacity((opacity + 0.5) / 255.0);
}

void TfrmAutoDestructiveMsg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CenterOnScreen(this);
    // Every showing runs the whole sequence, starting from the opacity the last one left.
    timerClose.stop();
    m_step = 0;
    runStep();
}

void TfrmAutoDestructiveMsg::hideEvent(QHideEvent* event) {
    m_stepTimer.stop();
    timerClose.stop();
    QDialog::hideEvent(event);
}

void TfrmAutoDestructiveMsg::runStep() {
    ++m_step;
    if (m_step <= kFadeSteps) {
        setOpacity(25 * m_step);
        emit opacityStepped(m_opacity);
        m_stepTimer.start(FadeWaitMs(m_step));
    } else if (m_step == kHoldStep) {
        m_stepTimer.start(kHoldMs);
    } else if (m_step <= kLastStep) {
        const int i = m_step - kHoldStep;
        setOpacity(255 - 25 * i);
        emit opacityStepped(m_opacity);
        m_stepTimer.start(FadeWaitMs(i));
    } else {
        timerClose.start();
    }
}

void TfrmAutoDestructiveMsg::timerCloseTick() {
    timerClose.stop();
    accept();
}

void TfrmAutoDestructiveMsg::keyPressEvent(QKeyEvent* event) {
    // The notice goes away by itself; Esc must not cut it short.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAutoDestructiveMsg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect panel = rect();
    painter.fillRect(panel, QColor(0xFF, 0xF4, 0x9C));
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawRect(panel.adjusted(0, 0, -1, -1));

    QFont font = painter.font();
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawText(panel, Qt::AlignCenter, QStringLiteral("인용구를 이미지로 저장했습니다."));
}

void ShowSelfClosingNotice(QWidget* parent) {
    // One notice for the program's life, so its opacity carries over from one showing to the next.
    static QPointer<TfrmAutoDestructiveMsg> notice;
    if (!notice)
        notice = new TfrmAutoDestructiveMsg(parent ? parent->window() : nullptr);
    notice->exec();
}

} // namespace quotarium
