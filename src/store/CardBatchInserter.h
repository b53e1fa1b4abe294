#pragma once

#include "store/Card.h"
#include "store/CardHistory.h"

#include <QList>
#include <QString>
#include <functional>
#include <limits>
#include <optional>

namespace quotarium {

class CardStore;
class EventPump;

// Inserts many cards in their order, the way a long import must.
//
// Every commit costs a full sync of the file, so one transaction per card would take minutes for a
// large file: the cards go in short transactions instead, each closed after about 50 ms of work. The
// window handles its events between two transactions and never during one, so a command run meanwhile
// commits on its own, and a crash loses at most the open batch. A card that cannot be inserted stops
// the run with every card before it kept.
// The cards' keys are left aside: each stored card takes the next free key.
class CardBatchInserter {
public:
    struct Result {
        // The first `inserted` cards of the list are stored.
        qint64 inserted = 0;
        // An insert failed: card number `inserted` (counted from 0) and the cards after it are not stored.
        bool failed = false;
        // The engine's text of that failure.
        QString errorText;
        // Asked to stop between two batches: the first `inserted` cards are stored, the rest not tried.
        bool stopped = false;
    };

    // Time of work between two rounds of event handling; a transaction never stays open longer.
    static constexpr qint64 EventIntervalMs = 50;

    CardBatchInserter(CardStore& store, EventPump& events);

    // Enters each card's source into the source list (the store's AddSourceIfAbsent) right after the
    // card, inside the same transaction.
    void setAddSources(bool on) { addSources_ = on; }
    // At most this many cards in one transaction (the time limit holds in any case).
    void setMaxBatchCards(qint64 cards) { maxBatchCards_ = cards; }
    // The run is one step of the history, as this action: every batch widens the step in its own
    // transaction, so one undo takes back every card the run stored.
    void setHistory(CardHistory::Action action) { history_ = action; }

    // The source of card `index` could not be entered into the source list; the run goes on with the
    // next card. Called with no transaction open.
    std::function<void(qint64 index)> onSourceFailed;
    // `done` cards are stored; called with no transaction open, right before the window handles its
    // events, and once more at the end.
    std::function<void(qint64 done)> onProgress;
    // Asked after each round of event handling; true ends the run there, with every card so far kept.
    std::function<bool()> stopRequested;

    Result insert(const QList<Card>& cards);
    // Replaces every card by these in one transaction, as one step of the history: the cards there were
    // go to the trash. On failure nothing has changed. The time limit does not apply, and no events are
    // handled meanwhile.
    Result replace(const QList<Card>& cards);

private:
    CardStore& store_;
    EventPump& events_;
    bool addSources_ = false;
    qint64 maxBatchCards_ = std::numeric_limits<qint64>::max();
    std::optional<CardHistory::Action> history_;
};

} // namespace quotarium
