#include "app/util/DuplicateIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <span>

namespace quotarium {

namespace {

constexpr quint32 NoEntry = 0xFFFFFFFFu;

// The bigrams a similar pair shares at least: ceil(t n) of the larger one's n, and two sets that share
// that many have k of them among the first n - ceil(t n) + k of either, in any one order of the
// elements. Requiring k = PrefixShared of them (or all, of small sets) in the prefixes passes over most
// pairs that meet in one common bigram by chance.
constexpr size_t PrefixShared = 3;
size_t SharedAtLeast(size_t bigramCount) {
    return size_t(std::ceil(SimilarBigramShare * double(bigramCount) - 1e-9));
}
size_t PrefixLength(size_t bigramCount) {
    return std::min(bigramCount, bigramCount - SharedAtLeast(bigramCount) + PrefixShared);
}

// The number of elements two sorted lists share; once it cannot reach `need` any more, some number
// below `need`.
size_t CommonCount(std::span<const quint32> a, std::span<const quint32> b, size_t need) {
    size_t common = 0;
    auto x = a.begin();
    auto y = b.begin();
    while (x != a.end() && y != b.end()) {
        if (common + size_t(std::min(a.end() - x, b.end() - y)) < need)
            return common;
        if (*x == *y) {
            ++common;
            ++x;
            ++y;
        } else if (*x < *y) {
            ++x;
        } else {
            ++y;
        }
    }
    return common;
}

// Whether a text of `shorter` compared characters counts as contained in one of `longer`.
bool MayBeContained(qsizetype shorter, qsizetype longer, bool sameSource) {
    if (sameSource)
        return shorter >= ContainedMinLength;
    return shorter >= ShortTextLength && shorter * ContainedMaxTimes >= longer;
}

// Lists of entries by a number (a bigram's rank, a bucket of runs of four).
struct Postings {
    std::vector<quint32> start;
    std::vector<quint32> entries;
    std::span<const quint32> of(size_t list) const {
        return {entries.data() + start[list], entries.data() + start[list + 1]};
    }
    // `listsOf(entry, out)` gives the lists an entry is in.
    template <typename ListsOf> void fill(size_t lists, size_t entryCount, ListsOf&& listsOf) {
        std::vector<quint32> in;
        start.assign(lists + 1, 0);
        for (size_t e = 0; e < entryCount; ++e) {
            listsOf(e, in);
            for (quint32 list : in)
                ++start[list + 1];
        }
        for (size_t list = 0; list < lists; ++list)
            start[list + 1] += start[list];
        entries.resize(start[lists]);
        std::vector<quint32> next(start.begin(), start.end() - 1);
        for (size_t e = 0; e < entryCount; ++e) {
            listsOf(e, in);
            for (quint32 list : in)
                entries[next[list]++] = quint32(e);
        }
    }
};

// The runs of four UTF-16 units of a key, each as a bucket of `bits` bits of its hash, distinct, in
// value order.
void BucketsInto(QStringView key, int bits, std::vector<quint32>& buckets) {
    buckets.clear();
    for (qsizetype i = 0; i + 3 < key.size(); ++i) {
        const quint64 run = (quint64(key[i].unicode()) << 48) | (quint64(key[i + 1].unicode()) << 32) |
                            (quint64(key[i + 2].unicode()) << 16) | quint64(key[i + 3].unicode());
        buckets.push_back(quint32((run * 0x9E3779B97F4A7C15ull) >> (64 - bits)));
    }
    std::sort(buckets.begin(), buckets.end());
    buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());
}

} // namespace

struct DuplicateIndex::Impl {
    // The entries: the first key of each text and source, in key order.
    std::vector<qsizetype> entryKey;
    std::vector<quint32> nextOfKey; // the next entry of the same text (another source), or NoEntry
    QHash<QString, quint32> firstOfKey;

