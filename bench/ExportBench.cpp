/*
 * Runs the export commands over the given database, with a temporary folder for the program's
 * paths, and measures both time and memory growth. Exporter holds the store, the settings and the
 * command objects together, while a second plain connection reads the same rows for comparison.
 * The memory figures come from the Linux /proc files. The browser pages come first, over the full
 * list and then a filtered one, and the filter is removed again before the exports of one source.
 */
#include "ExportBench.h"

#include "BenchTiming.h"
#include "QuietScreen.h"
#include "app/ProgramPaths.h"
#include "app/SettingsRecord.h"
#include "commands/CardCommands.h"
#include "commands/ExportCommands.h"
#include "commands/Screen.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <string>

using namespace quotarium;

namespace {

// The field must include its colon and stand at the start of a line. For "VmRSS:   51200 kB",
// stoll skips the blanks, stops at the unit and gives 51200; a field that is not found gives 0.
qint64 procStatusKiB(const char* field) {
    // QFile sees a size of 0 for the files of /proc; a plain stream reads them.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::strlen(field)));
    return 0;
}

// The peak resident memory while body runs, above what was resident before, in megabytes.
double peakGrowthMegabytes(const std::function<void()>& body) {
    // Writing 5 resets the peak to the present resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
    // Read after the peak was reset and before body runs. With 51200 KiB here and a peak of 71680
    // KiB, the growth is 20 MB.
    const qint64 before = procStatusKiB("VmRSS:");
    body();
    return double(procStatusKiB("VmHWM:") - before) / 1024.0;
}

// Reads the rows of a statement as an export must: every column as text.
qint64 rawRead(SqliteStatement& statement) {
    // Columns 1 and 2 are the citation and the source, so a statement passed in must select idx
    // first. The reset at the end lets the next run step or bind it again; SQLite refuses to bind
    // a statement that is still being stepped.
    qint64 rows = 0;
    while (statement.step() == SqliteStatement::Step::Row) {
        statement.columnText(1);
        statement.columnText(2);
        ++rows;
    }
    statement.reset();
    return rows;
}

// The order of the members matters. They are constructed from top to bottom, and the paths need
// the folder while the command objects take the store, screen and settings declared above them.
// Destruction runs the other way, so the folder goes last.
struct Exporter {
    QTemporaryDir folder;
    ProgramPaths paths;
    SettingsRecord settings;
    QuietScreen screen;
    CardStore store;
    CardCommands cards;
    ExportCommands exports;

    explicit Exporter(const QString& databaseFile)
        : paths(makePaths())
        , store(databaseFile)
        , cards(store, screen, settings)
        , exports(store, screen, cards, settings, paths, QStringLiteral("<p>꼬리말</p>\r\n")) {
        screen.handleEvents = false;
        settings.setBrowserFontName(QStringLiteral("굴림체"));
        settings.setBrowserFontSize(3);
        settings.setAppendFooter(true);
        settings.setAfterTistoryHtmlSave(1);
    }
    // Called while the members are still being initialized, when only folder exists, so it must
    // not touch the others.
    ProgramPaths makePaths() {
        QDir(folder.path()).mkpath(QStringLiteral("data"));
        return ProgramPaths::fromProgramDir(folder.path());
    }
    // Turns the result of OpenCardStore round: here true means that the store is open and its
    // filters are cleared.
    bool open() {
        if (store.OpenCardStore())
            return false;
        store.ClearFilters();
        return true;
    }
};

} // namespace

