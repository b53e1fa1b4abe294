/*
 * Paints a hatched rounded box over the whole widget and passes Qt's enter and leave events on as
 * signals.
 */
#include "ui/widgets/HatchedShape.h"

#include <QPainter>

namespace quotarium {

HatchedShape::HatchedShape(QWidget* parent)
    : QWidget(parent) {
}

void HatchedShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    painter.setBrush(QBrush(palette().color(QPalette::WindowText), Qt::DiagCrossPattern));
    // Half a pixel inward keeps the outline inside the widget: 131 by 27 gives a box of 130 by 26
    // and a radius of 6.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = qMin(box.width(), box.height()) / 4;
    painter.drawRoundedRect(box, radius, radius);
}

void HatchedShape::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit pointerEntered();
}

void HatchedShape::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit pointerLeft();
}

} // namespace quotarium
