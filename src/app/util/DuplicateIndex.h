#pragma once

#include "app/util/DuplicateText.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace quotarium {

// How a text of a list repeats another (MarkRepeats).
struct RepeatMark {
    qsizetype of = -1;
    DuplicateKind kind = DuplicateKind::None;
};

// How much work a DuplicateIndex does for one text.
struct DuplicateLimits {
    // A bigram or a run of four that more entries than this have chooses nothing.
    size_t common = 500;
    // At most this many entries are looked at through them for one text,
    size_t read = 2500;
    // and of those chosen, the likeliest this many of each way (similar, contained) are compared.
    size_t compare = 100;
};

// The keys of many texts (the rows of an import), made to be matched against many other texts (the
// collection, or the same texts) without comparing every pair. Keys of the same text and source are
// one entry, which the first of them stands for. A text is compared only with the entries that
// - have its key (a table of the keys), or
// - share three of its rarest bigrams, among the first few of either (the prefix filter of
//   set-similarity joins: two texts whose bigrams overlap by SimilarBigramShare share three of those,
//   in bigrams ordered rarest first over these keys), or
// - have their rarest run of four characters in it, or hold its rarest: every run of four of a text is
//   in a text that holds it, and most are in a text like it, and runs of four are rare where bigrams
//   are common (text of few words).
// The work for one text is bounded (Limits), so that matching many texts grows with their number and
// not with the number of pairs. A text is always found where it is the same text; a similar or
// contained one may be missed only where the bigrams and runs of four it has are common to a great many
// rows.
class DuplicateIndex {
public:
    using Found = std::function<void(qsizetype index, DuplicateKind kind)>;

    using Limits = DuplicateLimits;
    // No bound at all: every entry that may match is compared (for tests of what is found).
    static constexpr Limits Unlimited{size_t(-1), size_t(-1), size_t(-1)};

    // `sources`: each key's source as DuplicateKey gives it; without them the keys have one source.
    explicit DuplicateIndex(const QStringList& keys, const QStringList& sources = {}, Limits limits = {});
    ~DuplicateIndex();
    DuplicateIndex(const DuplicateIndex&) = delete;
    DuplicateIndex& operator=(const DuplicateIndex&) = delete;

    qsizetype size() const { return keys_.size(); }
    const QString& key(qsizetype i) const { return keys_[i]; }
    // The first key of the same text and source as key `i`: it stands for key `i` in every match.
    qsizetype first(qsizetype i) const { return first_[size_t(i)]; }

    // Calls `found` once for every first key (first()) that `key` matches, with the strongest kind.
    // `source`: the text's source as DuplicateKey gives it; without one the text is of every key's.
    void match(QStringView key, QStringView source, const Found& found) const;
    void match(QStringView key, const Found& found) const;

    // How many keys were compared with a text so far, over every match (the bound on the work).
    qint64 compared() const { return compared_; }

private:
    friend std::vector<RepeatMark> MarkRepeats(const DuplicateIndex& index,
                                               const std::function<bool(qsizetype, qsizetype)>& going);
    struct Impl;
    // A text as the matching needs it: its bigrams known here as ranks (rarest first), how many others
    // it has, its runs of four as buckets (value order), whether every one of them is known here.
    struct Text {
        QStringView key;
        int source = -1;
        std::span<const quint32> ranks;
        size_t unknown = 0;
        std::span<const quint32> buckets;
        bool allBucketsKnown = true;
        // Those of a text from elsewhere, which the spans show.
        std::vector<quint32> ownRanks;
        std::vector<quint32> ownBuckets;
    };
    // A text from elsewhere; an entry as it is kept.
    Text text(QStringView key, int source) const;
    Text entryText(quint32 entry) const;
    // The entries `text` matches other than its own key, each once; `self`: the entry being matched
    // against the others (only earlier ones count as similar, and none holds it), or -1.
    void matchText(const Text& text, qint64 self,
                   const std::function<void(quint32 entry, DuplicateKind kind)>& found) const;
    bool sameSource(int a, int b) const { return a == AnySource || a == b; }

    static constexpr int AnySource = -1;
    static constexpr int UnknownSource = -2;

    Limits limits_;
    QStringList keys_;
    std::vector<qsizetype> first_;
    std::vector<int> sourceOf_; // by key
    QHash<QString, int> sourceIds_;
    std::unique_ptr<Impl> d_;
    mutable qint64 compared_ = 0;
};

// Within one list of texts: for each that repeats an earlier one (or is contained in another, the
// shorter one), the index of the text it repeats and how; -1 and None for the others. `sources`: each
// text's source; without them the texts have one source.
std::vector<RepeatMark> MarkRepeats(const QStringList& texts, const QStringList& sources = {});
// The same over the keys of an index. `going` (when given) hears how many entries are done of how
// many, and stops the work when it answers false (the marks are then incomplete).
std::vector<RepeatMark> MarkRepeats(const DuplicateIndex& index,
                                    const std::function<bool(qsizetype done, qsizetype total)>& going = {});

} // namespace quotarium
