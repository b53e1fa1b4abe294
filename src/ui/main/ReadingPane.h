#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace quotarium {

struct Card;
class TableView;

// The whole quotation of the selected card and its source, under the card list, which cuts a long
// quotation to one line. Both are plain text, wrapped and selectable; nothing in them can be edited.
class ReadingPane : public QWidget {
    Q_OBJECT
public:
    explicit ReadingPane(QWidget* parent = nullptr);

    // Shows the current card of the list's view from now on, read again once per turn of the event
    // loop after it moves or changes, and while the pane is shown.
    void follow(TableView& view);

    // Shows a card, or nothing when no card is selected.
    void showCard(const Card& card);
    void showNothing();

    // A few lines high: the card list above it keeps most of the height.
    QSize sizeHint() const override;

    QString citationText() const;
    QString sourceText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showLater();
    void showCurrent();

    TableView* view_ = nullptr;
    bool pending_ = false;
    QPlainTextEdit* citation_;
    QLabel* source_;
};

} // namespace quotarium