void RunExportBenchmarks(const QString& databaseFile, int runs, QTextStream& out) {
    Exporter e(databaseFile);
    if (!e.open()) {
        out << "export benchmark: cannot open the store\n";
        return;
    }
    SqliteConnection plain;
    plain.open(databaseFile);
    TableView& list = e.store.displaySet().contents();
    const qint64 cards = list.count();

    // The pages are measured at the size of the benchmark's 100,000 cards (and the few it added); a page
    // of a million cards is of no use to anyone.
    if (cards <= 200000) {
        SqliteStatement all(plain, "SELECT idx, citation, source FROM contents ORDER BY idx");
        const double raw = medianMs(runs, [&] { rawRead(all); });
        // Holds the growth of the latest run only, whereas the time printed beside it is the
        // median of all runs.
        double grew = 0;
        const double page = medianMs(
            runs, [&] { grew = peakGrowthMegabytes([&] { e.exports.mmViewAllInListToBrowserClick(); }); });
        out << QStringLiteral("browser page of the listed cards (%1 cards, %2 MB) : %3 ms, memory +%4 MB; "
                              "raw SQLite read of the same rows : %5 ms\n")
                   .arg(list.rowCount())
                   .arg(double(QFileInfo(e.paths.viewerFile).size()) / 1e6, 0, 'f', 1)
                   .arg(page, 0, 'f', 1)
                   .arg(grew, 0, 'f', 1)
                   .arg(raw, 0, 'f', 1);

        // A search result: the listed rows are read by their keys.
        list.setFilter(QStringLiteral("%사랑%"));
        // Applies the new filter to the list before its rows are counted and their keys read
        // below.
        list.refresh();
        SqliteStatement byKey(plain, "SELECT idx, citation, source FROM contents WHERE idx = ?1");
        const double rawKeys = medianMs(runs, [&] {
            // One transaction around the lookups spares SQLite from taking and releasing its read
            // lock for each row.
            plain.execute("BEGIN");
            for (int row = 0; row < list.rowCount(); ++row) {
                byKey.bindInt64(1, list.idxAt(row));
                rawRead(byKey);
            }
            plain.execute("COMMIT");
        });
        const double found = medianMs(
            runs, [&] { grew = peakGrowthMegabytes([&] { e.exports.mmViewAllInListToBrowserClick(); }); });
        out << QStringLiteral("browser page of a search result (%1 cards) : %2 ms, memory +%3 MB; "
                              "raw SQLite read of the same rows by key : %4 ms\n")
                   .arg(list.rowCount())
                   .arg(found, 0, 'f', 1)
                   .arg(grew, 0, 'f', 1)
                   .arg(rawKeys, 0, 'f', 1);
        list.clearFilter();
        list.refresh();
    }

    const QString source = QStringLiteral("출처 500권");
    // The same text goes to the screen as line input and into the raw query, so both sides work on
    // the same source.
    e.screen.lineInputText = source;
    SqliteStatement ofSource(plain,
                             "SELECT idx, citation, source FROM contents WHERE source = ?1 ORDER BY idx");
    qint64 rows = 0;
    const double raw = medianMs(runs, [&] {
        ofSource.bindText(1, source);
        rows = rawRead(ofSource);
    });
    double htmlGrew = 0;
    double textGrew = 0;
    // Drops what the browser pages may have left, so that the count at the end covers just the two
    // exports below.
    e.screen.messages.clear();
    const double html = medianMs(
        runs, [&] { htmlGrew = peakGrowthMegabytes([&] { e.exports.mmSaveHTMLCSSCitationClick(); }); });
    const double text =
        medianMs(runs, [&] { textGrew = peakGrowthMegabytes([&] { e.exports.mmSaveAsTextClick(); }); });
    out << QStringLiteral("blog card HTML of one source (%1 of %2 cards) : %3 ms, memory +%4 MB; "
                          "text list : %5 ms, memory +%6 MB; raw SQLite read of that source's rows : %7 ms\n")
               .arg(rows)
               .arg(cards)
               .arg(html, 0, 'f', 1)
               .arg(htmlGrew, 0, 'f', 1)
               .arg(text, 0, 'f', 1)
               .arg(textGrew, 0, 'f', 1)
               .arg(raw, 0, 'f', 1);
    // Each run of either export is expected to leave one message: 5 runs make 10. With another
    // count the texts are printed, since the figures may then not belong to completed exports.
    if (e.screen.messages.size() != 2 * runs)
        out << "export benchmark: unexpected messages: " << e.screen.messages.join(u" | ") << '\n';
}
