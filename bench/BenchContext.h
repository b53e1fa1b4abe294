#pragma once

#include <QString>
#include <QTextStream>

// What every benchmark file gets: the portable folder with its card database, the size, the number of
// runs, and the report. Each figure is a median; beside it stands the raw SQLite work of the same kind
// measured in the same run, and the ratio of the two.
struct BenchContext {
    QString folder; // a portable program folder: quotarium.ini, data/quotarium.db, images/
    QString file;   // data/quotarium.db: `cards` cards, 1,000 distinct sources, no key index yet
    int cards = 0;
    int runs = 1;
    QTextStream* out = nullptr;

    // One row of the report: what the user waits for, and the raw SQLite work of the same kind.
    void row(const QString& what, double ms, const QString& raw = QString(), double rawMs = 0) const;
    void value(const QString& what, const QString& figure) const;
    void note(const QString& text) const;
};
