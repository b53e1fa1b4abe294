#pragma once

#include "store/TableView.h"

namespace quotarium {

// A view that keeps in memory the ordered idx list of the rows that pass its
// filter, and reads their texts on demand: what a list shows, row by row.
class KeyListView : public TableView {
public:
    KeyListView(SqliteConnection& connection, Table table, QObject* parent = nullptr);

    bool keepsRows() const override { return true; }
    int rowCount() const override { return int(keys_.size()); }
    qint64 idxAt(int row) const override { return keys_[size_t(row)]; }
    int currentRow() const override;
    void setCurrentRow(int row) override;
    int rowOf(qint64 idx) const override;

    bool next() override;
    bool locate(qint64 idx) override;

protected:
    bool load(std::optional<qint64> keep) override;
    bool applyChanges(const std::vector<qint64>& touched, qint64 countDelta) override;
    bool moveToEnd(bool toLast) override;
    void finalizeFilteredStatements() override;
    void clearRows() override;

private:
    void keepCurrentNear(std::optional<qint64> keep);
    void applyToKeys(qint64 idx, bool passes);
    void insertKeys(std::vector<qint64>&& added);
    void replaceKeys(std::vector<qint64>&& keys, std::optional<qint64> keep);

    // A refresh is changing the key list: a list that follows it does not choose
    // the current row.
    bool applying_ = false;
    std::vector<qint64> keys_;
    SqliteStatement passesStmt_;
};

} // namespace quotarium
