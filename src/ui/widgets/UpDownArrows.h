#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace quotarium {

// A pair of up/down arrows that step a whole number within a range and show it in a separate
// read-only edit (the "buddy"). Unlike QSpinBox the edit stays its own control, so it can be
// greyed out on its own while the arrows stay usable.
class UpDownArrows : public QWidget {
    Q_OBJECT

public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* buddy);
    QLineEdit* buddy() const { return m_buddy; }

    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    // How far one step moves the number (1 unless set).
    void setIncrement(int increment) { m_increment = qMax(1, increment); }
    int increment() const { return m_increment; }

    // Sets the number without emitting positionChanged (a programmatic change, not a step).
    void setPosition(int position);
    int position() const { return m_position; }

    // One user step (or several) of the increment each; emits positionChanged when the number moved.
    void stepBy(int steps);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

    QSize sizeHint() const override;

signals:
    // The number changed through the arrows or the arrow keys.
    void positionChanged(int position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPosition();

    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QLineEdit* m_buddy = nullptr;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
    int m_increment = 1;
};

} // namespace quotarium
