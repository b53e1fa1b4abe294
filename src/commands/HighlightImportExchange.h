#pragma once

#include "store/Card.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace quotarium {

// One row of the highlight preview: a card to be, as the user may change it.
struct HighlightImportRow {
    Card card;       // its source editable, for one row or for all
    QString mark;    // why the row is not ticked at first (a duplicate, a shorter version, a note); or empty
    QString details; // the place in the book, the reader's note, what was taken off a pasted card
    bool checked = true;
};

// The values passed between a highlight import and its preview dialog.
struct HighlightImportExchange {
    QString caption;
    QList<HighlightImportRow> rows;
    // Pasted text: the dialog offers cutting at blank lines or at every line, and `resplit` gives the
    // rows for a choice (true: every line), or nothing when the user stopped their marking or it failed
    // (the rows shown stay).
    bool offersSplit = false;
    bool everyLine = false;
    std::function<std::optional<QList<HighlightImportRow>>(bool everyLine)> resplit;
    // Set by the dialog: true when the user chose to import the ticked rows.
    bool confirmed = false;
};

} // namespace quotarium
