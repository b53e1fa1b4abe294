#pragma once

#include <QTextStream>

// Times the import of text files of 10,000 and 100,000 lines (reading, decoding and writing the cards
// of one source through the import command) beside raw SQLite inserting the same rows in one
// transaction, each into an empty card database.
void RunTextImportBenchmarks(int runs, QTextStream& out);

struct BenchContext;

// The same imports through the window's menu item, from the lines handed over by the dialog to the
// card list painted with the last new card, into an empty database; says whether the desktop's
// accessibility bridge was active.
void RunWindowImportBenchmarks(const BenchContext& ctx);
