#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace quotarium {

// How alike two quotations are, weakest first.
enum class DuplicateKind {
    None,
    Similar,   // their character bigrams overlap by SimilarBigramShare or more (Jaccard)
    Contained, // one holds the other whole
    Exact,     // the same text
};

// A Jaccard share of character bigrams at which two texts count as the same passage. Bigrams rather
// than words: a Korean particle changes the word ("책을", "책은") but leaves most bigrams alone.
constexpr double SimilarBigramShare = 0.8;
// The shortest text (in compared characters) that counts as contained in a longer one of its own
// source: a short card ("사랑") is inside many passages without being one of them.
constexpr int ContainedMinLength = 8;
// Texts of different sources: a text shorter than this (in compared characters) repeats none of them,
// in any way (one word highlighted in two books is two highlights), and a text counts as contained in
// a longer one only when it is at least this long and at least 1/ContainedMaxTimes of the longer one
// (a stored one-word card is not a part of every passage that uses the word).
constexpr int ShortTextLength = 20;
constexpr int ContainedMaxTimes = 3;

// A text as quotations are compared: composed (NFC), case folded, and with everything that is not a
// letter, a digit or a combining mark (spaces, punctuation, symbols) taken out, so that line breaks,
// quotes and spacing do not tell two copies apart.
QString DuplicateKey(QStringView text);

// How alike two keys are (DuplicateKey), the strongest kind that holds. `sameSource`: the texts come
// from the same source (book), where short texts and short parts count too; the card editor's hint,
// which has no source to go by, compares as within one source.
DuplicateKind CompareDuplicateKeys(QStringView a, QStringView b, bool sameSource = true);

// For indexes that keep the bigrams of many keys: a key's distinct bigrams (two UTF-16 units as one
// number, a key of one unit its unit alone) in value order, into `grams`.
void DuplicateBigrams(QStringView key, std::vector<quint32>& grams);
// The comparison of two keys with `aGrams` and `bGrams` distinct bigrams, `common` of them shared
// (or, when the share cannot reach SimilarBigramShare and the shorter's are not all shared, any count
// that proves it).
DuplicateKind CompareCountedKeys(QStringView a, size_t aGrams, QStringView b, size_t bGrams, size_t common,
                                 bool sameSource);
// Whether two keys of these lengths can be alike at all, whatever their texts.
bool MayRepeat(qsizetype aLength, qsizetype bLength, bool sameSource);

} // namespace quotarium
