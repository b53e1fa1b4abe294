#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <string>
#include <vector>

// How the search index folds the cards' texts and writes their tokens; shared by the index's writing
// and its searches.
namespace quotarium::search_tokens {

// Characters the tokenizers cannot carry: U+0000 ends their text, U+FFFE and U+FFFF read as U+FFFD.
bool carried(char32_t c);
// A column's text folded as the search's LIKE folds it; false when it holds a character the
// tokenizers cannot carry or bytes that are not UTF-8.
bool foldColumn(QByteArrayView bytes, std::u32string& out);

// Tokens of the gram table, as numbers: a character, a pair, and a pair of initial consonants. (Files
// indexed by earlier versions also hold initial consonants alone, kind 2; nothing looks them up.)
enum : std::uint64_t { Unigram = 0, Bigram = 1, InitialBigram = 3 };
std::uint64_t gramKey(std::uint64_t kind, char32_t a, char32_t b = 0);
// A token as the ascii tokenizer keeps it: hexadecimal code points, "x" between the two of a pair,
// "i" before initial consonants.
void appendToken(std::string& out, std::uint64_t key);
void collectGrams(const std::u32string& text, std::vector<std::uint64_t>& keys);

// Runs of four characters, as tokens the ascii tokenizer keeps whole: a letter a-z or digit stands for
// itself, any other character below U+0080 for the two bytes of its overlong UTF-8 form (C0 or C1 and a
// continuation byte), any other character for its UTF-8 bytes. No sequence is the start of another, so a
// token's first bytes name its first characters. A column's text ends with TextEnd (the overlong form of
// U+0000, which no indexed text holds), so that its last three characters begin a token too.
constexpr char32_t TextEnd = 0;
// `length` characters (four, or three for a search that takes the runs they begin) written so.
void appendQuadRun(std::string& out, const char32_t* run, size_t length);
// The text's runs of four (the last three with TextEnd), in order, separated by spaces; empty for a text
// shorter than three characters.
std::string quadTokens(const std::u32string& text);
// The token of the source's runs of four in the gram table: "s" and the run.
void appendSourceQuad(std::string& out, const char32_t* run, size_t length);

// One card as the index holds it.
struct IndexedCard {
    bool odd = false;
    // Characters and pairs of both columns, pairs of initials, and the source's runs of four: distinct.
    std::string grams;
    // The quotation's runs of four.
    std::string quads;
};
IndexedCard indexedCard(QByteArrayView citation, QByteArrayView source);

} // namespace quotarium::search_tokens
