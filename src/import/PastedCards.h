#pragma once

#include "import/CardReader.h"
#include "import/HighlightEntry.h"

#include <QStringView>

namespace quotarium {

// What a store app's copy adds after the passage, line by line.
enum class TrailerKind {
    None,
    Date,   // "2024.03.05", "2024-03-05 21:14", "2024년 3월 5일 (화)": dropped
    Page,   // "p. 123", "P.12-13", "123쪽", "123 페이지": dropped
    Source, // "출처: 책 제목", "- 책 제목", "— 『책 제목』, 저자": the source of the card
};

struct Trailer {
    TrailerKind kind = TrailerKind::None;
    QString source; // for a Source line, the source it names
};

// Whether a line (trimmed, composed) is one that store apps append to a copied passage, and what it
// names. Linear in the length of the line.
Trailer RecogniseTrailer(QStringView line);

// The cards of pasted text. The lines that end a card and look like a store app's trailer are taken
// off it: a source line becomes its source, a date or page line is dropped; what was taken off is in
// the card's note (lines joined with " / "), for the preview. A block (or line) that holds nothing but
// trailer lines belongs to the card before it. No source line: the source stays empty, for the one
// typed for all. Texts are composed (NFC) before anything is recognised, and cleaned (trimmed). Always
// succeeds; an empty text gives no cards.
QList<HighlightEntry> SplitPastedCards(QStringView text, PasteSplit split);

// "클립보드에서 여러 장 붙여넣기": the clipboard's text, cut as the user chooses in the preview; what was
// taken off a card is shown as such.
extern const CardReader PastedCardsReader;

} // namespace quotarium
