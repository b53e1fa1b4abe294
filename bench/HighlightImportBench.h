#pragma once

#include <QTextStream>

struct BenchContext;

// Times the import of a Kindle "My Clippings.txt" of 100,000 entries into an empty card database
// through the highlight import command, as the user waits for it: reading the file, marking the
// duplicates for the preview (among the entries and against the stored cards) and storing the ticked
// cards, beside raw SQLite inserting the same rows in one transaction. Then the memory that reading
// such a file, and a highlight CSV of as many rows, holds at its peak against the file's size; and the
// work that once grew as the square of its input: 20,000 highlights at one location to mark, a pasted
// date line followed by 200,000 spaces.
void RunKindleImportBenchmark(int runs, QTextStream& out);

// Times the card editor's hint of a similar card at the size of the context (--cards), on a database of
// its own in the context's folder whose quotations vary as real ones do (the context's database repeats
// a few words): the search index is built first, then typed quotations (a card again with other
// spacing, a card with a word changed, a text no card holds) are each decided as the editor asks,
// beside reading every quotation once, the scan that the hint avoids.
void RunSimilarCardHintBenchmark(const BenchContext& ctx);

// Times the duplicate marks of a highlight preview on text of little variety (every character pair
// common to thousands of texts): highlights three tenths as many as the context's size (--cards)
// against as many stored cards of their own database, some of them stored again or with a word changed,
// marked as the command marks them (off the window's thread), beside reading every quotation once.
void RunLowVarietyMarkingBenchmark(const BenchContext& ctx);
