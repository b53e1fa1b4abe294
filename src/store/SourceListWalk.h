#pragma once

#include "store/ListedSources.h"
#include "store/SqliteDb.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace quotarium {

class CardStore;
class EventPump;

// The walk of the source list rebuild: goes through the cards in idx order and adds each card's
// source to the list when it is not there yet, letting the window handle its events on the way.
//
// The result is the one of a statement per card: each distinct source once, in the order in which
// the sources first occur, every failing card reported once. It is reached faster:
// - the cards are read a batch at a time, and the texts the list holds are kept in memory, so no
//   source is looked up in the table;
// - new sources wait and are written in one transaction (every commit syncs the file): at the end,
//   and whenever a command run meanwhile is about to look up or write anything, so that it comes
//   after the sources of the cards walked before it;
// - the window handles its events every `eventIntervalMs` rather than after every card.
// A command that changes the file makes the walk read the list and the cards after the current one
// again.
class SourceListWalk {
public:
    static constexpr int DefaultEventIntervalMs = 50;

    SourceListWalk(CardStore& store, EventPump& events, int eventIntervalMs = DefaultEventIntervalMs);
    ~SourceListWalk();
    SourceListWalk(const SourceListWalk&) = delete;
    SourceListWalk& operator=(const SourceListWalk&) = delete;

    // The cards could not be read to the end: the engine's text. The sources found until then are in
    // the list, and the run ends.
    std::function<void(const QString& errorText)> onReadFailed;
    // A card's source could not be entered into the list: called once for every such card, when the
    // waiting sources are written.
    std::function<void()> onSourceFailed;

    // False when the cards could not be read to the end (onReadFailed has been told).
    bool run();

private:
    void handleEvents();
    void take(const QString& source);
    void flush();
    // False when a failure rolled the whole transaction back.
    bool addInOneTransaction(const QStringList& sources, QStringList& failed);
    void addEachAlone(const QStringList& sources, QStringList& failed);

    CardStore& store_;
    EventPump& events_;
    SqliteConnection& db_;
    const int eventIntervalMs_;
    SqliteStatement insert_;
    // The texts the list holds.
    ListedSources listed_;
    // Sources waiting to be written, in order, with the number of cards that brought each.
    QStringList pending_;
    QHash<QString, int> pendingCards_;
    QElapsedTimer sinceEvents_;
    bool eventsHandled_ = false;
    QMetaObject::Connection beforeCommands_;
};

} // namespace quotarium
