#include "ui/dialogs/CardImagePreview.h"

#include <QPainter>

namespace quotarium {

CardImagePreview::CardImagePreview(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CardImagePreview::setCard(const QImage& card, const QPoint& topLeft, const QColor& background) {
    m_card = card;
    m_topLeft = topLeft;
    m_background = background;
    update();
}

QRect CardImagePreview::cardRect() const {
    if (m_card.isNull())
        return {};
    const QRect placed(m_topLeft, m_card.size());
    if (rect().contains(placed))
        return placed;
    QSize scaled = m_card.size();
    scaled.scale(size(), Qt::KeepAspectRatio);
    QRect fitted(QPoint(), scaled);
    fitted.moveCenter(rect().center());
    return fitted;
}

void CardImagePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (m_card.isNull())
        return;
    const QRect target = cardRect();
    if (target.size() == m_card.size()) {
        painter.drawImage(target.topLeft(), m_card);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_card);
    }
}

} // namespace quotarium
