#include "store/SimilarCards.h"

#include "store/SqliteDb.h"
#include "store/Statements.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace quotarium {

namespace {

// Characters looked up in every stretch of the quotation as long as the shortest card held in it.
constexpr int StretchLookUps = 2;

struct CodePoint {
    char32_t value;
    qsizetype units; // 1, or 2 for a surrogate pair
};

std::vector<CodePoint> CodePoints(QStringView text) {
    std::vector<CodePoint> points;
    points.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.push_back({QChar::surrogateToUcs4(text[i], text[i + 1]), 2});
            ++i;
        } else {
            points.push_back({text[i].unicode(), 1});
        }
    }
    return points;
}

// The distinct bigrams of a key, counted as CompareDuplicateKeys counts them (a one-unit key has one).
qsizetype BigramCount(QStringView key) {
    if (key.size() == 1)
        return 1;
    QSet<quint32> grams;
    for (qsizetype i = 0; i + 1 < key.size(); ++i)
        grams.insert((quint32(key[i].unicode()) << 16) | key[i + 1].unicode());
    return grams.size();
}

QString TextOf(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

} // namespace

SimilarCards::SimilarCards(SqliteConnection& connection, KeysContaining keysContaining)
    : db_(connection)
    , keysContaining_(std::move(keysContaining)) {
}

void SimilarCards::readSample() {
    sampled_ = true;
    sampleCounts_.clear();
    sampleSize_ = 0;
    cardEstimate_ = 0;
    SqliteStatement bounds(db_, "SELECT min(idx), max(idx) FROM contents");
    if (bounds.step() != SqliteStatement::Step::Row || bounds.columnIsNull(0))
        return;
    const qint64 low = bounds.columnInt64(0);
    const qint64 high = bounds.columnInt64(1);
    cardEstimate_ = high - low + 1;
    // Cards spread evenly over the keys, each found by a seek on the key.
    SqliteStatement seek(db_, sql::SelectCardsFrom());
    qint64 last = low - 1;
    for (int i = 0; i < SampleCards; ++i) {
        const qint64 at = low + qint64(double(high - low) * i / SampleCards);
        if (at <= last)
            continue;
        seek.reset();
        seek.bindInt64(1, at);
        seek.bindInt64(2, 1);
        if (seek.step() != SqliteStatement::Step::Row)
            break;
        last = seek.columnInt64(0);
        QSet<char32_t> seen;
        for (const CodePoint& point : CodePoints(DuplicateKey(ReadCard(seek).citation)))
            seen.insert(point.value);
        for (char32_t c : std::as_const(seen))
            ++sampleCounts_[c];
        ++sampleSize_;
    }
}

double SimilarCards::estimatedCards(char32_t c) const {
    return double(sampleCounts_.value(c) + 1) / double(sampleSize_ + 1) * double(cardEstimate_);
}

