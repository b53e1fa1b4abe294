#pragma once

#include <QWidget>

namespace quotarium {

// A rounded rectangle with a diagonal cross-hatch fill and a grey dotted outline; it draws
// nothing else and reports the pointer entering and leaving it.
class HatchedShape : public QWidget {
    Q_OBJECT

public:
    explicit HatchedShape(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {131, 27}; }

signals:
    void pointerEntered();
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace quotarium
