#pragma once

#include "store/Card.h"

#include <QString>
#include <functional>

namespace quotarium {

class TdmQuotarium;

// The two walks of the exports, the store queries the export formats are filled from. Rows are read one at a
// time straight from SQLite and handed on, so an export never holds a second copy of the cards. Both return
// false with the engine's text in `error` when the table cannot be read; the caller then writes nothing.
using TakeCard = std::function<void(const Card&)>;

// Every card the card list shows, in idx order: the rows of the set's card view under its search
// filter, as they stand in the file now (a card deleted meanwhile is left out, one added meanwhile is
// not taken). The view must keep its rows in memory, as the displaySet's does. Afterwards the view's
// last row is its current row, as after walking it to its end.
bool WalkListedCards(TdmQuotarium& set, const TakeCard& take, QString& error);

// Every card of the set's connection whose source is exactly `source` (same characters, letter case
// distinct, nothing trimmed), in idx order, whatever filter a view carries.
bool WalkCardsOfSource(TdmQuotarium& set, const QString& source, const TakeCard& take, QString& error);

// The cards the card list shows, source by source: the sources in the order of their first listed
// card, and under each its listed cards in idx order. `beginSource` comes before the first card of each
// source. Only the keys are held between the two passes, never the texts of the cards; a card deleted
// in between is left out.
using BeginSource = std::function<void(const QString& source)>;
bool WalkListedCardsBySource(TdmQuotarium& set, const BeginSource& beginSource, const TakeCard& take,
                             QString& error);

} // namespace quotarium
