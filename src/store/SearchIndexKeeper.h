#pragma once

#include "store/SearchIndex.h"
#include "store/SearchIndexBuilder.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

namespace quotarium {

class SqliteConnection;

// The store's search index: answers a search from it when it is in step, brings it up to date on
// the spot when few keys wait, and otherwise lets the search read the table while the index catches
// up in the background, with a word in the status bar.
//
// The background work runs in a thread on a connection of its own (SearchIndexBuilder), in large
// transactions. Its commits would look to the store like another program's writes; indexWritten
// tells the store which changes of its data version were the index's alone.
class SearchIndexKeeper : public QObject {
    Q_OBJECT
public:
    // Keys folded on the spot before a search; more wait for the background.
    static constexpr qint64 CatchUpLimit = 2000;
    // The background work waits this long after the store opened, so that the first rows come first.
    static constexpr int StartDelayMs = 300;
    // A background build that failed is tried again after RetryMs, at most MaxFailures times in a row.
    static constexpr int RetryMs = 250;
    static constexpr int MaxFailures = 20;
    static const QString BuildingStatus;

    explicit SearchIndexKeeper(SqliteConnection& connection, QObject* parent = nullptr);
    // The background build commits after at most this many cards (for tests: many commits).
    void setTransactionCards(int cards) { budget_.transactionCards = cards; }
    // The background build's page cache, as PRAGMA cache_size takes it (for tests: a small one).
    void setBuildCacheSize(int cacheSize) { budget_.cacheSize = cacheSize; }
    // Transactions the background builds gave up so far because this connection waited for the lock
    // or did not answer in time.
    int buildsRolledBack() const { return rolledBack_ + (builder_ ? builder_->rolledBack() : 0); }
    ~SearchIndexKeeper() override;

    // The keys that `citation LIKE p OR source LIKE p` lets through (or the search by initials), or
    // nothing when the table must be read for them.
    std::optional<std::vector<qint64>> find(const QString& likePattern);
    // After the store opened: a file without the index, or with many changes by another program,
    // has it built in the background once the window has shown its rows.
    void startSoon();
    void startIfMuchWaits();
    // All cards are about to be deleted at once.
    void beforeEmptyingCards();
    // The background work runs or is about to start.
    bool isBuilding() const { return building_ || startLater_.isActive() || retryLater_.isActive(); }

signals:
    // A text for the status bar while the index is being built; empty when it is done.
    void statusChanged(const QString& text);
    // The background build committed, and nothing else wrote to the file: the connection's data
    // version went from `before` to `after`, and its file version from `fileBefore` to `fileAfter`,
    // for the index alone.
    void indexWritten(qint64 before, qint64 after, unsigned fileBefore, unsigned fileAfter);

private:
    void start();
    void stop();
    void builderFinished(bool ok);
    void answerReady(int request);
    void noteCommitted(int request, bool bracketed, int holding, double fraction, bool complete);
    void showPercent(double fraction);
    void waitForLockAndTellBuilder(bool tell);
    static int waitForLock(void* keeper, int count);

    SqliteConnection& connection_;
    SearchIndex index_;
    QTimer startLater_;
    QTimer retryLater_;
    QTimer watch_;
    std::unique_ptr<SearchIndexBuilder> builder_;
    QString buildingFile_;
    int generation_ = 0;
    SearchIndexBuilder::Budget budget_ = SearchIndexBuilder::DefaultBudget;
    int rolledBack_ = 0;
    qint64 before_ = -1;
    unsigned fileBefore_ = 0;
    bool building_ = false;
    int shownPercent_ = -1;
    int failures_ = 0;
};

} // namespace quotarium
