#pragma once

#include <QTextStream>

// Times the import of text files of 10,000 and 100,000 lines (reading, decoding and writing the cards
// of one source through the import command) beside raw SQLite inserting the same rows in one
// transaction, each into an empty card database.
void RunTextImportBenchmarks(int runs, QTextStream& out);
