#pragma once

#include "store/TableView.h"

#include <QTimer>

namespace quotarium {

// A view that keeps in memory the ordered idx list of the rows that pass its
// filter, and reads their texts on demand: what a list shows, row by row.
//
// Opened with the last row to start on, a long list reads only its count and
// the keys at both ends before it shows; the keys between them (the rest)
// follow in short steps between the window's events, and at once whenever
// something needs one of them (a row scrolled into view, a search, a command).
class KeyListView : public TableView {
public:
    KeyListView(SqliteConnection& connection, Table table, QObject* parent = nullptr);

    bool keepsRows() const override { return true; }
    int rowCount() const override { return int(keys_.size() + tail_.size()) + (restTo_ - restFrom_); }
    qint64 idxAt(int row) const override;
    bool rowAtHand(int row) override;
    int currentRow() const override;
    void setCurrentRow(int row) override;
    int rowOf(qint64 idx) const override;

    bool next() override;
    bool locate(qint64 idx) override;

    // The rest of the key list is not read yet.
    bool readingRest() const { return restFrom_ < restTo_; }
    // Holds the steps that read the rest (the rows a caller needs are still read
    // at once); releasing goes on with them.
    void holdRest(bool held);

protected:
    bool load(std::optional<qint64> keep) override;
    bool applyChanges(const std::vector<qint64>& touched, qint64 countDelta) override;
    bool moveToEnd(bool toLast) override;
    void finalizeFilteredStatements() override;
    void clearRows() override;

private:
    bool loadEnds();
    void stepRest();
    // Reads up to `limit` keys of the rest, from its end downwards. False when
    // the file no longer holds as many keys there as the list has rows for.
    bool readRest(qint64 limit);
    // Reads all of the rest now. Where the file changed under it, false comes
    // back and the list is read again as a whole between the next events, unless
    // the caller does it at once.
    bool completeRest() const;
    void dropRest();
    qint64 lastKey() const;
    void keepCurrentNear(std::optional<qint64> keep);
    void applyToKeys(qint64 idx, bool passes);
    void insertKeys(std::vector<qint64>&& added);
    void replaceKeys(std::vector<qint64>&& keys, std::optional<qint64> keep);

    // A refresh is changing the key list: a list that follows it does not choose
    // the current row.
    bool applying_ = false;
    // The keys in list order; while the rest is read, the keys up to it and those
    // read of it so far, with the keys of the end apart in `tail_`.
    std::vector<qint64> keys_;
    std::vector<qint64> tail_;
    // The rows [restFrom_, restTo_) whose keys are not read yet.
    int restFrom_ = 0;
    int restTo_ = 0;
    bool restHeld_ = false;
    bool restBroken_ = false;
    QTimer restSteps_;
    SqliteStatement passesStmt_;
    SqliteStatement restStmt_;
};

} // namespace quotarium
