#pragma once

#include "import/HighlightEntry.h"

#include <QList>

namespace quotarium {

// Marks as superseded, among the highlights of one source whose locations ("180-182", "12") meet, each
// whose text is inside another's or overlaps its start or end by half its length or more: a highlight
// re-sized on the device. The longest of such a group stays; of two as long, the later.
//
// The work grows with the length of the texts, not with the number of pairs: a pile of highlights at
// one location (a document without locations, a page read again and again) is looked through by the
// pieces of text a match would need, never by comparing every highlight with every other.
void MarkResizedHighlights(QList<HighlightEntry>& entries);

} // namespace quotarium
