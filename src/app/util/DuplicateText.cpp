/*
 * Reduces a text to a key of letters, digits and combining marks, a key to its sorted distinct
 * bigrams, and grades two keys from those. CompareDuplicateKeys builds both bigram sets for one
 * pair; a caller that keeps such sets counts the shared ones itself and enters at
 * CompareCountedKeys. The tests there run from the strongest kind down, so the first that holds is
 * the answer.
 */
#include "app/util/DuplicateText.h"

#include <algorithm>

namespace quotarium {

QString DuplicateKey(QStringView text) {
    const QString folded = text.toString().normalized(QString::NormalizationForm_C).toCaseFolded();
    QString key;
    key.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        // A surrogate pair is judged as one character: neither half alone counts as a letter, so
        // the character would be lost.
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

void DuplicateBigrams(QStringView key, std::vector<quint32>& grams) {
    grams.clear();
    // The lone unit goes in the upper half, so that a key that is not empty has at least one
    // bigram.
    if (key.size() == 1)
        grams.push_back(quint32(key[0].unicode()) << 16);
    for (qsizetype i = 0; i + 1 < key.size(); ++i)
        grams.push_back((quint32(key[i].unicode()) << 16) | key[i + 1].unicode());
    // std::set_intersection below needs this order: "abab" gives ab, ba, ab and ends as two
    // bigrams.
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
}

bool MayRepeat(qsizetype aLength, qsizetype bLength, bool sameSource) {
    return aLength > 0 && bLength > 0 && (sameSource || std::min(aLength, bLength) >= ShortTextLength);
}

namespace {

bool IsContained(QStringView a, QStringView b, bool sameSource) {
    const QStringView shorter = a.size() <= b.size() ? a : b;
    const QStringView longer = a.size() <= b.size() ? b : a;
    // Across sources, 20 characters count inside 60 (20 * 3 >= 60) but not inside 61; within one
    // source the longer text's length does not matter.
    const bool longEnough =
        sameSource ? shorter.size() >= ContainedMinLength
                   : shorter.size() >= ShortTextLength && shorter.size() * ContainedMaxTimes >= longer.size();
    return longEnough && longer.contains(shorter);
}

} // namespace

DuplicateKind CompareCountedKeys(QStringView a, size_t aGrams, QStringView b, size_t bGrams, size_t common,
                                 bool sameSource) {
    if (!MayRepeat(a.size(), b.size(), sameSource))
        return DuplicateKind::None;
    if (a == b)
        return DuplicateKind::Exact;
    // The common bigrams tell when neither can hold the other: the shorter one's bigrams are then not
    // all in the longer one, and looking for one text in the other is spared.
    const size_t shorterGrams = a.size() <= b.size() ? aGrams : bGrams;
    if (common == shorterGrams && IsContained(a, b, sameSource))
        return DuplicateKind::Contained;
    // Shared over united: 10 and 10 bigrams with 9 shared give 9 / 11 = 0.82, Similar; with 8
    // shared, 8 / 12 = 0.67, None. MayRepeat has turned empty keys away, so the divisor is not
    // zero.
    const double share = double(common) / double(aGrams + bGrams - common);
    return share >= SimilarBigramShare ? DuplicateKind::Similar : DuplicateKind::None;
}

DuplicateKind CompareDuplicateKeys(QStringView a, QStringView b, bool sameSource) {
    std::vector<quint32> aGrams;
    std::vector<quint32> bGrams;
    DuplicateBigrams(a, aGrams);
    DuplicateBigrams(b, bGrams);
    std::vector<quint32> common;
    std::set_intersection(aGrams.begin(), aGrams.end(), bGrams.begin(), bGrams.end(),
                          std::back_inserter(common));
    return CompareCountedKeys(a, aGrams.size(), b, bGrams.size(), common.size(), sameSource);
}

} // namespace quotarium
