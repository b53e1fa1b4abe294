#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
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
// The shortest text (in compared characters) that counts as contained in a longer one: a short card
// ("사랑") is inside many passages without being one of them.
constexpr int ContainedMinLength = 8;

// A text as quotations are compared: composed (NFC), case folded, and with everything that is not a
// letter, a digit or a combining mark (spaces, punctuation, symbols) taken out, so that line breaks,
// quotes and spacing do not tell two copies apart.
QString DuplicateKey(QStringView text);

// How alike two keys are (DuplicateKey), the strongest kind that holds.
DuplicateKind CompareDuplicateKeys(QStringView a, QStringView b);

// The keys of many texts (the cards of an import), made to be matched against many other texts (the
// collection, or the same texts) without comparing every pair: a text is compared only with those that
// share a rare bigram with it that a match would need (the prefix filter of set-similarity joins, in
// bigrams ordered rarest first over these keys).
class DuplicateIndex {
public:
    explicit DuplicateIndex(const QStringList& keys);

    qsizetype size() const { return keys_.size(); }
    const QString& key(qsizetype i) const { return keys_[i]; }

    // Calls `found` once for every indexed key that `key` matches, with the strongest kind.
    void match(QStringView key, const std::function<void(qsizetype index, DuplicateKind kind)>& found) const;
    // The same for indexed key `i` against the other indexed keys, without working out its bigrams
    // again. A key inside key `i` is found; key `i` inside another key is found from that key's side.
    void matchIndexed(qsizetype i,
                      const std::function<void(qsizetype index, DuplicateKind kind)>& found) const;

private:
    using Bigram = quint32;
    // A key's distinct bigrams, rarest first.
    std::vector<Bigram> orderedBigrams(QStringView key) const;
    static size_t prefixLength(size_t bigramCount);
    // `self`: the indexed key being matched (not found itself), or -1 for a text from elsewhere.
    void matchGrams(QStringView key, const std::vector<Bigram>& ordered, const std::vector<Bigram>& sorted,
                    qsizetype self,
                    const std::function<void(qsizetype index, DuplicateKind kind)>& found) const;

    QStringList keys_;
    std::vector<std::vector<Bigram>> sorted_;  // each key's distinct bigrams in value order
    std::vector<std::vector<Bigram>> ordered_; // and rarest first
    QHash<Bigram, qsizetype> frequency_;
    QHash<QString, std::vector<qsizetype>> exact_;
    QHash<Bigram, std::vector<qsizetype>> prefix_; // keys by the bigrams of their prefix
    QHash<Bigram, std::vector<qsizetype>> rarest_; // keys by their rarest bigram
    // Keys by every bigram, made at the first text from elsewhere that needs it (matching the keys
    // among themselves never does).
    const QHash<Bigram, std::vector<qsizetype>>& everyBigram() const;
    mutable QHash<Bigram, std::vector<qsizetype>> all_;
    mutable bool allBuilt_ = false;
};

// Within one list of texts: for each that repeats an earlier one (or is contained in another, the
// shorter one), the index of the text it repeats and how; -1 and None for the others.
struct RepeatMark {
    qsizetype of = -1;
    DuplicateKind kind = DuplicateKind::None;
};
std::vector<RepeatMark> MarkRepeats(const QStringList& texts);
// The same over the keys of an index.
std::vector<RepeatMark> MarkRepeats(const DuplicateIndex& index);

} // namespace quotarium
