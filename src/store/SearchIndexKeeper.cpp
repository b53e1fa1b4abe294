#include "store/SearchIndexKeeper.h"

#include "store/SqliteDb.h"

#include <QElapsedTimer>
#include <algorithm>

namespace quotarium {

const QString SearchIndexKeeper::BuildingStatus = QStringLiteral("검색 색인을 만드는 중입니다: %1%");

SearchIndexKeeper::SearchIndexKeeper(SqliteConnection& connection, QObject* parent)
    : QObject(parent)
    , connection_(connection)
    , index_(connection) {
    startLater_.setSingleShot(true);
    startLater_.setInterval(StartDelayMs);
    connect(&startLater_, &QTimer::timeout, this, &SearchIndexKeeper::startIfMuchWaits);
    // Each step runs once the window has handled what came meanwhile.
    stepTimer_.setInterval(0);
    connect(&stepTimer_, &QTimer::timeout, this, &SearchIndexKeeper::step);
}

SearchIndexKeeper::~SearchIndexKeeper() = default;

std::optional<std::vector<qint64>> SearchIndexKeeper::find(const QString& likePattern) {
    if (!SearchIndex::IndexedText(likePattern) || !connection_.isOpen())
        return std::nullopt;
    // While the background work goes on the index is not in step; the search reads the table.
    if (building_)
        return std::nullopt;
    std::optional<std::vector<qint64>> keys = index_.find(likePattern, CatchUpLimit);
    if (!keys && index_.waiting(CatchUpLimit + 1) > CatchUpLimit)
        start();
    return keys;
}

void SearchIndexKeeper::startSoon() {
    startLater_.start();
}

void SearchIndexKeeper::startIfMuchWaits() {
    if (!building_ && connection_.isOpen() && index_.waiting(CatchUpLimit + 1) > CatchUpLimit)
        start();
}

void SearchIndexKeeper::beforeEmptyingCards() {
    startLater_.stop();
    stop();
    // Without the tracking the engine drops the rows at once; the next search makes the index anew.
    index_.dropTracking();
}

void SearchIndexKeeper::start() {
    building_ = true;
    shownPercent_ = -1;
    failures_ = 0;
    stepTimer_.setInterval(0);
    emit statusChanged(BuildingStatus.arg(0));
    stepTimer_.start();
}

void SearchIndexKeeper::stop() {
    if (!building_)
        return;
    building_ = false;
    stepTimer_.stop();
    emit statusChanged(QString());
}

void SearchIndexKeeper::step() {
    if (!connection_.isOpen()) {
        stop();
        return;
    }
    // A command that runs in a transaction of its own (an import between two batches) finishes first.
    if (connection_.inTransaction()) {
        stepTimer_.setInterval(RetryMs);
        return;
    }
    // A file that another program holds locked is tried again at the next step.
    connection_.setWaitWhenBusy(false);
    QElapsedTimer took;
    took.start();
    SearchIndex::Progress progress;
    if (index_.install())
        progress = index_.advance(batch_);
    else
        progress.ok = false;
    connection_.setWaitWhenBusy(true);
    if (!progress.ok) {
        // Locked by another program: tried again a little later. Still failing (a read-only file, a
        // full disk), the work stops and searches keep reading the table; a later search tries again.
        stepTimer_.setInterval(RetryMs);
        if (++failures_ >= MaxFailures)
            stop();
        return;
    }
    failures_ = 0;
    stepTimer_.setInterval(0);
    // Steps of about StepMs, whatever the machine and the cards.
    const qint64 ms = took.elapsed();
    if (ms < StepMs / 2)
        batch_ = std::min(batch_ * 2, 20000);
    else if (ms > StepMs * 2)
        batch_ = std::max(batch_ / 2, 100);
    if (progress.complete) {
        stop();
        return;
    }
    const int percent = int(progress.fraction * 100);
    if (percent != shownPercent_) {
        shownPercent_ = percent;
        emit statusChanged(BuildingStatus.arg(percent));
    }
}

} // namespace quotarium
