#pragma once

#include "store/Card.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quotarium {

// One passage that an e-reader's file, a highlight service's export or pasted text gives.
struct HighlightEntry {
    enum class Kind { Highlight, Note };

    // The card to be: its quotation the highlighted text (for a note that stands alone, the note), its
    // source "Title (Author)", the title alone, or empty when the file names no book.
    Card card;
    QString note;     // the reader's note on this highlight, if the file ties one to it
    QString location; // where the file says it stands (a location range, a page), for the preview
    Kind kind = Kind::Highlight;
    // A shorter copy of another highlight of the same book (one re-sized on the device, which appends a
    // new entry and keeps the old one): listed, but not imported unless the user ticks it.
    bool superseded = false;
    // The entry may have been cut off: the file ended inside it, or it lost its closing line. Listed,
    // marked, and not imported unless the user ticks it.
    bool maybeCut = false;
};

// What a reader makes of a file or a text: the entries in their order, or, when it holds none, why.
struct HighlightReadResult {
    bool ok = false;
    QList<HighlightEntry> entries;
    QString errorText;
    // What the reader found damaged but read past (a record that never closed, at which line), shown to
    // the user before the preview.
    QStringList warnings;

    static HighlightReadResult failure(const QString& text) {
        HighlightReadResult result;
        result.errorText = text;
        return result;
    }
};

// The bytes of a UTF-8 file as text: a leading byte-order mark is skipped, a damaged byte becomes a
// replacement character.
QString DecodeUtf8File(QByteArrayView bytes);

// A text as a card keeps it: composed (NFC: files from macOS hold decomposed Hangul, which a search
// typed on the keyboard would not find), without U+0000, its line breaks "\n" (as the card editor keeps
// them), trimmed of U+0000 to U+0020 at both ends.
QString CleanImportedText(QStringView text);
// The same, in place where it can: no copy of a text already clean.
QString CleanImportedText(QString text);

// "Title (Author)", or the title alone when there is no author; the parts cleaned as above.
QString TitleAndAuthor(QStringView title, QStringView author);

} // namespace quotarium
