#include "store/SearchIndexKeeper.h"

#include "store/SearchIndexBuilder.h"
#include "store/SqliteDb.h"

#include <sqlite3.h>

namespace quotarium {

const QString SearchIndexKeeper::BuildingStatus = QStringLiteral("검색 색인을 만드는 중입니다: %1%");

namespace {
// How often the keeper looks whether the store still has the file the build runs on.
constexpr int WatchMs = 100;
} // namespace

SearchIndexKeeper::SearchIndexKeeper(SqliteConnection& connection, QObject* parent)
    : QObject(parent)
    , connection_(connection)
    , index_(connection) {
    startLater_.setSingleShot(true);
    startLater_.setInterval(StartDelayMs);
    connect(&startLater_, &QTimer::timeout, this, &SearchIndexKeeper::startIfMuchWaits);
    retryLater_.setSingleShot(true);
    retryLater_.setInterval(RetryMs);
    connect(&retryLater_, &QTimer::timeout, this, &SearchIndexKeeper::start);
    watch_.setInterval(WatchMs);
    connect(&watch_, &QTimer::timeout, this, [this] {
        if (!connection_.isOpen() || connection_.fileName() != buildingFile_)
            stop();
    });
}

SearchIndexKeeper::~SearchIndexKeeper() {
    stop();
}

std::optional<std::vector<qint64>> SearchIndexKeeper::find(const QString& likePattern) {
    if (!SearchIndex::IndexedText(likePattern) || !connection_.isOpen())
        return std::nullopt;
    // While the background work goes on the index is not in step; the search reads the table.
    if (building_)
        return std::nullopt;
    std::optional<std::vector<qint64>> keys = index_.find(likePattern, CatchUpLimit);
    if (!keys && index_.waiting(CatchUpLimit + 1) > CatchUpLimit) {
        failures_ = 0;
        start();
    }
    return keys;
}

void SearchIndexKeeper::startSoon() {
    startLater_.start();
}

void SearchIndexKeeper::startIfMuchWaits() {
    if (building_) {
        // The store opened the file again: the new connection lets the build know when it waits.
        waitForLockAndTellBuilder(true);
        return;
    }
    if (connection_.isOpen() && index_.waiting(CatchUpLimit + 1) > CatchUpLimit) {
        failures_ = 0;
        start();
    }
}

void SearchIndexKeeper::beforeEmptyingCards() {
    startLater_.stop();
    stop();
    // Without the tracking the engine drops the rows at once; the next search makes the index anew.
    index_.dropTracking();
}

int SearchIndexKeeper::waitForLock(void* keeper, int count) {
    auto* self = static_cast<SearchIndexKeeper*>(keeper);
    if (self->builder_)
        self->builder_->wantLock();
    if (count >= SqliteConnection::BusyTimeoutMs)
        return 0;
    sqlite3_sleep(1);
    return 1;
}

void SearchIndexKeeper::waitForLockAndTellBuilder(bool tell) {
    if (!connection_.isOpen())
        return;
    if (tell)
        sqlite3_busy_handler(connection_.handle(), &SearchIndexKeeper::waitForLock, this);
    else
        connection_.setWaitWhenBusy(true);
}

void SearchIndexKeeper::start() {
    if (building_ || !connection_.isOpen())
        return;
    // The tables and the triggers come from the store's own connection, which does not wait for
    // another program here.
    connection_.setWaitWhenBusy(false);
    const bool installed = index_.install();
    connection_.setWaitWhenBusy(true);
    if (!installed) {
        // Locked by another program: tried again a little later. Still failing (a read-only file),
        // the work stops and searches keep reading the table; a later search tries again.
        if (++failures_ < MaxFailures)
            retryLater_.start();
        return;
    }
    building_ = true;
    shownPercent_ = -1;
    buildingFile_ = connection_.fileName();
    showPercent(0);
    const int generation = ++generation_;
    // Each call from the worker's thread runs on this one, unless a newer build took its place.
    const auto post = [this, generation](auto work) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, work] {
                if (generation_ == generation)
                    work(*this);
            },
            Qt::QueuedConnection);
    };
    SearchIndexBuilder::Handlers handlers;
    handlers.readyToCommit = [post](int request) {
        post([request](SearchIndexKeeper& keeper) { keeper.answerReady(request); });
    };
    handlers.committed = [post](int request, bool bracketed, int holding, double fraction, bool complete) {
        post([=](SearchIndexKeeper& keeper) {
            keeper.noteCommitted(request, bracketed, holding, fraction, complete);
        });
    };
    handlers.finished = [post](bool ok, const QString&) {
        post([ok](SearchIndexKeeper& keeper) { keeper.builderFinished(ok); });
    };
    builder_ = std::make_unique<SearchIndexBuilder>(buildingFile_, std::move(handlers), budget_);
    waitForLockAndTellBuilder(true);
    builder_->start();
    watch_.start();
}

void SearchIndexKeeper::answerReady(int request) {
    // The worker holds the write lock with its transaction open: nobody commits until it does.
    before_ = connection_.dataVersion();
    fileBefore_ = connection_.fileVersion();
    builder_->answer(request);
}

void SearchIndexKeeper::noteCommitted(int request, bool bracketed, int holding, double fraction,
                                      bool complete) {
    // While the worker holds the lock again, nobody but it has committed since before_.
    if (bracketed && builder_->lockEpoch() == holding) {
        const qint64 after = connection_.dataVersion();
        const unsigned fileAfter = connection_.fileVersion();
        if (builder_->lockEpoch() == holding)
            emit indexWritten(before_, after, fileBefore_, fileAfter);
    }
    builder_->answer(request);
    failures_ = 0;
    if (!complete)
        showPercent(fraction);
}

void SearchIndexKeeper::builderFinished(bool ok) {
    stop();
    if (!ok && ++failures_ < MaxFailures)
        retryLater_.start();
}

void SearchIndexKeeper::showPercent(double fraction) {
    const int percent = int(fraction * 100);
    if (percent != shownPercent_) {
        shownPercent_ = percent;
        emit statusChanged(BuildingStatus.arg(percent));
    }
}

void SearchIndexKeeper::stop() {
    retryLater_.stop();
    if (!building_)
        return;
    building_ = false;
    ++generation_;
    watch_.stop();
    builder_->stop();
    rolledBack_ += builder_->rolledBack();
    builder_.reset();
    waitForLockAndTellBuilder(false);
    emit statusChanged(QString());
}

} // namespace quotarium
