#pragma once

namespace quotarium {

class SqliteConnection;

// Installs the search's pattern matching on a connection.
void RegisterSearchFunctions(SqliteConnection& connection);

} // namespace quotarium
