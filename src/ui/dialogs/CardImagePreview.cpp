#include "ui/dialogs/CardImagePreview.h"

#include <QPainter>

namespace quotarium {

namespace {
constexpr int ScaledMargin = 6;
} // namespace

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
    // A few pixels of the area stay around it, for the line that marks its edge.
    scaled.scale(size() - QSize(2 * ScaledMargin, 2 * ScaledMargin), Qt::KeepAspectRatio);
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
        // A scaled picture fills the area's height or width and may share its background: a thin
        // line shows where the picture ends.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(target.adjusted(-1, -1, 0, 0));
    }
}

} // namespace quotarium
