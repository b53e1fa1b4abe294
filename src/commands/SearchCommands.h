#pragma once

#include <QString>

namespace quotarium {

class CardStore;
class Screen;

// The search of the card list: a filter on the displaySet card view that lets through the cards whose
// quotation or source contains the search text, letter case ignored.
class SearchCommands {
public:
    static const QString EmptySearchText;
    static const QString SearchResult;
    // A status after a search, with the number of cards it found: "검색 결과입니다. (12장)".
    static QString WithCount(const QString& status, qint64 cards);
    static const QString AllCards;

    SearchCommands(CardStore& store, Screen& screen);

    void search();
    void clearSearchBox();
    void goToSearchBox();
    void showSelectedSourceCards();
    void showAllCards();

    // The LIKE pattern of a search text: "%" and "_" typed by the user keep their wildcard meaning.
    static QString SearchPattern(const QString& text);

private:
    enum class Outcome { Done, Blank, Refused };
    Outcome runSearch();
    void refreshCards();

    CardStore& store_;
    Screen& screen_;
};

} // namespace quotarium
