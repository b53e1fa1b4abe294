#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quotarium {

// Builds the search index in a thread of its own, on a connection of its own, in transactions of
// many cards each (a sync per transaction, not per few hundred cards).
//
// The program's connection sees those commits as another connection's. So that they do not read as
// another program's writes, each commit is bracketed: the worker asks before it commits (its open
// transaction holds the file's write lock, so nobody else can commit), the program's thread notes its
// data version, the worker commits and at once takes the write lock again, and tells whether anyone
// committed in between (its own data version moved). While it holds the lock again, the program's
// thread notes the data version after: when nobody else committed, the step from the one to the other
// was the index alone. The worker commits only when asked; when the program's thread waits for the
// lock to write, the worker rolls its transaction back instead.
class SearchIndexBuilder {
public:
    struct Handlers {
        // Called on the worker's thread; each must hand its work to the program's thread.
        // Each call is a request that the program's thread answers with its number.
        std::function<void(int request)> readyToCommit;
        // `bracketed`: nobody but the worker committed since readyToCommit was answered; the worker
        // holds the write lock while `holding` equals lockEpoch(). After the last commit (`complete`)
        // the worker waits for the answer before it lets go of the lock.
        std::function<void(int request, bool bracketed, int holding, double fraction, bool complete)>
            committed;
        std::function<void(bool ok, const QString& error)> finished;
    };

    // At most this long one transaction gathers cards, and at most this many.
    static constexpr int TransactionMs = 1000;
    static constexpr int TransactionCards = 30000;
    // How long the worker waits for the program's thread to answer before it rolls back.
    static constexpr int AnswerMs = 1000;

    struct Budget {
        // At most this many cards in one transaction.
        int transactionCards;
        // The worker's page cache, as PRAGMA cache_size takes it (negative: KiB).
        int cacheSize;
    };
    static constexpr Budget DefaultBudget{TransactionCards, -32768};

    SearchIndexBuilder(QString file, Handlers handlers, Budget budget = DefaultBudget);
    ~SearchIndexBuilder();
    SearchIndexBuilder(const SearchIndexBuilder&) = delete;
    SearchIndexBuilder& operator=(const SearchIndexBuilder&) = delete;

    void start();
    // Stops the worker and waits for it; an open transaction is rolled back.
    void stop();
    // The program's thread answers readyToCommit or committed.
    void answer(int request);
    // Set by the program's thread when it waits for the file's lock: the worker lets go of it.
    void wantLock() { wantsLock_.store(true); }
    // Changes whenever the worker lets go of the write lock.
    int lockEpoch() const { return lockEpoch_.load(); }
    // Transactions given up for the program's thread, which waited for the lock or did not answer.
    int rolledBack() const { return rolledBack_.load(); }

private:
    void run();
    bool begin(class SqliteConnection& db, qint64& version);
    bool waitForAnswer(int request);

    QString file_;
    Handlers handlers_;
    Budget budget_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> wantsLock_{false};
    std::atomic<int> lockEpoch_{0};
    std::atomic<int> rolledBack_{0};
    std::mutex mutex_;
    std::condition_variable answered_;
    int answer_ = 0;
    int request_ = 0; // the worker's own
};

} // namespace quotarium
