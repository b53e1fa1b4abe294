#pragma once

#include "store/SearchIndex.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <vector>

namespace quotarium {

class SqliteConnection;

// The store's search index: answers a search from it when it is in step, brings it up to date on
// the spot when few keys wait, and otherwise lets the search read the table while the index catches
// up in the background, with a word in the status bar.
//
// The background work runs on the workingSet's own connection, in short steps between the window's
// events: a connection of its own would look to the store like another program writing, and every
// refresh would read all lists again.
class SearchIndexKeeper : public QObject {
    Q_OBJECT
public:
    // Keys folded on the spot before a search; more wait for the background.
    static constexpr qint64 CatchUpLimit = 2000;
    // The background work waits this long after the store opened, so that the first rows come first.
    static constexpr int StartDelayMs = 300;
    // About how long one step of the background work keeps the window busy.
    static constexpr int StepMs = 40;
    // A step that failed is tried again after RetryMs, at most MaxFailures times in a row.
    static constexpr int RetryMs = 250;
    static constexpr int MaxFailures = 20;
    static const QString BuildingStatus;

    explicit SearchIndexKeeper(SqliteConnection& connection, QObject* parent = nullptr);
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
    bool isBuilding() const { return building_ || startLater_.isActive(); }

signals:
    // A text for the status bar while the index is being built; empty when it is done.
    void statusChanged(const QString& text);

private:
    void start();
    void stop();
    void step();

    SqliteConnection& connection_;
    SearchIndex index_;
    QTimer startLater_;
    QTimer stepTimer_;
    bool building_ = false;
    int batch_ = 500;
    int shownPercent_ = -1;
    int failures_ = 0;
};

} // namespace quotarium
