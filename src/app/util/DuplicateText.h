#pragma once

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

// How a text of a list repeats another (MarkRepeats).
struct RepeatMark {
    qsizetype of = -1;
    DuplicateKind kind = DuplicateKind::None;
};
class DuplicateIndex;
std::vector<RepeatMark> MarkRepeats(const DuplicateIndex& index);

// The keys of many texts (the cards of an import), made to be matched against many other texts (the
// collection, or the same texts) without comparing every pair: a text is compared only with those that
// share a rare bigram with it that a match would need (the prefix filter of set-similarity joins, in
// bigrams ordered rarest first over these keys).
class DuplicateIndex {
public:
    using Found = std::function<void(qsizetype index, DuplicateKind kind)>;

    explicit DuplicateIndex(const QStringList& keys);

    qsizetype size() const { return keys_.size(); }
    const QString& key(qsizetype i) const { return keys_[i]; }

    // Calls `found` once for every indexed key that `key` matches, with the strongest kind.
    void match(QStringView key, const Found& found) const;
    // The same for indexed key `i` against the other indexed keys, without working out its bigrams
    // again. A key inside key `i` is found; key `i` inside another key is found from that key's side.
    void matchIndexed(qsizetype i, const Found& found) const;

private:
    friend std::vector<RepeatMark> MarkRepeats(const DuplicateIndex& index);

    // A bigram's place in the order rarest first (over these keys; ties by value). Every key's bigrams
    // are kept as ranks in that order, so that one list serves both the prefix (its first ranks) and
    // counting the common bigrams of two keys (a merge of two sorted lists).
    using Rank = quint32;
    struct Span {
        const Rank* begin;
        const Rank* end;
        size_t size() const { return size_t(end - begin); }
    };
    struct KeySpan {
        const qsizetype* begin;
        const qsizetype* end;
    };
    // Keys by rank, one run per rank: the keys of rank r are keys[start[r] .. start[r + 1]).
    struct Postings {
        std::vector<size_t> start;
        std::vector<qsizetype> keys;
        KeySpan of(Rank r) const { return {keys.data() + start[r], keys.data() + start[r + 1]}; }
    };

    Span ranks(qsizetype i) const {
        return {ranks_.data() + rankStart_[size_t(i)], ranks_.data() + rankStart_[size_t(i) + 1]};
    }
    static size_t prefixLength(size_t bigramCount);
    // `ranks`: the key's bigrams known here, rarest first; `unknown`: how many more it has that no
    // indexed key has. `self`: the indexed key being matched (not found itself), or -1 for a text from
    // elsewhere; `earlierOnly`: keys after `self` that only the prefixes would find are left to those
    // keys' own matching (each pair once when all keys are matched in turn).
    void matchRanks(QStringView key, Span ranks, size_t unknown, qsizetype self, bool earlierOnly,
                    const Found& found) const;

    QStringList keys_;
    std::vector<Rank> ranks_;       // every key's bigram ranks, rarest first, one run per key
    std::vector<size_t> rankStart_; // key i's run: ranks_[rankStart_[i] .. rankStart_[i + 1])
    // Every bigram of the keys and its rank: an open-addressing table (a bigram is never 0).
    struct Slot {
        quint32 bigram = 0;
        Rank rank = 0;
    };
    std::vector<Slot> slots_;
    quint32 slotMask_ = 0;
    int slotShift_ = 64;
    // The slot that holds `bigram`, or the empty one where it would go.
    size_t slotOf(quint32 bigram) const;
    Postings prefix_; // keys by the bigrams of their prefix
    Postings rarest_; // keys by their rarest bigram
    // Keys by every bigram, made at the first text from elsewhere that needs it (matching the keys
    // among themselves never does).
    const Postings& everyBigram() const;
    mutable Postings all_;
    mutable bool allBuilt_ = false;
};

// Within one list of texts: for each that repeats an earlier one (or is contained in another, the
// shorter one), the index of the text it repeats and how; -1 and None for the others.
std::vector<RepeatMark> MarkRepeats(const QStringList& texts);
// The same over the keys of an index.
std::vector<RepeatMark> MarkRepeats(const DuplicateIndex& index);

} // namespace quotarium
