#pragma once

#include <QStringView>
#include <string>

namespace quotarium {

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t c);

class SqliteConnection;

// Installs the search's pattern matching on a connection: LIKE (with or without ESCAPE) then ignores
// letter case in every script that has case, by simple case folding of each code point, with "%" and
// "_" unchanged ("_" is one code point). NULL operands give NULL.
//
// Also installs search_initials(pattern, text) for a search by initial consonants: with a pattern
// "%" + T + "%" (no other wildcard) it is true when T stands in the text somewhere, an initial jamo of
// T (ㄱ … ㅎ) standing for itself or for any syllable that begins with that consonant, and every other
// character of T for itself, letter case ignored as LIKE ignores it.
void RegisterSearchFunctions(SqliteConnection& connection);

// The initial consonant (a compatibility jamo ㄱ … ㅎ) a character stands for in a search by initials:
// a Hangul syllable's own, an initial jamo itself; 0 for any other character.
char32_t InitialConsonantOf(char32_t c);
// Whether a LIKE pattern is a search by initials: "%" + T + "%", T without wildcards and with at
// least one initial jamo.
bool IsInitialsPattern(QStringView likePattern);

// The folding that LIKE compares: one code point to one code point.
char32_t FoldSearchCharacter(char32_t c);

// Reads UTF-8 text the way LIKE reads it and appends the folding of each character to `out`. False
// when the text holds a byte outside well-formed UTF-8, which LIKE takes as a character of its own
// (then `out` holds the characters before it).
bool FoldSearchText(const unsigned char* text, long long size, std::u32string& out);

} // namespace quotarium