SimilarCardSearch SimilarCards::find(const QString& citation, qint64 exceptIdx) {
    SimilarCardSearch result;
    const QString key = DuplicateKey(citation);
    if (key.isEmpty())
        return result;
    if (!sampled_)
        readSample();

    const std::vector<CodePoint> points = CodePoints(key);
    std::vector<char32_t> rarest;
    for (const CodePoint& point : points)
        rarest.push_back(point.value);
    std::sort(rarest.begin(), rarest.end());
    rarest.erase(std::unique(rarest.begin(), rarest.end()), rarest.end());
    std::stable_sort(rarest.begin(), rarest.end(), [this](char32_t a, char32_t b) {
        return sampleCounts_.value(a) < sampleCounts_.value(b);
    });

    // The characters to look up: enough of the rarest that a similar card holds one of them ...
    const qsizetype bigrams = BigramCount(key);
    const qsizetype missedAtMost =
        bigrams - qsizetype(std::ceil(SimilarBigramShare * double(bigrams) - 1e-9));
    const size_t needed = std::min(rarest.size(), size_t(2 * missedAtMost + 1));
    QSet<char32_t> chosen;
    for (size_t i = 0; i < needed; ++i)
        chosen.insert(rarest[i]);
    // ... and two in every stretch long enough to be a card held in the quotation (one would do to
    // find such a card; the second lets a card that shares one character of the stretch by chance be
    // passed over unread, below).
    const auto rank = [&rarest](char32_t c) {
        return std::find(rarest.begin(), rarest.end(), c) - rarest.begin();
    };
    for (size_t start = 0; start < points.size(); ++start) {
        qsizetype units = 0;
        size_t end = start;
        for (; end < points.size() && units < ContainedMinLength; ++end)
            units += points[end].units;
        if (units < ContainedMinLength)
            break;
        for (int round = 0; round < StretchLookUps; ++round) {
            QSet<char32_t> inStretch;
            std::optional<char32_t> best;
            for (size_t p = start; p < end; ++p) {
                const char32_t c = points[p].value;
                if (chosen.contains(c))
                    inStretch.insert(c);
                else if (!best || rank(c) < rank(*best))
                    best = c;
            }
            if (inStretch.size() < StretchLookUps && best)
                chosen.insert(*best);
        }
    }

    // The look-ups, rarest first, each card scored by the rarity of the characters it holds and
    // marked with which of them it holds (one bit per look-up).
    struct Hit {
        qint64 key;
        int bit;
    };
    std::vector<Hit> hits;
    std::vector<double> weights;
    QHash<char32_t, int> bitOf;
    quint64 looked = 0;
    for (char32_t c : rarest) {
        if (!chosen.contains(c))
            continue;
        if (bitOf.size() == 64 || double(result.keysRead) + estimatedCards(c) > double(limits_.maxKeysRead)) {
            result.complete = false;
            break;
        }
        const std::optional<std::vector<qint64>> keys =
            keysContaining_(QStringLiteral("%") + TextOf(c) + QStringLiteral("%"));
        ++result.lookUps;
        if (!keys) {
            result.complete = false;
            continue;
        }
        const int bit = int(bitOf.size());
        bitOf.insert(c, bit);
        looked |= quint64(1) << bit;
        result.keysRead += qint64(keys->size());
        weights.push_back(std::log(2.0 + double(cardEstimate_) / double(std::max<size_t>(keys->size(), 1))));
        for (qint64 k : *keys)
            if (k != exceptIdx)
                hits.push_back({k, bit});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });

    // A card that lacks a looked-up character lacks every bigram of the quotation that holds it, and
    // holds no stretch of the quotation across it: too many such bigrams and no long enough stretch
    // left, and it can be neither similar nor held in the quotation; lacking any, it cannot hold it.
    const auto bitsOf = [&bitOf](char32_t c) {
        const auto it = bitOf.constFind(c);
        return it == bitOf.constEnd() ? quint64(0) : quint64(1) << *it;
    };
    std::vector<quint64> bigramBits; // per distinct bigram: the characters whose lack rules it out
    {
        std::vector<qsizetype> pointOfUnit;
        for (size_t p = 0; p < points.size(); ++p)
            for (qsizetype u = 0; u < points[p].units; ++u)
                pointOfUnit.push_back(qsizetype(p));
        const auto unitBits = [&](qsizetype u) {
            const CodePoint& point = points[size_t(pointOfUnit[size_t(u)])];
            return point.units == 1 ? bitsOf(point.value) : quint64(0);
        };
        QHash<quint32, quint64> byBigram;
        if (key.size() == 1)
            byBigram.insert(0, unitBits(0));
        for (qsizetype u = 0; u + 1 < key.size(); ++u) {
            quint64 bits = unitBits(u) | unitBits(u + 1);
            if (pointOfUnit[size_t(u)] == pointOfUnit[size_t(u + 1)]) // a surrogate pair
                bits |= bitsOf(points[size_t(pointOfUnit[size_t(u)])].value);
            byBigram.insert((quint32(key[u].unicode()) << 16) | key[u + 1].unicode(), bits);
        }
        for (quint64 bits : std::as_const(byBigram))
            bigramBits.push_back(bits);
    }
    QHash<quint64, bool> worthByLack;
    const auto worthComparing = [&](quint64 lacking) {
        if (lacking == 0)
            return true;
        if (const auto it = worthByLack.constFind(lacking); it != worthByLack.constEnd())
            return *it;
        qsizetype ruledOut = 0;
        for (quint64 bits : bigramBits)
            if (bits & lacking)
                ++ruledOut;
        bool worth = ruledOut <= missedAtMost;
        qsizetype stretch = 0;
        for (size_t p = 0; p < points.size() && !worth; ++p) {
            stretch = bitsOf(points[p].value) & lacking ? 0 : stretch + points[p].units;
            worth = stretch >= ContainedMinLength;
        }
        worthByLack.insert(lacking, worth);
        return worth;
    };

    std::vector<std::pair<double, qint64>> ranked;
    for (size_t h = 0; h < hits.size();) {
        const qint64 k = hits[h].key;
        double score = 0;
        quint64 held = 0;
        for (; h < hits.size() && hits[h].key == k; ++h) {
            score += weights[size_t(hits[h].bit)];
            held |= quint64(1) << hits[h].bit;
        }
        if (worthComparing(looked & ~held))
            ranked.emplace_back(-score, k);
    }
    if (ranked.size() > size_t(limits_.maxCompared)) {
        result.complete = false;
        std::partial_sort(ranked.begin(), ranked.begin() + limits_.maxCompared, ranked.end());
        ranked.resize(size_t(limits_.maxCompared));
    } else {
        std::sort(ranked.begin(), ranked.end());
    }

    SqliteStatement read(db_, sql::SelectCard());
    for (const auto& [score, k] : ranked) {
        read.reset();
        read.bindInt64(1, k);
        if (read.step() != SqliteStatement::Step::Row)
            continue;
        ++result.compared;
        const QString text = ReadCard(read).citation;
        const DuplicateKind kind = CompareDuplicateKeys(key, DuplicateKey(text));
        if (kind != DuplicateKind::None)
            result.matches.push_back({k, kind, text});
    }
    std::sort(result.matches.begin(), result.matches.end(), [](const SimilarCard& a, const SimilarCard& b) {
        return a.kind != b.kind ? a.kind > b.kind : a.idx < b.idx;
    });
    return result;
}

} // namespace quotarium
