#include "store/SearchIndexBuilder.h"

#include "store/SearchIndex.h"
#include "store/SqliteDb.h"

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>

namespace quotarium {

namespace {

// Cards indexed between two looks at whether the worker should stop or let the program write.
constexpr int ChunkCards = 500;
// A transaction's pages stay in the worker's memory until it commits: written to the file before,
// they would take the file's exclusive lock, the program's thread could not read its data version,
// and would have the transaction rolled back. A transaction grows beyond its page cache (a
// million-card build's take up to about 46 MB against a cache of 32 MB); only past this much are its
// pages written early.
constexpr const char* SpillOnlyPast = "PRAGMA cache_spill = -131072";
// The full-text tables gather this many bytes of tokens in memory before they write a segment: fewer,
// larger segments to merge than with the default of 1 MB, which has a build write its segments again
// and again as they merge. They also merge a level's segments once it has eight, not four, so that a
// build writes its tokens again fewer times (a million cards built in about an eighth less time). Kept
// in the tables' configuration; engines that do not know a setting pass it by.
constexpr const char* const TableSettings[] = {
    "INSERT INTO search_grams (search_grams, rank) VALUES ('hashsize', 8388608)",
    "INSERT INTO search_quads (search_quads, rank) VALUES ('hashsize', 8388608)",
    "INSERT INTO search_grams (search_grams, rank) VALUES ('automerge', 8)",
    "INSERT INTO search_quads (search_quads, rank) VALUES ('automerge', 8)",
};
// When the program's thread waits to write, the worker lets go of the lock for it this long; its
// transactions are then shorter, down to ShortestMs, until one commits.
constexpr auto GiveWayMs = std::chrono::milliseconds(20);
constexpr int ShortestMs = 100;

// Waits for another connection's lock like the program's own busy timeout, unless told to stop.
int waitUnlessStopped(void* stop, int count) {
    if (static_cast<std::atomic<bool>*>(stop)->load() || count * 5 >= SqliteConnection::BusyTimeoutMs)
        return 0;
    sqlite3_sleep(5);
    return 1;
}

} // namespace

SearchIndexBuilder::SearchIndexBuilder(QString file, Handlers handlers, Budget budget)
    : file_(std::move(file))
    , handlers_(std::move(handlers))
    , budget_(budget) {
}

SearchIndexBuilder::~SearchIndexBuilder() {
    stop();
}

void SearchIndexBuilder::start() {
    stop_.store(false);
    thread_ = std::thread([this] { run(); });
}

void SearchIndexBuilder::stop() {
    stop_.store(true);
    {
        std::lock_guard lock(mutex_);
        answered_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
}

void SearchIndexBuilder::answer(int request) {
    std::lock_guard lock(mutex_);
    answer_ = request;
    answered_.notify_all();
}

bool SearchIndexBuilder::waitForAnswer(int request) {
    std::unique_lock lock(mutex_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerMs);
    // The program's thread cannot answer while it waits for the lock the worker holds.
    while (answer_ != request && !stop_.load() && !wantsLock_.load() &&
           std::chrono::steady_clock::now() < until)
        answered_.wait_for(lock, std::chrono::milliseconds(5));
    return answer_ == request;
}

bool SearchIndexBuilder::begin(SqliteConnection& db, qint64& version) {
    if (stop_.load() || !db.execute("BEGIN IMMEDIATE"))
        return false;
    version = db.dataVersion();
    return true;
}

void SearchIndexBuilder::run() {
    SqliteConnection db;
    const auto finish = [this, &db](bool ok, const QString& error) {
        if (db.isOpen() && db.inTransaction()) {
            lockEpoch_.fetch_add(1);
            db.execute("ROLLBACK");
        }
        handlers_.finished(ok, error);
    };
    if (!db.open(file_)) {
        finish(false, db.errorText());
        return;
    }
    db.execute(QStringLiteral("PRAGMA cache_size = %1").arg(budget_.cacheSize).toUtf8().constData());
    db.execute(SpillOnlyPast);
    sqlite3_busy_handler(db.handle(), waitUnlessStopped, &stop_);
    SearchIndex index(db);
    qint64 version = 0;
    if (!begin(db, version)) {
        finish(false, stop_.load() ? QString() : db.errorText());
        return;
    }
    bool configured = false;
    int budgetCards = budget_.transactionCards;
    int budgetMs = TransactionMs;
    for (;;) {
        if (wantsLock_.load()) {
            // The program waits to write. A commit now would read to the store as another program's
            // write, so the transaction goes instead, and the next ones are shorter.
            lockEpoch_.fetch_add(1);
            db.execute("ROLLBACK");
            rolledBack_.fetch_add(1);
            budgetCards = std::max(budgetCards / 2, ChunkCards);
            budgetMs = std::max(budgetMs / 2, ShortestMs);
            std::this_thread::sleep_for(GiveWayMs);
            wantsLock_.store(false);
            if (!begin(db, version)) {
                finish(false, stop_.load() ? QString() : db.errorText());
                return;
            }
            configured = false;
        }
        if (!configured) {
            for (const char* sql : TableSettings) {
                if (!db.execute(sql)) {
                    finish(false, db.errorText());
                    return;
                }
            }
            configured = true;
        }
        QElapsedTimer took;
        took.start();
        SearchIndex::Progress progress;
        int cards = 0;
        do {
            progress = index.advanceWithin(ChunkCards);
            cards += ChunkCards;
        } while (progress.ok && !progress.complete && !stop_.load() && !wantsLock_.load() &&
                 took.elapsed() < budgetMs && cards < budgetCards);
        if (!progress.ok || stop_.load()) {
            finish(false, progress.error);
            return;
        }
        if (wantsLock_.load())
            continue;
        // The worker holds the write lock: the program's thread notes its data version, then it commits.
        handlers_.readyToCommit(++request_);
        if (!waitForAnswer(request_)) {
            if (stop_.load()) {
                finish(false, QString());
                return;
            }
            // Unanswered (the program's thread is busy): the lock goes to whoever waits for it.
            wantsLock_.store(true);
            continue;
        }
        lockEpoch_.fetch_add(1);
        if (!db.execute("COMMIT")) {
            const QString error = db.errorText();
            finish(false, error);
            return;
        }
        // The lock again at once, and whether anyone committed in between.
        const qint64 committedAt = version;
        const bool again = begin(db, version);
        handlers_.committed(++request_, again && version == committedAt, lockEpoch_.load(), progress.fraction,
                            progress.complete);
        if (progress.complete) {
            // The program's thread notes its data version while the worker still holds the lock.
            if (again)
                waitForAnswer(request_);
            finish(true, QString());
            return;
        }
        if (!again) {
            finish(false, stop_.load() ? QString() : db.errorText());
            return;
        }
        budgetCards = budget_.transactionCards;
        budgetMs = TransactionMs;
    }
}

} // namespace quotarium