    // Every bigram of the entries and its rank (rarest first, ties by value): an open-addressing table
    // (a bigram is never 0, since keys hold no U+0000).
    struct Slot {
        quint32 bigram = 0;
        quint32 rank = 0;
    };
    std::vector<Slot> gramSlots;
    quint32 slotMask = 0;
    int slotShift = 64;
    size_t slotOf(quint32 bigram) const {
        size_t slot = size_t((quint64(bigram) * 0x9E3779B97F4A7C15ull) >> slotShift);
        while (gramSlots[slot].bigram != 0 && gramSlots[slot].bigram != bigram)
            slot = (slot + 1) & slotMask;
        return slot;
    }
    void makeSlots(size_t count) {
        gramSlots.assign(count, Slot());
        slotMask = quint32(count - 1);
        slotShift = 64 - std::countr_zero(count);
    }
    // Each entry's bigrams as ranks, in rank order: entry e's are ranks[rankStart[e] .. rankStart[e + 1]).
    std::vector<quint32> ranks;
    std::vector<size_t> rankStart;
    std::span<const quint32> ranksOf(size_t e) const {
        return {ranks.data() + rankStart[e], ranks.data() + rankStart[e + 1]};
    }
    Postings prefix; // entries by the bigrams of their prefix
    // Each entry's runs of four as buckets in value order (of entries long enough to hold another).
    std::vector<quint32> buckets;
    std::vector<size_t> bucketStart;
    std::span<const quint32> bucketsOf(size_t e) const {
        return {buckets.data() + bucketStart[e], buckets.data() + bucketStart[e + 1]};
    }

    // Runs of four, counted by bucket: how many entries have one in each bucket, each entry's two
    // rarest buckets, the entries by their rarest, and (made at the first text from elsewhere) the
    // entries by every bucket they have.
    int bucketBits = 10;
    std::vector<quint32> bucketEntries;
    std::vector<quint32> rarest;
    std::vector<quint32> secondRarest;
    Postings byRarest;
    mutable Postings byBucket;
    mutable bool byBucketBuilt = false;

    // Each entry's length and source, at hand for the many entries a match looks at.
    std::vector<quint32> length;
    std::vector<int> source;

    // What one match has seen, told apart from earlier matches by its number: the prefix bigrams an
    // entry shares with the text, and whether it is chosen to be compared.
    struct Seen {
        quint32 match = 0;
        quint32 hits = 0;
    };
    mutable quint32 match = 0;
    mutable std::vector<Seen> seen;
    mutable std::vector<quint32> chosen;
    mutable std::vector<quint32> similar;
    mutable std::vector<quint32> contained;
};

DuplicateIndex::~DuplicateIndex() = default;

