/*
 * Keeps a number within a range and mirrors it into the buddy edit. Clicks and arrow keys, whether
 * pressed here or in the buddy, all end in stepBy, the one place that emits the change signal.
 * Setting the range or position clamps and redraws silently.
 */
#include "ui/widgets/UpDownArrows.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace quotarium {

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this)) {
    // Reached with Tab but never by a click, so clicking the arrows leaves the caret where it is.
    setFocusPolicy(Qt::TabFocus);
    for (QToolButton* button : {m_up, m_down}) {
        button->setFocusPolicy(Qt::NoFocus);
        // A held button repeats its clicked signal, so the number keeps stepping until release.
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);

    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void UpDownArrows::setBuddy(QLineEdit* buddy) {
    // The old buddy must lose the filter, or its arrow keys would still be watched here.
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (m_buddy)
        m_buddy->installEventFilter(this);
    showPosition();
}

void UpDownArrows::setRange(int minimum, int maximum) {
    m_minimum = minimum;
    // A maximum below the minimum is raised to it: 5 and 3 give the range 5 to 5. The position is
    // then clamped again without a signal.
    m_maximum = qMax(minimum, maximum);
    setPosition(m_position);
}

void UpDownArrows::setPosition(int position) {
    m_position = qBound(m_minimum, position, m_maximum);
    showPosition();
}

void UpDownArrows::stepBy(int steps) {
    // With range 0 to 100 and increment 10, a step up from 95 stops at 100 and emits; the next one
    // changes nothing and returns silently.
    const int next = qBound(m_minimum, m_position + steps * m_increment, m_maximum);
    if (next == m_position)
        return;
    m_position = next;
    showPosition();
    emit positionChanged(m_position);
}

QSize UpDownArrows::sizeHint() const {
    return {16, 22};
}

void UpDownArrows::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        stepBy(1);
    } else if (event->key() == Qt::Key_Down) {
        stepBy(-1);
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even at the end of the range, so the key does not travel on to the parent.
    event->accept();
}

bool UpDownArrows::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys in the buddy step the number, as they do on the arrows themselves.
    if (watched == m_buddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            // Swallows the key, so the edit does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownArrows::showPosition() {
    if (m_buddy)
        m_buddy->setText(QString::number(m_position));
}

} // namespace quotarium
