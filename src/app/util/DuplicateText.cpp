#include "app/util/DuplicateText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace quotarium {

QString DuplicateKey(QStringView text) {
    const QString folded = text.toString().normalized(QString::NormalizationForm_C).toCaseFolded();
    QString key;
    key.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const char32_t c = folded[i].isHighSurrogate() && i + 1 < folded.size()
                               ? QChar::surrogateToUcs4(folded[i], folded[i + 1])
                               : folded[i].unicode();
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        const QChar::Category category = QChar::category(c);
        const bool keep = QChar::isLetterOrNumber(c) || category == QChar::Mark_NonSpacing ||
                          category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
        if (keep)
            key.append(QStringView(folded).sliced(i, width));
        i += width - 1;
    }
    return key;
}

namespace {

using Bigram = quint32;

// A key's distinct bigrams in value order, into `grams`.
void BigramsInto(QStringView key, std::vector<Bigram>& grams) {
    grams.clear();
    if (key.size() == 1)
        grams.push_back(Bigram(key[0].unicode()) << 16);
    for (qsizetype i = 0; i + 1 < key.size(); ++i)
        grams.push_back((Bigram(key[i].unicode()) << 16) | key[i + 1].unicode());
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
}

std::vector<Bigram> Bigrams(QStringView key) {
    std::vector<Bigram> grams;
    BigramsInto(key, grams);
    return grams;
}

// The number of elements two sorted lists share; once it cannot reach `need` any more, some number
// below `need`.
template <typename T>
size_t CommonCount(const T* a, const T* aEnd, const T* b, const T* bEnd, size_t need = 0) {
    size_t common = 0;
    while (a != aEnd && b != bEnd) {
        if (common + size_t(std::min(aEnd - a, bEnd - b)) < need)
            return common;
        if (*a == *b) {
            ++common;
            ++a;
            ++b;
        } else if (*a < *b) {
            ++a;
        } else {
            ++b;
        }
    }
    return common;
}

bool IsContained(QStringView a, QStringView b) {
    const QStringView shorter = a.size() <= b.size() ? a : b;
    const QStringView longer = a.size() <= b.size() ? b : a;
    return shorter.size() >= ContainedMinLength && longer.contains(shorter);
}

// Two keys with `aGrams` and `bGrams` distinct bigrams, `common` of them shared.
DuplicateKind Compare(QStringView a, size_t aGrams, QStringView b, size_t bGrams, size_t common) {
    if (a.isEmpty() || b.isEmpty())
        return DuplicateKind::None;
    if (a == b)
        return DuplicateKind::Exact;
    // The common bigrams tell when neither can hold the other: the shorter one's bigrams are then not
    // all in the longer one, and looking for one text in the other is spared.
    const size_t shorterGrams = a.size() <= b.size() ? aGrams : bGrams;
    if (common == shorterGrams && IsContained(a, b))
        return DuplicateKind::Contained;
    const double share = double(common) / double(aGrams + bGrams - common);
    return share >= SimilarBigramShare ? DuplicateKind::Similar : DuplicateKind::None;
}

} // namespace

DuplicateKind CompareDuplicateKeys(QStringView a, QStringView b) {
    const std::vector<Bigram> aGrams = Bigrams(a);
    const std::vector<Bigram> bGrams = Bigrams(b);
    return Compare(a, aGrams.size(), b, bGrams.size(),
                   CommonCount(aGrams.data(), aGrams.data() + aGrams.size(), bGrams.data(),
                               bGrams.data() + bGrams.size()));
}

size_t DuplicateIndex::slotOf(quint32 bigram) const {
    size_t slot = size_t((quint64(bigram) * 0x9E3779B97F4A7C15ull) >> slotShift_);
    while (slots_[slot].bigram != 0 && slots_[slot].bigram != bigram)
        slot = (slot + 1) & slotMask_;
    return slot;
}

