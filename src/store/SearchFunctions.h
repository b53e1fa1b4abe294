#pragma once

namespace quotarium {

class SqliteConnection;

// Installs the search's pattern matching on a connection: LIKE (with or without ESCAPE) then ignores
// letter case in every script that has case, by simple case folding of each code point, with "%" and
// "_" unchanged ("_" is one code point). NULL operands give NULL.
void RegisterSearchFunctions(SqliteConnection& connection);

} // namespace quotarium