DuplicateIndex::DuplicateIndex(const QStringList& keys, const QStringList& sources, Limits limits)
    : limits_(limits)
    , keys_(keys)
    , d_(std::make_unique<Impl>()) {
    Impl& d = *d_;
    first_.resize(size_t(keys_.size()));
    sourceOf_.resize(size_t(keys_.size()));
    QHash<std::pair<QString, int>, qsizetype> firstOfText;
    for (qsizetype i = 0; i < keys_.size(); ++i) {
        const QString source = sources.value(i);
        auto id = sourceIds_.constFind(source);
        if (id == sourceIds_.constEnd())
            id = sourceIds_.insert(source, int(sourceIds_.size()));
        sourceOf_[size_t(i)] = *id;
        first_[size_t(i)] = i;
        if (keys_[i].isEmpty())
            continue;
        const std::pair<QString, int> text(keys_[i], *id);
        if (const auto earlier = firstOfText.constFind(text); earlier != firstOfText.constEnd()) {
            first_[size_t(i)] = *earlier;
            continue;
        }
        firstOfText.insert(text, i);
        const quint32 entry = quint32(d.entryKey.size());
        d.entryKey.push_back(i);
        d.nextOfKey.push_back(NoEntry);
        const auto head = d.firstOfKey.constFind(keys_[i]);
        if (head == d.firstOfKey.constEnd()) {
            d.firstOfKey.insert(keys_[i], entry);
        } else {
            d.nextOfKey[entry] = d.nextOfKey[*head];
            d.nextOfKey[*head] = entry;
        }
    }
    const size_t entries = d.entryKey.size();

    // Each entry's distinct bigrams, first as numbers of first appearance, counted by entries.
    struct Counted {
        quint32 entries;
        quint32 gram;
    };
    std::vector<Counted> counted;
    std::vector<quint32> ids;
    size_t characters = 0;
    for (size_t e = 0; e < entries; ++e)
        characters += size_t(keys_[d.entryKey[e]].size());
    ids.reserve(characters);
    d.rankStart.reserve(entries + 1);
    d.rankStart.push_back(0);
    size_t slotCount = 1024;
    while (slotCount < entries * 4)
        slotCount *= 2;
    d.makeSlots(slotCount);
    std::vector<quint32> grams;
    for (size_t e = 0; e < entries; ++e) {
        DuplicateBigrams(keys_[d.entryKey[e]], grams);
        for (quint32 gram : grams) {
            size_t slot = d.slotOf(gram);
            if (d.gramSlots[slot].bigram == 0) {
                if (counted.size() * 2 >= d.gramSlots.size()) {
                    // Fuller than half: twice the slots, every bigram placed again.
                    const std::vector<Impl::Slot> old = std::move(d.gramSlots);
                    d.makeSlots(old.size() * 2);
                    for (const Impl::Slot& placed : old)
                        if (placed.bigram != 0)
                            d.gramSlots[d.slotOf(placed.bigram)] = placed;
                    slot = d.slotOf(gram);
                }
                d.gramSlots[slot] = {gram, quint32(counted.size())};
                counted.push_back({0, gram});
            }
            ++counted[d.gramSlots[slot].rank].entries;
            ids.push_back(d.gramSlots[slot].rank);
        }
        d.rankStart.push_back(ids.size());
    }
    // The numbers become ranks: rarest first, ties by the bigram's value.
    std::vector<quint32> byRank(counted.size());
    std::iota(byRank.begin(), byRank.end(), quint32(0));
    std::sort(byRank.begin(), byRank.end(), [&counted](quint32 a, quint32 b) {
        return counted[a].entries != counted[b].entries ? counted[a].entries < counted[b].entries
                                                        : counted[a].gram < counted[b].gram;
    });
    std::vector<quint32> rankOfId(counted.size());
    for (size_t r = 0; r < byRank.size(); ++r)
        rankOfId[byRank[r]] = quint32(r);
    for (Impl::Slot& slot : d.gramSlots)
        if (slot.bigram != 0)
            slot.rank = rankOfId[slot.rank];
    d.ranks.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        d.ranks[i] = rankOfId[ids[i]];
    for (size_t e = 0; e < entries; ++e)
        std::sort(d.ranks.begin() + qsizetype(d.rankStart[e]),
                  d.ranks.begin() + qsizetype(d.rankStart[e + 1]));
    d.prefix.fill(counted.size(), entries, [&d](size_t e, std::vector<quint32>& in) {
        const std::span<const quint32> all = d.ranksOf(e);
        in.assign(all.begin(), all.begin() + qsizetype(PrefixLength(all.size())));
    });

    // Runs of four: about as many buckets as there are runs, up to 4 Mi.
    size_t runs = 0;
    for (size_t e = 0; e < entries; ++e)
        runs += size_t(std::max<qsizetype>(0, keys_[d.entryKey[e]].size() - 3));
    while (d.bucketBits < 22 && (size_t(1) << d.bucketBits) < runs)
        ++d.bucketBits;
    d.bucketEntries.assign(size_t(1) << d.bucketBits, 0);
    d.bucketStart.reserve(entries + 1);
    d.buckets.reserve(runs);
    d.bucketStart.push_back(0);
    std::vector<quint32> buckets;
    for (size_t e = 0; e < entries; ++e) {
        if (keys_[d.entryKey[e]].size() >= ContainedMinLength) {
            BucketsInto(keys_[d.entryKey[e]], d.bucketBits, buckets);
            for (quint32 bucket : buckets)
                ++d.bucketEntries[bucket];
            d.buckets.insert(d.buckets.end(), buckets.begin(), buckets.end());
        }
        d.bucketStart.push_back(d.buckets.size());
    }
    // Each entry's two rarest buckets (ties by value).
    d.rarest.assign(entries, NoEntry);
    d.secondRarest.assign(entries, NoEntry);
    const auto rarer = [&d](quint32 a, quint32 b) {
        return d.bucketEntries[a] != d.bucketEntries[b] ? d.bucketEntries[a] < d.bucketEntries[b] : a < b;
    };
    for (size_t e = 0; e < entries; ++e) {
        const std::span<const quint32> own = d.bucketsOf(e);
        if (own.empty())
            continue;
        quint32 first = own[0];
        quint32 second = own[0];
        for (size_t b = 1; b < own.size(); ++b) {
            if (rarer(own[b], first)) {
                second = first;
                first = own[b];
            } else if (second == first || rarer(own[b], second)) {
                second = own[b];
            }
        }
        d.rarest[e] = first;
        d.secondRarest[e] = second;
    }
    d.byRarest.fill(d.bucketEntries.size(), entries, [&d](size_t e, std::vector<quint32>& in) {
        in.clear();
        if (d.rarest[e] != NoEntry)
            in.push_back(d.rarest[e]);
    });

    d.length.resize(entries);
    d.source.resize(entries);
    for (size_t e = 0; e < entries; ++e) {
        d.length[e] = quint32(keys_[d.entryKey[e]].size());
        d.source[e] = sourceOf_[size_t(d.entryKey[e])];
    }
    d.seen.assign(entries, Impl::Seen());
    d.chosen.assign(entries, 0);
}

