#pragma once

#include "store/TableView.h"

namespace quotarium {

// A view that holds no rows: its count, its current row and each move are
// answered by the file, so a million cards cost no copy in memory.
class QueryView : public TableView {
public:
    QueryView(SqliteConnection& connection, Table table, QObject* parent = nullptr);

    bool keepsRows() const override { return false; }
    bool next() override;
    bool locate(qint64 idx) override;

protected:
    bool load(std::optional<qint64> keep) override;
    bool applyChanges(const std::vector<qint64>& touched, qint64 countDelta) override;
    bool moveToEnd(bool toLast) override;
    void finalizeFilteredStatements() override;

private:
    // The row itself while it exists, else the next row, else the last one.
    bool findNear(qint64 keep, std::optional<qint64>& out);

    SqliteStatement firstStmt_;
    SqliteStatement nextStmt_;
    SqliteStatement lastStmt_;
    SqliteStatement existsStmt_;
};

} // namespace quotarium
