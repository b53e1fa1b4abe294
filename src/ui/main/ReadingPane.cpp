/*
 * Shows one card's quotation and source as selectable text, read from a TableView. The view's
 * signals and the pane's own show event lead to showLater, which queues a single showCurrent on
 * the event loop; that reads the current card, or clears both fields when there is none. The view
 * is held by a plain pointer, so it must outlive these reads.
 */
#include "ui/main/ReadingPane.h"

#include "store/TableView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace quotarium {

ReadingPane::ReadingPane(QWidget* parent)
    : QWidget(parent)
    , citation_(new QPlainTextEdit(this))
    , source_(new QLabel(this)) {
    citation_->setReadOnly(true);
    citation_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    citation_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Set after setReadOnly, which replaces these flags with its own.
    citation_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    citation_->setAccessibleName(QStringLiteral("인용구"));

    source_->setTextFormat(Qt::PlainText);
    source_->setWordWrap(true);
    source_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    source_->setAccessibleName(QStringLiteral("출처"));
    // In line with the quotation's text above it.
    source_->setContentsMargins(6, 2, 6, 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(citation_, 1);
    layout->addWidget(source_);
}

void ReadingPane::follow(TableView& view) {
    view_ = &view;
    connect(&view, &TableView::currentChanged, this, &ReadingPane::showLater);
    connect(&view, &TableView::resetDone, this, &ReadingPane::showLater);
    connect(&view, &TableView::rowRemoved, this, &ReadingPane::showLater);
    // A change to another row leaves the pane's text as it is.
    connect(&view, &TableView::rowChanged, this, [this](int, qint64 idx) {
        if (view_->currentIdx() == idx)
            showLater();
    });
}

void ReadingPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showLater();
}

void ReadingPane::showLater() {
    // When two signals come in one turn, the first sets the flag and the second returns here, so
    // the card is read once.
    if (pending_ || !view_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, &ReadingPane::showCurrent);
}

void ReadingPane::showCurrent() {
    // Cleared before the visibility test; otherwise a pane hidden at this moment would never queue
    // a read again.
    pending_ = false;
    // A hidden pane reads nothing; it reads the card when it is shown again.
    if (!isVisible())
        return;
    if (const std::optional<Card> card = view_->readCurrent())
        showCard(*card);
    else
        showNothing();
}

void ReadingPane::showCard(const Card& card) {
    citation_->setPlainText(card.citation);
    // A card without a source leaves the line empty, with no dash.
    source_->setText(card.source.isEmpty() ? QString() : QStringLiteral("— ") + card.source);
}

void ReadingPane::showNothing() {
    citation_->clear();
    source_->clear();
}

QSize ReadingPane::sizeHint() const {
    const int lines = 4;
    // With a line spacing of 20 and a source label 30 high, this gives 4 * 20 + 30 + 12 = 122.
    return {QWidget::sizeHint().width(),
            citation_->fontMetrics().lineSpacing() * lines + source_->sizeHint().height() + 12};
}

QString ReadingPane::citationText() const {
    return citation_->toPlainText();
}

QString ReadingPane::sourceText() const {
    return source_->text();
}

} // namespace quotarium
