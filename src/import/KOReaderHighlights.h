#pragma once

#include "import/HighlightEntry.h"

#include <QByteArrayView>
#include <QString>

namespace quotarium {

// KOReader keeps what is highlighted in a book in the sidecar file "metadata.<ext>.lua" of the book's
// folder "<book>.sdr/": a Lua table literal, read here without running anything. Its "annotations"
// list holds each highlight's "text", "note", "chapter", "pageno" and "datetime", in reading order;
// files of older versions hold the highlights under "highlight" (page → list) instead, read only when
// there is no "annotations" list (as KOReader does) and put in reading order: by page, then by the
// place where each starts ("pos0"/"pos1"), then by "datetime". The source is
// "doc_props.title (doc_props.authors)", several authors joined with ", "; a file without a title takes
// `fallbackTitle` (the book's file name). A note on a highlight stays with it; a note without a
// highlighted text, and a bookmark that carries a note, is an entry of kind Note. The location of every
// KOReader entry is its page, "p. 22".
HighlightReadResult ReadKOReaderSidecar(QByteArrayView bytes, const QString& fallbackTitle);

// The JSON that KOReader's exporter writes: one book ({"title", "author", "entries": [{"text", "note",
// "chapter", "page"}]}) or several ({"documents": [book, …]}). A lone surrogate that the JSON escapes
// ("\ud800") is read as U+FFFD, as a card would keep it, with a warning.
HighlightReadResult ReadKOReaderJson(QByteArrayView bytes);

// The Markdown that KOReader's exporter writes: "# Title", "##### Author", "## Chapter", and each
// highlight under a "### Page N @ date" heading, its note after a line "---", the file closed by a line
// "_Generated at: …_". Emphasis that the exporter wraps a highlight in (**, *, **_ _**, _, ==, ~~, ++,
// <u>) and a link back into the book under it are taken off.
HighlightReadResult ReadKOReaderMarkdown(QByteArrayView bytes);

// Whether a file name is a KOReader sidecar: "metadata.<ext>.lua".
bool IsKOReaderSidecarName(QStringView fileName);

} // namespace quotarium
