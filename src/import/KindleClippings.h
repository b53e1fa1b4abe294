#pragma once

#include "import/HighlightEntry.h"

#include <QByteArrayView>

namespace quotarium {

// A Kindle's "My Clippings.txt": entries, each ended by a line of ten or more "=", of
//
//     Title (Author)
//     - Your Highlight on page 12 | Location 180-182 | Added on Monday, 3 May 2021 10:32:11
//
//     the highlighted text, on one or more lines
//
// The source is the title line as the device wrote it. The kind of an entry is read from its
// metadata line before the date, in the device's language (highlight, note, bookmark, clip; an unknown kind
// that has a text counts as a highlight); its location is the last number or number range before the
// date. Bookmarks, entries without text and the device's own notices ("<You have reached the clipping
// limit for this item>") are left out. A byte-order mark and CR LF line ends are accepted.
//
// Of the highlights of one book whose locations meet and whose texts overlap, only the longest is kept;
// the others are marked superseded. A file without a single entry gives an error.
HighlightReadResult ReadKindleClippings(QByteArrayView bytes);

// Marks as superseded, among the highlights of one source whose locations ("180-182", "12") meet, each
// whose text is inside another's or overlaps its start or end by half its length or more: a highlight
// re-sized on the device. The longest of such a group stays; of two as long, the later.
void MarkResizedHighlights(QList<HighlightEntry>& entries);

} // namespace quotarium
