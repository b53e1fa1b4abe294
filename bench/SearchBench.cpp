#include "SearchBench.h"

#include "BenchTiming.h"
#include "QuietScreen.h"
#include "app/Screen.h"
#include "store/CardStore.h"
#include "store/SearchCommands.h"
#include "store/SourceCommands.h"
#include "store/SqliteDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <vector>

using namespace quotarium;

namespace {

// SQLite's own LIKE (ASCII case folding only) over both columns, on a connection without our functions.
qint64 rawScan(SqliteConnection& db, const QString& pattern) {
    SqliteStatement scan(db,
                         "SELECT idx FROM contents WHERE (citation LIKE ?1 OR source LIKE ?1) ORDER BY idx");
    scan.bindText(1, pattern);
    std::vector<qint64> keys;
    while (scan.step() == SqliteStatement::Step::Row)
        keys.push_back(scan.columnInt64(0));
    return qint64(keys.size());
}

} // namespace

void RunSearchBenchmarks(const QString& databaseFile, int runs, QTextStream& out) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quotarium.db"));
    if (!dir.isValid() || !QFile::copy(databaseFile, file)) {
        out << "search benchmark: cannot copy the database\n";
        return;
    }

    {
        CardStore store(file);
        if (store.OpenCardStore()) {
            out << "search benchmark: cannot open the store\n";
            return;
        }
        store.ClearFilters();
        QuietScreen screen;
        SearchCommands commands(store, screen);
        SqliteConnection plain;
        plain.open(file);

        for (const QString& word : {QStringLiteral("사랑"), QStringLiteral("love"), QStringLiteral("zebra"),
                                    QStringLiteral("없는말")}) {
            const QString pattern = SearchCommands::SearchPattern(word);
            qint64 rawCount = 0;
            qint64 ourCount = 0;
            // Interleaved, so that both see the same cache state.
            std::vector<double> raw;
            std::vector<double> ours;
            for (int i = 0; i < runs; ++i) {
                raw.push_back(medianMs(1, [&] { rawCount = rawScan(plain, pattern); }));
                ours.push_back(medianMs(1, [&] {
                    screen.search = word;
                    commands.search();
                    ourCount = store.displaySet().contents().count();
                }));
            }
            std::sort(raw.begin(), raw.end());
            std::sort(ours.begin(), ours.end());
            const double rawMs = raw[raw.size() / 2];
            const double ourMs = ours[ours.size() / 2];
            out << QStringLiteral(
                       "search \"%1\" : %2 ms (%3 cards); raw SQLite LIKE over both columns : %4 ms "
                       "(%5 cards); ratio %6\n")
                       .arg(word)
                       .arg(ourMs, 0, 'f', 1)
                       .arg(ourCount)
                       .arg(rawMs, 0, 'f', 1)
                       .arg(rawCount)
                       .arg(ourMs / rawMs, 0, 'f', 2);
        }
        commands.showAllCards();
    }

    {
        CardStore store(file);
        if (store.OpenCardStore()) {
            out << "rebuild benchmark: cannot open the store\n";
            return;
        }
        store.ClearFilters();
        QuietScreen screen;
        SourceCommands commands(store, screen);
        const double rebuild = medianMs(runs, [&] { commands.rebuildSourceList(); });
        out << QStringLiteral("rebuild the source list (%1 cards, %2 sources) : %3 ms%4\n")
                   .arg(store.workingSet().contents().count())
                   .arg(store.workingSet().sources().count())
                   .arg(rebuild, 0, 'f', 1)
                   .arg(screen.messages.isEmpty() ? QString() : QStringLiteral(" (with messages)"));
    }
}
