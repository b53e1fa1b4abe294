#pragma once

#include "app/util/DuplicateIndex.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quotarium {

class EventPump;
class SqliteConnection;

// The stored card that an indexed text repeats most strongly.
struct StoredMatch {
    qint64 idx = -1; // -1: none
    DuplicateKind kind = DuplicateKind::None;
    QString citation;
};

// Compares every stored card, with its source, with the texts of `index` (DuplicateIndex: each card
// only with the texts that share what a match needs), reading the cards a batch at a time with no read
// open between two batches, where `events` (when given) handles the window's events and `going` (when
// given) hears how many cards are done and stops the walk when it answers false. `matches` gets one
// entry per indexed text: the strongest match, of equals the card with the lowest idx. False, with the
// engine's text, when the cards cannot be read (or, with no text, when `going` stopped the walk).
bool FindStoredDuplicates(SqliteConnection& connection, const DuplicateIndex& index,
                          std::vector<StoredMatch>& matches, QString& errorText, EventPump* events = nullptr,
                          const std::function<bool(qint64 cardsDone)>& going = {});

// The duplicate marks of an import's rows, worked out in a thread of its own on a connection of its
// own to the card file, so that the window stays free however many rows and cards there are: for each
// row the stored card it repeats most strongly (FindStoredDuplicates) and the row it repeats
// (MarkRepeats), each text compared as from its source.
class DuplicateMarking {
public:
    DuplicateMarking(QString databaseFile, QStringList citations, QStringList sources);
    ~DuplicateMarking();
    DuplicateMarking(const DuplicateMarking&) = delete;
    DuplicateMarking& operator=(const DuplicateMarking&) = delete;

    void start();
    // Waits at most `ms` for the work; true once it has ended.
    bool waitForEnd(int ms);
    // How far the work has come, from 0 to 1.
    double fraction() const { return double(permille_.load()) / 1000; }
    // Stops the work and waits for it: it ends without results.
    void stop();

    // Once it has ended: false, with the engine's text, when the cards could not be read.
    bool ok() const { return ok_; }
    const QString& errorText() const { return errorText_; }
    // One entry per row, as FindStoredDuplicates and MarkRepeats give them.
    const std::vector<StoredMatch>& stored() const { return stored_; }
    const std::vector<RepeatMark>& repeats() const { return repeats_; }

private:
    void run();
    void end();

    QString file_;
    QStringList citations_;
    QStringList sources_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> permille_{0};
    std::mutex mutex_;
    std::condition_variable endedChanged_;
    bool ended_ = false;
    bool ok_ = false;
    QString errorText_;
    std::vector<StoredMatch> stored_;
    std::vector<RepeatMark> repeats_;
};

} // namespace quotarium
