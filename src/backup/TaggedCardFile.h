#pragma once

#include "store/CardBatchInserter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

namespace quotarium {

// The tagged card file: UTF-8 with a byte order mark, one record per card,
// "<i><s>source</s><c>citation</c></i>" followed by CR LF, the texts written as stored.
//
// The six tags ("<i>", "</i>", "<s>", "</s>", "<c>", "</c>") inside a text would end or shift the
// pieces of its record, so inside a text each of them is written with a backslash after its "<"
// ("</c>" as "<\/c>"). That escaped form, with any number of backslashes, gets one backslash more, so
// that a text holding "<\/c>" itself comes back as it was; the reader takes one backslash away from
// each. Nothing else is escaped: a text without these sequences is written byte for byte as stored,
// and a file written before the escape existed reads as it always did unless a text in it held one of
// the escaped forms, which nothing wrote by itself. U+0000 is dropped from the texts written.

// The byte order mark that opens every tagged file.
QByteArrayView TaggedFileBom();
// Appends the record of one card, its CR LF included, to `out`.
void AppendTaggedRecord(QByteArray& out, QStringView citation, QStringView source);

// A text as it stands inside a record, and back.
QString EscapeTaggedText(QStringView text);
QString UnescapeTaggedText(QStringView text);

// The records of a tagged file, in file order. The bytes are UTF-8 (a leading byte order mark is
// skipped); NUL bytes are dropped; lines end at CR LF, a lone CR or a lone LF, and a final line end
// makes no empty last line.
//
// A text with a line break spans several lines, so a line that opens a record with "<i>" and holds no
// "</i>" goes on over the following lines, joined with the line breaks that separated them, up to the
// line that holds "</i>" (or the end of the file). A damaged record that never closes ends before a
// line that begins a record of its own with "<i><s>", which no text can put at the start of a line.
// Every other line is a record by itself.
QStringList TaggedFileRecords(QByteArrayView bytes);
// How many records TaggedFileRecords finds, without making their texts, for a file read a piece at a
// time, holding no more than a piece and a line.
class TaggedRecordCounter {
public:
    void add(QByteArrayView piece);
    // The count, once the last piece is added.
    qsizetype finish();

private:
    void walk(QByteArrayView text, bool atEnd);

    QByteArray pending_; // the bytes after the last LF so far
    bool started_ = false;
    bool open_ = false;
    qsizetype count_ = 0;
};

// The card a record brings: the source between "<s>" and "</s>" cut to 60 UTF-16 units, the quotation
// between "<c>" and "</c>" cut to 2048, both inside the text between "<i>" and "</i>" and both
// unescaped before the cut; a piece that is missing is empty.
ImportCard TaggedRecordCard(QStringView record);

// Reads a tagged file the user chose as the cards of its records, in file order. False, with the file
// name and the system's reason in `errorText`, when it cannot be read (what is not a regular file is
// refused).
bool ReadTaggedCardFile(const QString& path, QList<ImportCard>& cards, QString& errorText);

constexpr int TaggedSourceLimit = 60;
constexpr int TaggedCitationLimit = 2048;

} // namespace quotarium
