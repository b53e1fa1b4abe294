#pragma once

#include "app/util/DuplicateText.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace quotarium {

class SqliteConnection;

// A stored card that a quotation repeats (DuplicateText's kinds).
struct SimilarCard {
    qint64 idx = -1;
    DuplicateKind kind = DuplicateKind::None;
    QString citation;
};

struct SimilarCardSearch {
    // Strongest first, then by idx.
    std::vector<SimilarCard> matches;
    // Every card that could repeat the quotation was compared: no limit was reached and the index
    // answered every look-up.
    bool complete = true;
    // Work done, for the benchmark: keys the index gave, and cards read and compared.
    qint64 keysRead = 0;
    int lookUps = 0;
    int compared = 0;
};

// Finds the stored cards that repeat one quotation (exact, contained, similar) without reading the
// card table: the search index names the cards that hold a few of the quotation's rarest characters,
// and only the cards named most often are read and compared.
//
// Which characters make that sound: a similar card misses at most a fifth of the quotation's bigrams
// (Jaccard share 0.8), and each character it misses takes at least one bigram with it, two at most
// per bigram; so of any 2 * (bigrams missed at most) + 1 of the quotation's characters, one is in the
// card. A card that holds the quotation holds all of its characters; a card held in it is at least
// ContainedMinLength long, so one character of every such stretch is looked up too. Which characters
// are rare comes from a small sample of the cards, read by key when the finder is first used.
class SimilarCards {
public:
    // The keys of the cards whose quotation or source holds a text (a LIKE pattern "%text%"), or
    // nothing when the index cannot answer.
    using KeysContaining = std::function<std::optional<std::vector<qint64>>(const QString& likePattern)>;

    struct Limits {
        // Keys the look-ups may give in all; look-ups stop once they have given more, and none is made
        // that the sample says would go past it.
        qint64 maxKeysRead = 60000;
        // Cards read and compared, those named by most look-ups first.
        int maxCompared = 200;
    };
    // Cards read for the sample of character frequencies.
    static constexpr int SampleCards = 256;

    SimilarCards(SqliteConnection& connection, KeysContaining keysContaining);

    void setLimits(const Limits& limits) { limits_ = limits; }
    // The collection may have changed much: the next search reads a new sample.
    void forgetSample() { sampled_ = false; }

    // The stored cards that `citation` repeats; the card `exceptIdx` (the one being edited) does not
    // count.
    SimilarCardSearch find(const QString& citation, qint64 exceptIdx = -1);

private:
    void readSample();
    // The estimated number of cards that hold a character, from the sample.
    double estimatedCards(char32_t c) const;

    SqliteConnection& db_;
    KeysContaining keysContaining_;
    Limits limits_;
    bool sampled_ = false;
    QHash<char32_t, int> sampleCounts_;
    int sampleSize_ = 0;
    qint64 cardEstimate_ = 0;
};

} // namespace quotarium
