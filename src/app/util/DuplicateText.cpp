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

double Jaccard(const std::vector<Bigram>& a, const std::vector<Bigram>& b) {
    if (a.empty() || b.empty())
        return 0;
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
    return double(common) / double(a.size() + b.size() - common);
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
    if (IsContained(a, b))
        return DuplicateKind::Contained;
    // The share can reach the threshold only when the sizes are close.
    const double small = double(std::min(aGrams.size(), bGrams.size()));
    const double large = double(std::max(aGrams.size(), bGrams.size()));
    if (small < SimilarBigramShare * large)
        return DuplicateKind::None;
    return Jaccard(aGrams, bGrams) >= SimilarBigramShare ? DuplicateKind::Similar : DuplicateKind::None;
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
    for (qsizetype i = 0; i < keys_.size(); ++i) {
        if (keys_[i].isEmpty())
            continue;
        exact_[keys_[i]].push_back(i);
        const std::vector<Bigram> ordered = orderedBigrams(keys_[i]);
        for (size_t p = 0; p < prefixLength(ordered.size()); ++p)
            prefix_[ordered[p]].push_back(i);
        if (keys_[i].size() >= ContainedMinLength)
            rarest_[ordered.front()].push_back(i);
        for (Bigram gram : ordered)
            all_[gram].push_back(i);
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

void DuplicateIndex::match(QStringView key,
                           const std::function<void(qsizetype index, DuplicateKind kind)>& found) const {
    if (key.isEmpty() || keys_.isEmpty())
        return;
    const std::vector<Bigram> ordered = orderedBigrams(key);
    std::vector<Bigram> grams = ordered;
    std::sort(grams.begin(), grams.end());
    std::vector<qsizetype> candidates;
    const auto add = [&candidates](const QHash<Bigram, std::vector<qsizetype>>& index, Bigram gram) {
        const auto it = index.constFind(gram);
        if (it != index.constEnd())
            candidates.insert(candidates.end(), it->begin(), it->end());
    };
    if (const auto it = exact_.constFind(key.toString()); it != exact_.constEnd())
        candidates.insert(candidates.end(), it->begin(), it->end());
    // Similar: the prefixes meet.
    for (size_t p = 0; p < prefixLength(ordered.size()); ++p)
        add(prefix_, ordered[p]);
    // An indexed key inside this one: its rarest bigram is here.
    for (Bigram gram : ordered)
        add(rarest_, gram);
    // This one inside an indexed key: its rarest bigram is there.
    if (key.size() >= ContainedMinLength)
        add(all_, ordered.front());
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (qsizetype index : candidates) {
        const DuplicateKind kind = Compare(key, grams, keys_[index], sorted_[index]);
        if (kind != DuplicateKind::None)
            found(index, kind);
    }
}

std::vector<RepeatMark> MarkRepeats(const QStringList& texts) {
    QStringList keys;
    keys.reserve(texts.size());
    for (const QString& text : texts)
        keys << DuplicateKey(text);
    const DuplicateIndex index(keys);
    std::vector<RepeatMark> marks(texts.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        index.match(keys[i], [&](qsizetype j, DuplicateKind kind) {
            if (j == i)
                return;
            // The shorter of a contained pair repeats the longer; of others, the later the earlier.
            qsizetype repeat = std::max(i, j);
            if (kind == DuplicateKind::Contained && keys[i].size() != keys[j].size())
                repeat = keys[i].size() < keys[j].size() ? i : j;
            const qsizetype original = repeat == i ? j : i;
            RepeatMark& mark = marks[repeat];
            if (kind > mark.kind || (kind == mark.kind && original < mark.of))
                mark = {original, kind};
        });
    }
    return marks;
}

} // namespace quotarium
