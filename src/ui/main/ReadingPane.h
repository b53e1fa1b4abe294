#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace quotarium {

struct CardRow;

// The whole quotation of the selected card and its source, under the card list, which cuts a long
// quotation to one line. Both are plain text, wrapped and selectable; nothing in them can be edited.
class ReadingPane : public QWidget {
    Q_OBJECT
public:
    explicit ReadingPane(QWidget* parent = nullptr);

    // Shows a card, or nothing when no card is selected.
    void showCard(const CardRow& card);
    void showNothing();

    // A few lines high: the card list above it keeps most of the height.
    QSize sizeHint() const override;

    QString citationText() const;
    QString sourceText() const;

private:
    QPlainTextEdit* citation_;
    QLabel* source_;
};

} // namespace quotarium
