#pragma once

#include "import/CardReader.h"
#include "import/HighlightEntry.h"
#include "import/ResizedHighlights.h"

#include <QByteArrayView>

namespace quotarium {

// A Kindle's "My Clippings.txt": entries, each ended by a line of ten or more "=", of
//
//     Title (Author)
//     - Your Highlight on page 12 | Location 180-182 | Added on Monday, 3 May 2021 10:32:11
//
//     the highlighted text, on one or more lines
//
// The source is the title line as the device wrote it. The metadata line begins with "- " (with "– ",
// an en dash, on Russian devices). The kind of an entry is read from it before the date, in the
// device's language (highlight, note, bookmark, clip; an unknown kind that has a text counts as a
// highlight); its location is the last number or number range before the date. Bookmarks, entries
// without text and the device's own notices ("<You have reached the clipping limit for this item>")
// are left out. A byte-order mark and CR LF line ends are accepted.
//
// The device appends to the file, so the common damage is an entry cut off and new ones after it. An
// entry also ends before a title line followed by a metadata line of a kind the reader knows (never at
// a mere "- " line in a text); it and a last entry without its closing line may have been cut: they are
// marked, with a warning naming the line. An entry without a metadata line is listed as a highlight
// without a source, with a warning. A file without a single entry to list gives an error.
//
// Of the highlights of one book whose locations meet and whose texts overlap, only the longest is kept;
// the others are marked superseded.
HighlightReadResult ReadKindleClippings(QByteArrayView bytes);

// "Kindle 하이라이트 가져오기": a "My Clippings.txt" picked in the open dialog.
extern const CardReader KindleClippingsReader;

} // namespace quotarium
