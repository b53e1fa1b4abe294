#pragma once

#include "import/HighlightEntry.h"

#include <QByteArrayView>
#include <QString>

namespace quotarium {

// KOReader keeps what is highlighted in a book in the sidecar file "metadata.<ext>.lua" of the book's
// folder "<book>.sdr/": a Lua table literal, read here without running anything. Its "annotations"
// list holds each highlight's "text", "note", "chapter", "pageno" and "datetime"; files of older
// versions hold the highlights under "highlight" (page → list) instead. The source is
// "doc_props.title (doc_props.authors)", several authors joined with ", "; a file without a title takes
// `fallbackTitle` (the book's file name). A note on a highlight stays with it; a note without a
// highlighted text, and a bookmark that carries a note, is an entry of kind Note.
HighlightReadResult ReadKOReaderSidecar(QByteArrayView bytes, const QString& fallbackTitle);

// The JSON that KOReader's exporter writes: one book ({"title", "author", "entries": [{"text", "note",
// "chapter", "page"}]}) or several ({"documents": [book, …]}).
HighlightReadResult ReadKOReaderJson(QByteArrayView bytes);

// The Markdown that KOReader's exporter writes: "# Title", "##### Author", "## Chapter", and each
// highlight under a "### Page N @ date" heading, its note after a line "---". Emphasis that the
// exporter wraps a highlight in (**, *, _, ==, ~~, <u>) is taken off.
HighlightReadResult ReadKOReaderMarkdown(QByteArrayView bytes);

// Whether a file name is a KOReader sidecar: "metadata.<ext>.lua".
bool IsKOReaderSidecarName(QStringView fileName);

} // namespace quotarium
