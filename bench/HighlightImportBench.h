#pragma once

#include <QTextStream>

// Times the import of a Kindle "My Clippings.txt" of 100,000 entries into an empty card database
// through the highlight import command, as the user waits for it: reading the file, marking the
// duplicates for the preview (among the entries and against the stored cards) and storing the ticked
// cards, beside raw SQLite inserting the same rows in one transaction.
void RunKindleImportBenchmark(int runs, QTextStream& out);