DuplicateIndex::Text DuplicateIndex::text(QStringView key, int source) const {
    const Impl& d = *d_;
    Text text;
    text.key = key;
    text.source = source;
    std::vector<quint32> grams;
    DuplicateBigrams(key, grams);
    for (quint32 gram : grams) {
        const Impl::Slot& slot = d.gramSlots[d.slotOf(gram)];
        if (slot.bigram == gram)
            text.ownRanks.push_back(slot.rank);
        else
            ++text.unknown;
    }
    std::sort(text.ownRanks.begin(), text.ownRanks.end());
    text.ranks = text.ownRanks;
    BucketsInto(key, d.bucketBits, text.ownBuckets);
    text.buckets = text.ownBuckets;
    for (quint32 bucket : text.buckets)
        text.allBucketsKnown = text.allBucketsKnown && d.bucketEntries[bucket] > 0;
    return text;
}

DuplicateIndex::Text DuplicateIndex::entryText(quint32 entry) const {
    const Impl& d = *d_;
    Text text;
    text.key = keys_[d.entryKey[entry]];
    text.source = d.source[entry];
    text.ranks = d.ranksOf(entry);
    text.buckets = d.bucketsOf(entry);
    return text;
}

void DuplicateIndex::match(QStringView key, const Found& found) const {
    if (key.isEmpty() || d_->entryKey.empty())
        return;
    const Impl& d = *d_;
    // The same text: every entry of its key, whatever its source.
    if (const auto head = d.firstOfKey.constFind(key.toString()); head != d.firstOfKey.constEnd())
        for (quint32 e = *head; e != NoEntry; e = d.nextOfKey[e])
            found(d.entryKey[e], DuplicateKind::Exact);
    matchText(text(key, AnySource), -1, [&](quint32 e, DuplicateKind kind) { found(d.entryKey[e], kind); });
}

void DuplicateIndex::match(QStringView key, QStringView source, const Found& found) const {
    if (key.isEmpty() || d_->entryKey.empty())
        return;
    const Impl& d = *d_;
    const int id = sourceIds_.value(source.toString(), UnknownSource);
    if (const auto head = d.firstOfKey.constFind(key.toString()); head != d.firstOfKey.constEnd())
        for (quint32 e = *head; e != NoEntry; e = d.nextOfKey[e])
            if (MayRepeat(key.size(), key.size(), sameSource(id, sourceOf_[size_t(d.entryKey[e])])))
                found(d.entryKey[e], DuplicateKind::Exact);
    matchText(text(key, id), -1, [&](quint32 e, DuplicateKind kind) { found(d.entryKey[e], kind); });
}

