#include "store/StoredDuplicates.h"

#include "store/CardBatchReader.h"
#include "store/EventPump.h"
#include "store/SqliteDb.h"

#include <QElapsedTimer>
#include <QHash>
#include <chrono>
#include <sqlite3.h>

namespace quotarium {

namespace {

// Waits for another connection's lock as long as the program's own busy timeout, unless told to stop.
int waitUnlessStopped(void* stop, int count) {
    if (static_cast<std::atomic<bool>*>(stop)->load() || count * 5 >= SqliteConnection::BusyTimeoutMs)
        return 0;
    sqlite3_sleep(5);
    return 1;
}

// The shares of the whole work: the index of the rows, the walk over the stored cards, the rows
// among themselves.
constexpr int IndexPermille = 100;
constexpr int WalkPermille = 750;

} // namespace

bool FindStoredDuplicates(SqliteConnection& connection, const DuplicateIndex& index,
                          std::vector<StoredMatch>& matches, QString& errorText, EventPump* events,
                          const std::function<bool(qint64 cardsDone)>& going) {
    matches.assign(size_t(index.size()), StoredMatch());
    if (index.size() == 0)
        return true;
    CardBatchReader reader(connection, 2048);
    std::vector<Card> cards;
    // Sources repeat from card to card; each is folded once.
    QHash<QString, QString> sourceKeys;
    qint64 done = 0;
    for (;;) {
        if (!reader.next(cards)) {
            errorText = reader.errorText();
            return false;
        }
        if (cards.empty())
            break;
        for (const Card& card : cards) {
            auto sourceKey = sourceKeys.constFind(card.source);
            if (sourceKey == sourceKeys.constEnd())
                sourceKey = sourceKeys.insert(card.source, DuplicateKey(card.source));
            // Only the first of each text and source is matched: the others are copies of it.
            index.match(DuplicateKey(card.citation), *sourceKey, [&](qsizetype i, DuplicateKind kind) {
                StoredMatch& match = matches[size_t(i)];
                if (kind > match.kind)
                    match = {card.idx, kind, card.citation};
            });
        }
        done += qint64(cards.size());
        if (events)
            events->processEvents();
        if (going && !going(done)) {
            errorText.clear();
            return false;
        }
    }
    for (qsizetype i = 0; i < index.size(); ++i)
        if (index.first(i) != i)
            matches[size_t(i)] = matches[size_t(index.first(i))];
    return true;
}

DuplicateMarking::DuplicateMarking(QString databaseFile, QStringList citations, QStringList sources)
    : file_(std::move(databaseFile))
    , citations_(std::move(citations))
    , sources_(std::move(sources)) {
}

DuplicateMarking::~DuplicateMarking() {
    stop();
}

void DuplicateMarking::start() {
    stop_.store(false);
    thread_ = std::thread([this] { run(); });
}

bool DuplicateMarking::waitForEnd(int ms) {
    std::unique_lock lock(mutex_);
    return endedChanged_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ended_; });
}

void DuplicateMarking::stop() {
    stop_.store(true);
    if (thread_.joinable())
        thread_.join();
}

void DuplicateMarking::end() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    endedChanged_.notify_all();
}

void DuplicateMarking::run() {
    QStringList keys;
    QStringList sourceKeys;
    keys.reserve(citations_.size());
    sourceKeys.reserve(sources_.size());
    for (const QString& citation : citations_)
        keys << DuplicateKey(citation);
    for (const QString& source : sources_)
        sourceKeys << DuplicateKey(source);
    const DuplicateIndex index(keys, sourceKeys);
    permille_.store(IndexPermille);

    // Another program's lock is waited for as the program's own connections wait, but never past a
    // request to stop: the connection opens without waiting, and is tried again.
    SqliteConnection db;
    QElapsedTimer opening;
    opening.start();
    while (!db.open(file_, SqliteConnection::Mode::ReadExistingWithoutWaiting)) {
        if (stop_.load() || opening.elapsed() >= SqliteConnection::BusyTimeoutMs) {
            errorText_ = stop_.load() ? QString() : db.errorText();
            end();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sqlite3_busy_handler(db.handle(), waitUnlessStopped, &stop_);
    qint64 total = 0;
    {
        SqliteStatement count(db, "SELECT count(*) FROM contents");
        if (count.step() == SqliteStatement::Step::Row)
            total = count.columnInt64(0);
    }
    const bool walked = FindStoredDuplicates(db, index, stored_, errorText_, nullptr, [&](qint64 done) {
        permille_.store(IndexPermille + int(WalkPermille * done / std::max<qint64>(total, done)));
        return !stop_.load();
    });
    if (!walked) {
        if (stop_.load())
            errorText_.clear();
        end();
        return;
    }
    repeats_ = MarkRepeats(index, [this](qsizetype entriesDone, qsizetype entries) {
        permille_.store(
            IndexPermille + WalkPermille +
            int((1000 - IndexPermille - WalkPermille) * entriesDone / std::max<qsizetype>(entries, 1)));
        return !stop_.load();
    });
    ok_ = !stop_.load();
    end();
}

} // namespace quotarium
