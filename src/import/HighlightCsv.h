#pragma once

#include "import/HighlightEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace quotarium {

// The records of a CSV text (RFC 4180): fields separated by commas, records by CR LF, LF or CR; a
// field in double quotes may hold commas, line breaks and doubled quotes. A quote inside a field that
// does not begin with one is an ordinary character. False, with the line in `errorText`, when a quoted
// field is never closed.
bool ParseCsv(QStringView text, QList<QStringList>& records, QString& errorText);

// The highlight CSV that highlight services export, with the header
// "Highlight, Book Title, Book Author, Amazon Book ID, Note, Color, Tags, Location Type, Location,
// Highlighted at, Document tags": the columns are found by their names (in any order, any case), and
// only "Highlight" is required. Each row gives its highlight with the source "Book Title (Book
// Author)"; a row with only a note gives a note.
HighlightReadResult ReadHighlightCsv(QByteArrayView bytes);

} // namespace quotarium
