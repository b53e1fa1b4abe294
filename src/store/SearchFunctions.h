#pragma once

#include <string>

namespace quotarium {

class SqliteConnection;

// Installs the search's pattern matching on a connection: LIKE (with or without ESCAPE) then ignores
// letter case in every script that has case, by simple case folding of each code point, with "%" and
// "_" unchanged ("_" is one code point). NULL operands give NULL.
void RegisterSearchFunctions(SqliteConnection& connection);

// The folding that LIKE compares: one code point to one code point.
char32_t FoldSearchCharacter(char32_t c);

// Reads UTF-8 text the way LIKE reads it and appends the folding of each character to `out`. False
// when the text holds a byte outside well-formed UTF-8, which LIKE takes as a character of its own
// (then `out` holds the characters before it).
bool FoldSearchText(const unsigned char* text, long long size, std::u32string& out);

} // namespace quotarium
