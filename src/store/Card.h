#pragma once

#include <QString>
#include <iterator>

namespace quotarium {

// One citation card. Every record that carries a card (a row of the lists, an import, the trash, the
// preview of an import, the editor) holds one of these, and the store writes and reads a card's columns
// through the one list below: a new field of the card is a member here and its row in CardColumns.
// Every member has its default, so a card names only the fields it sets: Card{.citation = …, .source = …}.
struct Card {
    // The key in table contents; 0 for a card not stored yet.
    qint64 idx = 0;
    // The quotation.
    QString citation = {};
    QString source = {};
};

// A column of the card besides its key: its name in table contents (and in the history's and the
// trash's copies of a card) and the member that holds it.
struct CardColumn {
    const char* name;
    QString Card::*text;
};

// The card's columns, in the order every statement that reads or writes a whole card names them.
inline constexpr CardColumn CardColumns[] = {
    {"citation", &Card::citation},
    {"source", &Card::source},
};
inline constexpr int CardColumnCount = int(std::size(CardColumns));

} // namespace quotarium
