#pragma once

#include "store/SqliteDb.h"
#include "store/TableView.h"

#include <QObject>
#include <memory>

namespace quotarium {

// One table set: a connection of its own and one view per table. The program
// holds two: `displaySet`, which the lists show and the search filters, and
// `workingSet`, through which every command reads and writes.
class TdmQuotarium : public QObject {
    Q_OBJECT
public:
    explicit TdmQuotarium(TableView::Rows rows, QObject* parent = nullptr);
    ~TdmQuotarium() override;

    SqliteConnection& connection() { return connection_; }
    TableView& sources() { return *sources_; }
    TableView& contents() { return *contents_; }
    const TableView& sources() const { return *sources_; }
    const TableView& contents() const { return *contents_; }

    // Opens the connection to the file, closing the views and an open connection
    // first.
    bool connectTo(const QString& databaseFile,
                   SqliteConnection::Mode mode = SqliteConnection::Mode::ReadWrite);
    // The mode of the last connectTo.
    SqliteConnection::Mode mode() const { return mode_; }
    void disconnect();

private:
    SqliteConnection connection_;
    SqliteConnection::Mode mode_ = SqliteConnection::Mode::ReadWrite;
    const std::unique_ptr<TableView> sources_;
    const std::unique_ptr<TableView> contents_;
};

} // namespace quotarium
