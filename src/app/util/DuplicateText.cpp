#include "app/util/DuplicateText.h"

#include <algorithm>
#include <cmath>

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

std::vector<Bigram> Bigrams(QStringView key) {
    std::vector<Bigram> grams;
    if (key.size() == 1)
        grams.push_back(Bigram(key[0].unicode()) << 16);
    for (qsizetype i = 0; i + 1 < key.size(); ++i)
        grams.push_back((Bigram(key[i].unicode()) << 16) | key[i + 1].unicode());
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    return grams;
}

size_t CommonCount(const std::vector<Bigram>& a, const std::vector<Bigram>& b) {
    size_t common = 0;
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i] == b[j]) {
            ++common;
            ++i;
            ++j;
        } else if (a[i] < b[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    return common;
}

bool IsContained(QStringView a, QStringView b) {
    const QStringView shorter = a.size() <= b.size() ? a : b;
    const QStringView longer = a.size() <= b.size() ? b : a;
    return shorter.size() >= ContainedMinLength && longer.contains(shorter);
}

DuplicateKind Compare(QStringView a, const std::vector<Bigram>& aGrams, QStringView b,
                      const std::vector<Bigram>& bGrams) {
    if (a.isEmpty() || b.isEmpty())
        return DuplicateKind::None;
    if (a == b)
        return DuplicateKind::Exact;
    // Counting the common bigrams is cheaper than looking for one text in the other, and tells when
    // neither can hold the other: the shorter one's bigrams are then not all in the longer one.
    const size_t common = CommonCount(aGrams, bGrams);
    const size_t shorterGrams = a.size() <= b.size() ? aGrams.size() : bGrams.size();
    if (common == shorterGrams && IsContained(a, b))
        return DuplicateKind::Contained;
    const double share = double(common) / double(aGrams.size() + bGrams.size() - common);
    return share >= SimilarBigramShare ? DuplicateKind::Similar : DuplicateKind::None;
}

} // namespace

DuplicateKind CompareDuplicateKeys(QStringView a, QStringView b) {
    return Compare(a, Bigrams(a), b, Bigrams(b));
}

DuplicateIndex::DuplicateIndex(const QStringList& keys)
    : keys_(keys) {
    sorted_.reserve(keys_.size());
    for (const QString& key : keys_) {
        sorted_.push_back(Bigrams(key));
        for (Bigram gram : sorted_.back())
            ++frequency_[gram];
    }
    ordered_.resize(size_t(keys_.size()));
    for (qsizetype i = 0; i < keys_.size(); ++i) {
        if (keys_[i].isEmpty())
            continue;
        exact_[keys_[i]].push_back(i);
        ordered_[size_t(i)] = orderedBigrams(keys_[i]);
        const std::vector<Bigram>& ordered = ordered_[size_t(i)];
        for (size_t p = 0; p < prefixLength(ordered.size()); ++p)
            prefix_[ordered[p]].push_back(i);
        if (keys_[i].size() >= ContainedMinLength)
            rarest_[ordered.front()].push_back(i);
    }
}

std::vector<DuplicateIndex::Bigram> DuplicateIndex::orderedBigrams(QStringView key) const {
    std::vector<Bigram> grams = Bigrams(key);
    std::vector<std::pair<qsizetype, Bigram>> byFrequency;
    byFrequency.reserve(grams.size());
    for (Bigram gram : grams)
        byFrequency.emplace_back(frequency_.value(gram), gram);
    std::sort(byFrequency.begin(), byFrequency.end());
    for (size_t i = 0; i < grams.size(); ++i)
        grams[i] = byFrequency[i].second;
    return grams;
}

size_t DuplicateIndex::prefixLength(size_t bigramCount) {
    // Two sets with a Jaccard share of t or more share one of the first n - ceil(t n) + 1 elements of
    // either, in any one order.
    const size_t need = size_t(std::ceil(SimilarBigramShare * double(bigramCount) - 1e-9));
    return bigramCount - need + 1;
}

const QHash<DuplicateIndex::Bigram, std::vector<qsizetype>>& DuplicateIndex::everyBigram() const {
    if (!allBuilt_) {
        for (qsizetype i = 0; i < keys_.size(); ++i)
            for (Bigram gram : sorted_[size_t(i)])
                all_[gram].push_back(i);
        allBuilt_ = true;
    }
    return all_;
}

void DuplicateIndex::match(QStringView key,
                           const std::function<void(qsizetype index, DuplicateKind kind)>& found) const {
    if (key.isEmpty() || keys_.isEmpty())
        return;
    const std::vector<Bigram> ordered = orderedBigrams(key);
    std::vector<Bigram> grams = ordered;
    std::sort(grams.begin(), grams.end());
    matchGrams(key, ordered, grams, -1, found);
}

void DuplicateIndex::matchIndexed(
    qsizetype i, const std::function<void(qsizetype index, DuplicateKind kind)>& found) const {
    if (!keys_[i].isEmpty())
        matchGrams(keys_[i], ordered_[size_t(i)], sorted_[size_t(i)], i, found);
}

void DuplicateIndex::matchGrams(QStringView key, const std::vector<Bigram>& ordered,
                                const std::vector<Bigram>& grams, qsizetype self,
                                const std::function<void(qsizetype index, DuplicateKind kind)>& found) const {
    std::vector<qsizetype> candidates;
    const auto add = [&](const QHash<Bigram, std::vector<qsizetype>>& index, Bigram gram,
                         auto&& worthComparing) {
        const auto it = index.constFind(gram);
        if (it == index.constEnd())
            return;
        for (qsizetype c : *it)
            if (c != self && worthComparing(c))
                candidates.push_back(c);
    };
    if (const auto it = exact_.constFind(key.toString()); it != exact_.constEnd())
        for (qsizetype c : *it)
            if (c != self)
                candidates.push_back(c);
    // Similar: the prefixes meet, and the bigram counts are close enough.
    const auto closeInSize = [&](qsizetype c) {
        const double small = double(std::min(grams.size(), sorted_[size_t(c)].size()));
        const double large = double(std::max(grams.size(), sorted_[size_t(c)].size()));
        return small >= SimilarBigramShare * large;
    };
    for (size_t p = 0; p < prefixLength(ordered.size()); ++p)
        add(prefix_, ordered[p], closeInSize);
    // An indexed key inside this one: its rarest bigram is here.
    const auto shorter = [&](qsizetype c) { return keys_[c].size() <= key.size(); };
    for (Bigram gram : ordered)
        add(rarest_, gram, shorter);
    // This one inside an indexed key: its rarest bigram is there. (An indexed key is found by the one
    // that holds it through the rarest bigrams above.)
    const auto longer = [&](qsizetype c) { return keys_[c].size() >= key.size(); };
    if (self < 0 && key.size() >= ContainedMinLength)
        add(everyBigram(), ordered.front(), longer);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (qsizetype index : candidates) {
        const DuplicateKind kind = Compare(key, grams, keys_[index], sorted_[index]);
        if (kind != DuplicateKind::None)
            found(index, kind);
    }
}

std::vector<RepeatMark> MarkRepeats(const DuplicateIndex& index) {
    std::vector<RepeatMark> marks(size_t(index.size()));
    for (qsizetype i = 0; i < index.size(); ++i) {
        index.matchIndexed(i, [&](qsizetype j, DuplicateKind kind) {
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
