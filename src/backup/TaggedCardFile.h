#pragma once

#include "store/CardBatchInserter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

namespace quotarium {

// The tagged card file: UTF-8 with a byte order mark, one record per card,
// "<i><s>source</s><c>citation</c></i>" followed by CR LF, the texts written as stored.

// The byte order mark that opens every tagged file.
QByteArrayView TaggedFileBom();
// Appends the record of one card, its CR LF included, to `out`.
void AppendTaggedRecord(QByteArray& out, QStringView citation, QStringView source);

// The records of a tagged file, in file order. The bytes are UTF-8 (a leading byte order mark is
// skipped); a NUL byte ends the text; lines end at CR LF, a lone CR or a lone LF, and a final line end
// makes no empty last line.
//
// A text with a line break spans several lines, so a line that opens a record with "<i>" and holds no
// "</i>" goes on over the following lines, joined with the line breaks that separated them, up to the
// line that holds "</i>" (or the end of the file). Every other line is a record by itself.
QStringList TaggedFileRecords(QByteArrayView bytes);

// The card a record brings: the source between "<s>" and "</s>" cut to 60 UTF-16 units, the quotation
// between "<c>" and "</c>" cut to 2048, both inside the text between "<i>" and "</i>"; a piece that
// is missing is empty.
ImportCard TaggedRecordCard(QStringView record);

constexpr int TaggedSourceLimit = 60;
constexpr int TaggedCitationLimit = 2048;

} // namespace quotarium
