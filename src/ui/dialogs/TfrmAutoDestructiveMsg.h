#pragma once

#include <QDialog>
#include <QTimer>

namespace quotarium {

// The notice the card image export shows after saving a picture: it fades in, stays for a moment,
// fades out and closes itself. The steps run from timers so the program keeps painting and handling
// input while the notice is up.
class TfrmAutoDestructiveMsg : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAutoDestructiveMsg(QWidget* parent = nullptr);

    // 0 (invisible) .. 255 (opaque); kept between showings.
    int opacity() const { return m_opacity; }

signals:
    // Each opacity value of the fade, in order.
    void opacityStepped(int opacity);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setOpacity(int opacity);
    void runStep();
    void timerCloseTick();

    int m_opacity = 255;
    int m_step = 0;
    QTimer m_stepTimer;
    QTimer timerClose;
};

// Shows the notice modally and returns when it has closed itself, about two seconds later.
void ShowSelfClosingNotice(QWidget* parent);

} // namespace quotarium