DuplicateIndex::DuplicateIndex(const QStringList& keys)
    : keys_(keys) {
    // Each key's distinct bigrams, first as numbers of first appearance.
    std::vector<quint32> ids;
    ids.reserve(size_t(keys_.size()) * 32);
    rankStart_.reserve(size_t(keys_.size()) + 1);
    rankStart_.push_back(0);
    // By number: how many keys have the bigram, the bigram, and the last key that had it (a bigram
    // twice in one key counts once).
    struct Counted {
        qsizetype keys;
        Bigram gram;
        qsizetype lastKey;
    };
    std::vector<Counted> counted;
    const auto makeSlots = [this](size_t slotCount) {
        slots_.assign(slotCount, Slot());
        slotMask_ = quint32(slotCount - 1);
        slotShift_ = 64 - std::countr_zero(slotCount);
    };
    size_t slotCount = 1024;
    while (slotCount < size_t(keys_.size()) * 4)
        slotCount *= 2;
    makeSlots(slotCount);
    for (qsizetype k = 0; k < keys_.size(); ++k) {
        const QString& key = keys_[k];
        const qsizetype pairs = key.size() == 1 ? 1 : key.size() - 1;
        for (qsizetype u = 0; u < pairs; ++u) {
            const Bigram gram = key.size() == 1 ? Bigram(key[0].unicode()) << 16
                                                : (Bigram(key[u].unicode()) << 16) | key[u + 1].unicode();
            size_t slot = slotOf(gram);
            if (slots_[slot].bigram == 0) {
                if (counted.size() * 2 >= slots_.size()) {
                    // Fuller than half: twice the slots, every bigram placed again.
                    const std::vector<Slot> old = std::move(slots_);
                    makeSlots(old.size() * 2);
                    for (const Slot& placed : old)
                        if (placed.bigram != 0)
                            slots_[slotOf(placed.bigram)] = placed;
                    slot = slotOf(gram);
                }
                slots_[slot] = {gram, Rank(counted.size())};
                counted.push_back({0, gram, -1});
            }
            const Rank id = slots_[slot].rank;
            if (counted[id].lastKey == k)
                continue;
            counted[id].lastKey = k;
            ++counted[id].keys;
            ids.push_back(id);
        }
        rankStart_.push_back(ids.size());
    }
    // The numbers become ranks: rarest first, ties by the bigram's value.
    std::vector<Rank> byRank(counted.size());
    std::iota(byRank.begin(), byRank.end(), Rank(0));
    std::sort(byRank.begin(), byRank.end(), [&counted](Rank a, Rank b) {
        return counted[a].keys != counted[b].keys ? counted[a].keys < counted[b].keys
                                                  : counted[a].gram < counted[b].gram;
    });
    std::vector<Rank> rankOfId(counted.size());
    for (size_t r = 0; r < byRank.size(); ++r)
        rankOfId[byRank[r]] = Rank(r);
    for (Slot& slot : slots_)
        if (slot.bigram != 0)
            slot.rank = rankOfId[slot.rank];
    ranks_.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        ranks_[i] = rankOfId[ids[i]];
    for (size_t k = 0; k + 1 < rankStart_.size(); ++k)
        std::sort(ranks_.begin() + qsizetype(rankStart_[k]), ranks_.begin() + qsizetype(rankStart_[k + 1]));

    // The postings, counted first and then filled.
    const size_t rankCount = counted.size();
    const auto fill = [&](Postings& postings, auto&& ranksOf) {
        postings.start.assign(rankCount + 1, 0);
        for (qsizetype i = 0; i < keys_.size(); ++i) {
            const Span span = ranksOf(i);
            for (const Rank* r = span.begin; r != span.end; ++r)
                ++postings.start[*r + 1];
        }
        for (size_t r = 0; r < rankCount; ++r)
            postings.start[r + 1] += postings.start[r];
        postings.keys.resize(postings.start[rankCount]);
        std::vector<size_t> next(postings.start.begin(), postings.start.end() - 1);
        for (qsizetype i = 0; i < keys_.size(); ++i) {
            const Span span = ranksOf(i);
            for (const Rank* r = span.begin; r != span.end; ++r)
                postings.keys[next[*r]++] = i;
        }
    };
    fill(prefix_, [this](qsizetype i) {
        const Span span = ranks(i);
        return Span{span.begin, span.begin + prefixLength(span.size())};
    });
    fill(rarest_, [this](qsizetype i) {
        const Span span = ranks(i);
        const bool long_ = keys_[i].size() >= ContainedMinLength && span.size() > 0;
        return Span{span.begin, long_ ? span.begin + 1 : span.begin};
    });
}

size_t DuplicateIndex::prefixLength(size_t bigramCount) {
    // Two sets with a Jaccard share of t or more share one of the first n - ceil(t n) + 1 elements of
    // either, in any one order.
    if (bigramCount == 0)
        return 0;
    const size_t need = size_t(std::ceil(SimilarBigramShare * double(bigramCount) - 1e-9));
    return bigramCount - need + 1;
}

const DuplicateIndex::Postings& DuplicateIndex::everyBigram() const {
    if (!allBuilt_) {
        const size_t rankCount = prefix_.start.size() - 1;
        all_.start.assign(rankCount + 1, 0);
        for (Rank r : ranks_)
            ++all_.start[r + 1];
        for (size_t r = 0; r < rankCount; ++r)
            all_.start[r + 1] += all_.start[r];
        all_.keys.resize(ranks_.size());
        std::vector<size_t> next(all_.start.begin(), all_.start.end() - 1);
        for (qsizetype i = 0; i < keys_.size(); ++i) {
            const Span span = ranks(i);
            for (const Rank* r = span.begin; r != span.end; ++r)
                all_.keys[next[*r]++] = i;
        }
        allBuilt_ = true;
    }
    return all_;
}

