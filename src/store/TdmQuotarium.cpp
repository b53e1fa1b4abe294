#include "store/TdmQuotarium.h"

#include "store/SearchFunctions.h"

namespace quotarium {

TdmQuotarium::TdmQuotarium(TableView::Rows rows, QObject* parent)
    : QObject(parent)
    , sources_(connection_, TableView::Table::Sources, rows)
    , contents_(connection_, TableView::Table::Contents, rows) {
}

TdmQuotarium::~TdmQuotarium() {
    disconnect();
}

bool TdmQuotarium::connectTo(const QString& databaseFile) {
    disconnect();
    if (!connection_.open(databaseFile))
        return false;
    RegisterSearchFunctions(connection_);
    return true;
}

void TdmQuotarium::disconnect() {
    sources_.close();
    contents_.close();
    connection_.close();
}

} // namespace quotarium
