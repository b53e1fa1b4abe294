#pragma once

#include "store/Card.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <functional>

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

// Splits a tagged file read a piece at a time into the records TaggedFileRecords finds, handing each
// to `take` as its bytes (without NUL bytes and without the line end) as soon as it is complete. NUL
// bytes are dropped as each piece comes; what it holds is the line the last piece ends in and the
// record still open. A record whose bytes are not kept is handed on as whatever of it is left (a
// counter needs none of it).
class TaggedRecordSplitter {
public:
    using Take = std::function<void(QByteArrayView record)>;
    explicit TaggedRecordSplitter(Take take, bool keepRecords = true);

    void add(QByteArrayView piece);
    // Hands on the last line and the record still open.
    void finish();

private:
    void walk(qsizetype size, bool atEnd);

    Take take_;
    bool keepRecords_;
    bool started_ = false;     // past the byte order mark, if any
    QByteArray bytes_;         // what is not yet handed on or let go
    qsizetype scan_ = 0;       // the start of the first line not yet walked
    qsizetype openBegin_ = -1; // the record that goes on over the following lines
    qsizetype openEnd_ = 0;    // the end of its last line walked
};

// How many records TaggedFileRecords finds, without making their texts, for a file read a piece at a
// time, holding no more than a piece and a line.
class TaggedRecordCounter {
public:
    TaggedRecordCounter();
    void add(QByteArrayView piece) { splitter_.add(piece); }
    // The count, once the last piece is added.
    qsizetype finish();

private:
    qsizetype count_ = 0;
    TaggedRecordSplitter splitter_;
};

// The card a record brings: the source between "<s>" and "</s>" and the quotation between "<c>" and
// "</c>", both inside the text between "<i>" and "</i>" and both unescaped, whatever their length; a
// piece that is missing is empty.
Card TaggedRecordCard(QStringView record);

// Reads a tagged file the user chose as the cards of its records, in file order, every record one
// card (a damaged one an empty card, as the first version's reader took it). False, with the file
// name and the system's reason in `errorText`, when it cannot be read (what is not a regular file is
// refused). The file is read a piece at a time.
bool ReadTaggedCardFile(const QString& path, QList<Card>& cards, QString& errorText);

// A backup as a restore takes it: the cards of its whole records, and how many other records it held.
// A record is whole when it holds every piece of a card, "<i>", "</i>" and, between them, "<s>", "</s>",
// "<c>" and "</c>", as every record a backup writes does; a line of another file, a record cut short
// and a line outside a record are not. Lines of nothing but spaces and tabs count as neither.
struct TaggedBackup {
    QList<Card> cards;
    qsizetype skipped = 0;
};
// Reads a backup a piece at a time, holding its cards, not the file: a file of NUL bytes of any size
// gives no card and is never held in memory. False, as ReadTaggedCardFile, when it cannot be read.
bool ReadTaggedBackup(const QString& path, TaggedBackup& backup, QString& errorText);

} // namespace quotarium