void DuplicateIndex::match(QStringView key, const Found& found) const {
    if (key.isEmpty() || keys_.isEmpty())
        return;
    std::vector<Rank> known;
    size_t unknown = 0;
    for (Bigram gram : Bigrams(key)) {
        const Slot& slot = slots_[slotOf(gram)];
        if (slot.bigram == gram)
            known.push_back(slot.rank);
        else
            ++unknown;
    }
    std::sort(known.begin(), known.end());
    matchRanks(key, {known.data(), known.data() + known.size()}, unknown, -1, false, found);
}

void DuplicateIndex::matchIndexed(qsizetype i, const Found& found) const {
    if (!keys_[i].isEmpty())
        matchRanks(keys_[i], ranks(i), 0, i, false, found);
}

void DuplicateIndex::matchRanks(QStringView key, Span ranks, size_t unknown, qsizetype self, bool earlierOnly,
                                const Found& found) const {
    const size_t grams = ranks.size() + unknown;
    std::vector<qsizetype> candidates;
    const auto add = [&](KeySpan keys, auto&& worthComparing) {
        for (const qsizetype* c = keys.begin; c != keys.end; ++c)
            if (*c != self && worthComparing(*c))
                candidates.push_back(*c);
    };
    // Similar or the same: the prefixes meet (bigrams no indexed key has come first, and meet
    // nothing), and the bigram counts are close enough.
    const auto closeInSize = [&](qsizetype c) {
        if (earlierOnly && c > self)
            return false;
        const size_t other = rankStart_[size_t(c) + 1] - rankStart_[size_t(c)];
        return double(std::min(grams, other)) >= SimilarBigramShare * double(std::max(grams, other));
    };
    const size_t prefix = prefixLength(grams);
    for (size_t p = unknown; p < prefix; ++p)
        add(prefix_.of(ranks.begin[p - unknown]), closeInSize);
    // An indexed key inside this one: its rarest bigram is here.
    const auto shorter = [&](qsizetype c) { return keys_[c].size() <= key.size(); };
    for (const Rank* r = ranks.begin; r != ranks.end; ++r)
        add(rarest_.of(*r), shorter);
    // This one inside an indexed key: its rarest bigram is there. (An indexed key is found by the one
    // that holds it through the rarest bigrams above.)
    const auto longer = [&](qsizetype c) { return keys_[c].size() >= key.size(); };
    if (self < 0 && unknown == 0 && key.size() >= ContainedMinLength)
        add(everyBigram().of(*ranks.begin), longer);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (qsizetype index : candidates) {
        const Span other = this->ranks(index);
        // Fewer common bigrams than both a similar pair and a contained one need, and the count can
        // stop early (below either need, with some room for the rounding of the share).
        const QString& otherKey = keys_[index];
        const size_t shorterGrams = key.size() <= otherKey.size() ? grams : other.size();
        const size_t forSimilar = size_t(
            std::max(0.0, SimilarBigramShare / (1 + SimilarBigramShare) * double(grams + other.size()) - 1));
        const size_t need = std::min(forSimilar, shorterGrams);
        const size_t common = CommonCount(ranks.begin, ranks.end, other.begin, other.end, need);
        const DuplicateKind kind = Compare(key, grams, otherKey, other.size(), common);
        if (kind != DuplicateKind::None)
            found(index, kind);
    }
}

std::vector<RepeatMark> MarkRepeats(const DuplicateIndex& index) {
    std::vector<RepeatMark> marks(size_t(index.size()));
    for (qsizetype i = 0; i < index.size(); ++i) {
        // Each pair that only the prefixes find is found once, from its later key.
        index.matchRanks(index.key(i), index.ranks(i), 0, i, true, [&](qsizetype j, DuplicateKind kind) {
            const qsizetype a = index.key(i).size();
            const qsizetype b = index.key(j).size();
            // The shorter of a contained pair repeats the longer; of others, the later the earlier.
            qsizetype repeat = std::max(i, j);
            if (kind == DuplicateKind::Contained && a != b)
                repeat = a < b ? i : j;
            const qsizetype original = repeat == i ? j : i;
            RepeatMark& mark = marks[size_t(repeat)];
            if (kind > mark.kind || (kind == mark.kind && original < mark.of))
                mark = {original, kind};
        });
    }
    return marks;
}

std::vector<RepeatMark> MarkRepeats(const QStringList& texts) {
    QStringList keys;
    keys.reserve(texts.size());
    for (const QString& text : texts)
        keys << DuplicateKey(text);
    return MarkRepeats(DuplicateIndex(keys));
}

} // namespace quotarium