void DuplicateIndex::matchText(const Text& text, qint64 self,
                               const std::function<void(quint32 entry, DuplicateKind kind)>& found) const {
    const Impl& d = *d_;
    if (++d.match == 0) {
        // After four thousand million matches the numbers start again.
        std::fill(d.seen.begin(), d.seen.end(), Impl::Seen());
        std::fill(d.chosen.begin(), d.chosen.end(), 0);
        d.match = 1;
    }
    const size_t grams = text.ranks.size() + text.unknown;
    const qsizetype length = text.key.size();
    const auto sourceOf = [&](quint32 e) { return d.source[e]; };
    const auto lengthOf = [&](quint32 e) { return qsizetype(d.length[e]); };
    const auto gramsOf = [&](quint32 e) { return d.rankStart[e + 1] - d.rankStart[e]; };
    const auto choose = [&](quint32 e, std::vector<quint32>& into) {
        if (d.chosen[e] != d.match) {
            d.chosen[e] = d.match;
            into.push_back(e);
        }
    };
    d.similar.clear();
    d.contained.clear();
    size_t read = 0;

    // Bigram counts close enough for a similar pair.
    const auto closeInSize = [&](quint32 e) {
        const size_t other = gramsOf(e);
        return double(std::min(grams, other)) >= SimilarBigramShare * double(std::max(grams, other));
    };
    // Runs of four choose what the bigrams cannot where those are common: an entry whose rarest run of
    // four the text has (and its second rarest) may be inside it, or like it; so may one that has the
    // text's rarest run of four. (Similar ones only earlier, when matching an entry.)
    const auto chooseByRuns = [&](quint32 e, bool mayHold, bool mayBeHeld) {
        const bool same = sameSource(text.source, sourceOf(e));
        if ((mayHold && lengthOf(e) < length && MayBeContained(lengthOf(e), length, same)) ||
            (mayBeHeld && lengthOf(e) > length && MayBeContained(length, lengthOf(e), same))) {
            choose(e, d.contained);
        } else if ((self < 0 || qint64(e) < self) && closeInSize(e) && MayRepeat(length, lengthOf(e), same)) {
            if (d.seen[e].match != d.match)
                d.seen[e] = {d.match, 0};
            choose(e, d.similar);
        }
    };
    if (length >= ContainedMinLength) {
        for (quint32 bucket : text.buckets) {
            const std::span<const quint32> list = d.byRarest.of(bucket);
            if (list.empty() || list.size() > limits_.common || read + list.size() > limits_.read)
                continue;
            read += list.size();
            for (quint32 e : list)
                if (qint64(e) != self &&
                    std::binary_search(text.buckets.begin(), text.buckets.end(), d.secondRarest[e]))
                    chooseByRuns(e, true, false);
        }
    }
    // A text from elsewhere (an entry is found by those that hold it or are like it, in their turn).
    if (self < 0 && length >= ContainedMinLength && !text.buckets.empty()) {
        if (!d.byBucketBuilt) {
            d.byBucket.fill(d.bucketEntries.size(), d.entryKey.size(),
                            [&d](size_t e, std::vector<quint32>& in) {
                                const std::span<const quint32> own = d.bucketsOf(e);
                                in.assign(own.begin(), own.end());
                            });
            d.byBucketBuilt = true;
        }
        // Its rarest run of four that some entry has: one that no entry has rules out only holding it.
        quint32 rarest = 0;
        quint32 fewest = 0;
        for (quint32 bucket : text.buckets)
            if (const quint32 count = d.bucketEntries[bucket]; count > 0 && (fewest == 0 || count < fewest)) {
                rarest = bucket;
                fewest = count;
            }
        const std::span<const quint32> list = d.byBucket.of(rarest);
        if (fewest > 0 && list.size() <= limits_.common && read + list.size() <= limits_.read) {
            read += list.size();
            for (quint32 e : list)
                chooseByRuns(e, false, text.allBucketsKnown);
        }
    }

    // Similar: PrefixShared bigrams of either prefix in common (bigrams no entry has come first, and meet
    // nothing), and bigram counts close enough. Only earlier entries, when matching an entry. (Those
    // chosen above are compared there, whatever else passes here.)
    const size_t prefix = PrefixLength(grams);
    // Of all but the smallest sets, PrefixShared whatever the other's size.
    const bool sharedKnown = SharedAtLeast(grams) >= PrefixShared;
    for (size_t p = text.unknown; p < prefix; ++p) {
        const std::span<const quint32> list = d.prefix.of(text.ranks[p - text.unknown]);
        if (list.size() > limits_.common || read + list.size() > limits_.read)
            continue;
        read += list.size();
        for (quint32 e : list) {
            if (self >= 0 && qint64(e) >= self)
                continue;
            Impl::Seen& seen = d.seen[e];
            if (seen.match != d.match)
                seen = {d.match, 0};
            const size_t need = sharedKnown
                                    ? PrefixShared
                                    : std::min(PrefixShared, SharedAtLeast(std::max(grams, gramsOf(e))));
            if (++seen.hits != need)
                continue;
            if (closeInSize(e) && MayRepeat(length, lengthOf(e), sameSource(text.source, sourceOf(e))))
                choose(e, d.similar);
        }
    }

    // The likeliest similar ones: those with the most prefix bigrams in common, of equals the first
    // (whose mark a repeat would carry).
    if (d.similar.size() > limits_.compare) {
        std::nth_element(d.similar.begin(), d.similar.begin() + qsizetype(limits_.compare), d.similar.end(),
                         [&d](quint32 a, quint32 b) {
                             return d.seen[a].hits != d.seen[b].hits ? d.seen[a].hits > d.seen[b].hits
                                                                     : a < b;
                         });
        d.similar.resize(limits_.compare);
    }
    if (d.contained.size() > limits_.compare)
        d.contained.resize(limits_.compare);
    const std::span<const quint32> ranks = text.ranks;
    for (const std::vector<quint32>* chosen : {&d.similar, &d.contained}) {
        for (quint32 e : *chosen) {
            const QString& other = keys_[d.entryKey[e]];
            if (other == text.key)
                continue;
            const size_t otherGrams = gramsOf(e);
            // Fewer common bigrams than both a similar pair and a contained one need, and the count can
            // stop early (below either need, with some room for the rounding of the share).
            const size_t shorterGrams = length <= other.size() ? grams : otherGrams;
            const size_t forSimilar = size_t(std::max(
                0.0, SimilarBigramShare / (1 + SimilarBigramShare) * double(grams + otherGrams) - 1));
            const size_t common = CommonCount(ranks, d.ranksOf(e), std::min(forSimilar, shorterGrams));
            ++compared_;
            const DuplicateKind kind = CompareCountedKeys(text.key, grams, other, otherGrams, common,
                                                          sameSource(text.source, sourceOf(e)));
            if (kind != DuplicateKind::None)
                found(e, kind);
        }
    }
}

