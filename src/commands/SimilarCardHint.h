#pragma once

#include "app/util/DuplicateText.h"
#include "commands/Exchanges.h"
#include "store/SimilarCards.h"

#include <QString>
#include <memory>

namespace quotarium {

class CardStore;

// The card editor's hint under the quotation: the stored card that the quotation being typed repeats.
// The editor asks through the function this puts into its exchange record, after the user has paused;
// the answer comes from the search index and a bounded number of cards read by key, never a read of
// the whole table.
class SimilarCardHint {
public:
    // The hint begins with it; the card's number, the start of its quotation and how alike follow.
    static const QString Lead;
    // How alike two quotations are, as the hint and the import preview name it.
    static QString KindText(DuplicateKind kind);

    explicit SimilarCardHint(CardStore& store);
    ~SimilarCardHint();

    // Fills the exchange's check for the editor about to open; in modify mode the selected card, the
    // one being edited, does not count.
    void prepare(EditorExchange& exchange);
    // The same with the card that does not count named (-1: none).
    void attach(EditorExchange& exchange, qint64 editedIdx);

    // The hint for a quotation, empty when no stored card repeats it.
    QString hintFor(const QString& citation, qint64 editedIdx);

    SimilarCards& finder() { return *finder_; }

private:
    CardStore& store_;
    std::unique_ptr<SimilarCards> finder_;
};

} // namespace quotarium
