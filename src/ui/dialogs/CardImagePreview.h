#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace quotarium {

// The area above the card image dialog's bottom panel: the background colour all over and the card
// picture on it, painted from the picture itself, so every repaint shows the whole card. A card too
// big for the area is shown scaled down to fit.
class CardImagePreview : public QWidget {
    Q_OBJECT

public:
    explicit CardImagePreview(QWidget* parent = nullptr);

    // The picture and where its top-left corner goes when it fits.
    void setCard(const QImage& card, const QPoint& topLeft, const QColor& background);
    const QImage& card() const { return m_card; }
    // Where the picture is drawn, in this widget's coordinates.
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_card;
    QPoint m_topLeft;
    QColor m_background = Qt::white;
};

} // namespace quotarium