std::vector<RepeatMark> MarkRepeats(const DuplicateIndex& index,
                                    const std::function<bool(qsizetype, qsizetype)>& going) {
    const DuplicateIndex::Impl& d = *index.d_;
    std::vector<RepeatMark> marks(size_t(index.size()));
    // The same text as an earlier one: the first of its key (of its source, when it is short).
    for (qsizetype i = 0; i < index.size(); ++i) {
        const QString& key = index.key(i);
        if (key.isEmpty())
            continue;
        const qsizetype first =
            key.size() >= ShortTextLength ? d.entryKey[d.firstOfKey.value(key)] : index.first(i);
        if (first < i)
            marks[size_t(i)] = {first, DuplicateKind::Exact};
    }
    // The other kinds between entries: of the others of a text, each is a copy of the same.
    const qsizetype entries = qsizetype(d.entryKey.size());
    for (qsizetype self = 0; self < entries; ++self) {
        if (going && self % 512 == 0 && !going(self, entries))
            return marks;
        const qsizetype i = d.entryKey[size_t(self)];
        index.matchText(index.entryText(quint32(self)), self, [&](quint32 e, DuplicateKind kind) {
            const qsizetype j = d.entryKey[e];
            // The shorter of a contained pair repeats the longer; of others, the later the earlier.
            qsizetype repeat = std::max(i, j);
            if (kind == DuplicateKind::Contained && index.key(i).size() != index.key(j).size())
                repeat = index.key(i).size() < index.key(j).size() ? i : j;
            const qsizetype original = repeat == i ? j : i;
            RepeatMark& mark = marks[size_t(repeat)];
            if (kind > mark.kind || (kind == mark.kind && original < mark.of))
                mark = {original, kind};
        });
    }
    if (going)
        going(entries, entries);
    return marks;
}

std::vector<RepeatMark> MarkRepeats(const QStringList& texts, const QStringList& sources) {
    QStringList keys;
    keys.reserve(texts.size());
    for (const QString& text : texts)
        keys << DuplicateKey(text);
    QStringList sourceKeys;
    for (const QString& source : sources)
        sourceKeys << DuplicateKey(source);
    return MarkRepeats(DuplicateIndex(keys, sourceKeys));
}

} // namespace quotarium
