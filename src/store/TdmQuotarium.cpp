/*
 * Ties one SQLite connection to its two table views, both made of the same kind. The views keep a
 * reference to the connection, so it is declared first: it is built before them and destroyed
 * after them.
 */
#include "store/TdmQuotarium.h"

#include "store/KeyListView.h"
#include "store/QueryView.h"
#include "store/SearchFunctions.h"

namespace quotarium {

namespace {
std::unique_ptr<TableView> makeView(SqliteConnection& connection, TableView::Table table,
                                    TableView::Rows rows) {
    if (rows == TableView::Rows::InMemory)
        return std::make_unique<KeyListView>(connection, table);
    return std::make_unique<QueryView>(connection, table);
}
} // namespace

TdmQuotarium::TdmQuotarium(TableView::Rows rows, QObject* parent)
    : QObject(parent)
    , sources_(makeView(connection_, TableView::Table::Sources, rows))
    , contents_(makeView(connection_, TableView::Table::Contents, rows)) {
}

TdmQuotarium::~TdmQuotarium() {
    disconnect();
}

bool TdmQuotarium::connectTo(const QString& databaseFile, SqliteConnection::Mode mode) {
    disconnect();
    mode_ = mode;
    if (!connection_.open(databaseFile, mode))
        return false;
    // SQLite keeps added functions per connection, so each newly opened one needs them registered
    // again.
    RegisterSearchFunctions(connection_);
    return true;
}

void TdmQuotarium::disconnect() {
    // Views close first, while their connection is still open.
    sources_->close();
    contents_->close();
    connection_.close();
}

} // namespace quotarium
