#pragma once

#include <QString>
#include <QTextStream>

// Times the exports over the given database, each beside the raw SQLite read of the same rows and with
// the growth of the resident memory during the export: the browser page of every card and of a search
// result (up to 100,000 cards), and the blog card HTML and the text list of one source.
void RunExportBenchmarks(const QString& databaseFile, int runs, QTextStream& out);
