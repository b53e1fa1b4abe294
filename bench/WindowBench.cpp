/*
 * Measures the real main window from the user's side: an action is triggered and the clock stops
 * when the card list has been painted. Opening and memory are measured in child processes, which
 * run the Measure functions and hand back numbers on standard output; commands and searches run in
 * one window of this process. Most rows set a window time beside that of comparable SQL run
 * directly on a file. A negative time means that the awaited paint did not come, so the sign has
 * to be reported before it is dropped for the median.
 */
#include "WindowBench.h"

#include "BenchContext.h"
#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "BenchWindow.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"
#include "ui/main/DataGrid.h"
#include "ui/main/MainPages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace quotarium;

namespace {

double peakMegabytes() {
    // The division takes ru_maxrss as kilobytes, the unit on Linux: 204800 becomes 200 MB. It is
    // the high-water mark of the whole process and does not fall when memory is freed.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Opens the window over the folder and waits for the rows; the time in ms (negative: no paint came).
double openWindow(const QString& folder, std::unique_ptr<BenchWindow>& window) {
    // Started before the constructor, so loading the store and building the window count as part
    // of opening.
    QElapsedTimer t;
    t.start();
    // The caller owns the window through the reference, so it stays open after the timing for
    // further work.
    window = std::make_unique<BenchWindow>(folder);
    DataGrid* list = window->cardList();
    // Watches from before show(), and accepts only a paint for which the last card is shown; an
    // early paint of an empty list does not end the time.
    PaintWatch watch(list, [list] { return LastCardShown(list); });
    window->show();
    const bool painted = watch.wait();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return painted ? ms : -ms;
}

// The same kind of work straight on the file: open, both counts, the key list, the first screen of rows.
void rawOpen(const QString& file) {
    SqliteConnection db;
    db.open(file);
    RawKeysMs(db, "SELECT count(*) FROM contents");
    RawKeysMs(db, "SELECT count(*) FROM sources");
    RawKeysMs(db, "SELECT idx FROM sources ORDER BY idx");
    RawKeysMs(db, "SELECT idx FROM contents ORDER BY idx");
    // Walks the key backwards from the newest card, so SQLite can stop after 40 rows without
    // sorting the table. The loop fetches the citation so that the text is really read.
    SqliteStatement rows(db, "SELECT idx, citation, source FROM contents ORDER BY idx DESC LIMIT 40");
    while (rows.step() == SqliteStatement::Step::Row)
        rows.columnText(1);
}

// Needs the times with their signs, so it must be given the vector as measured and not the result
// of positive().
void reportMissingPaints(const BenchContext& ctx, const QString& what, const std::vector<double>& times) {
    if (std::any_of(times.begin(), times.end(), [](double ms) { return ms < 0; }))
        ctx.note(
            QStringLiteral("  (%1: the list was not painted within ten seconds in some runs)").arg(what));
}

// Works on a copy: -120 becomes 120 in the result, while the caller's vector keeps its marks.
std::vector<double> positive(std::vector<double> times) {
    for (double& ms : times)
        ms = std::abs(ms);
    return times;
}

} // namespace

int MeasureOpen(const QString& folder) {
    std::unique_ptr<BenchWindow> window;
    const double ms = openWindow(folder, window);
    // The bare number is the whole protocol with openInProcess(), which parses the entire output
    // as one double; any further text on standard output would make that fail. A missed paint
    // still prints its negative time.
    QTextStream(stdout) << QStringLiteral("%1").arg(ms, 0, 'f', 3);
    return ms < 0 ? 1 : 0;
}

namespace {
// Returns the child's own measurement, so process start and exit are not in it. Output that is no
// number, such as none at all from a child that failed to start, gives -1 and is thus counted as a
// missing paint.
double openInProcess(const QString& folder) {
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure-open"), folder});
    program.waitForFinished(-1);
    bool ok = false;
    const double ms = QString::fromUtf8(program.readAllStandardOutput()).toDouble(&ok);
    return ok ? ms : -1;
}
} // namespace

void RunOpenBenchmark(const BenchContext& ctx) {
    // The first start on a file of another tool makes the key index once.
    const double first = openInProcess(ctx.folder);
    // This start has to come before the loop below: it leaves the key index in the file, and the
    // later starts find it there.
    ctx.row(QStringLiteral("first start on a file without the key index (makes it once) → rows painted"),
            std::abs(first));

    std::vector<double> opens;
    std::vector<double> raws;
    for (int i = 0; i < ctx.runs; ++i) {
        // The child has exited before the raw work begins, so the two do not compete for the file
        // or the processor.
        opens.push_back(openInProcess(ctx.folder));
        QElapsedTimer t;
        t.start();
        rawOpen(ctx.file);
        raws.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    reportMissingPaints(ctx, QStringLiteral("open"), opens);
    ctx.row(QStringLiteral("open: main window constructed → card rows painted, last card selected"),
            median(positive(opens)), QStringLiteral("open, both counts, key list, 40 rows"), median(raws));
}

void RunCommandBenchmarks(const BenchContext& ctx) {
    // The raw statements run on a copy, so the program sees no other writer.
    const QString rawFile = ctx.folder + QStringLiteral("/raw.db");
    // QFile::copy does not overwrite, so a copy left by a run that returned early must be removed
    // first.
    QFile::remove(rawFile);
    QFile::copy(ctx.file, rawFile);
    SqliteConnection raw;
    raw.open(rawFile);

    std::unique_ptr<BenchWindow> window;
    if (openWindow(ctx.folder, window) < 0) {
        ctx.note(QStringLiteral("commands: the window did not show its rows"));
        return;
    }
    // The searches below are answered by the search index once it is complete.
    // Waits as the window's event loop does, without taking a core from the build.
    while (window->store().searchIndex().isBuilding())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    DataGrid* list = window->cardList();
    // Two conditions on one list. Any repaint ends the time of a modify, delete, search or
    // show-all, while an insert must wait until the new last card is in view.
    PaintWatch anyPaint(list);
    PaintWatch lastShown(list, [list] { return LastCardShown(list); });

    std::vector<double> insert, modify, remove, rawInsert, rawModify, rawRemove;
    // Prepared once, outside the timed parts, so the raw times cover binding and running but not
    // the parsing of the SQL.
    SqliteStatement rawInsertStmt(raw, "INSERT INTO contents(citation, source) VALUES(?1, ?2)");
    SqliteStatement rawUpdateStmt(raw, "UPDATE contents SET citation = ?1, source = ?2 WHERE idx = ?3");
    SqliteStatement rawDeleteStmt(raw, "DELETE FROM contents WHERE idx = ?1");
    const auto timed = [](const std::function<void()>& body) {
        QElapsedTimer t;
        t.start();
        body();
        return double(t.nsecsElapsed()) / 1e6;
    };
    // At least five rounds, even when ctx.runs is smaller, as single writes with a sync vary a
    // lot.
    for (int i = 0; i < std::max(ctx.runs, 5); ++i) {
        const QString citation = QStringLiteral("벤치마크로 넣은 인용구 %1입니다.").arg(i);
        SettleEvents();
        // Set before the trigger, as the text that the editor is to confirm.
        window->editorCitation = citation;
        insert.push_back(lastShown.timeToPaint([&] { window->trigger("mmAddNewDataWithSource"); }));
        SettleEvents();
        window->editorCitation = citation + QStringLiteral(" 고쳤습니다.");
        modify.push_back(anyPaint.timeToPaint([&] { window->trigger("mmModifyCitation"); }));
        SettleEvents();
        remove.push_back(anyPaint.timeToPaint([&] { window->trigger("mmDeleteCitation"); }));

        // Carries the new key from the raw insert to the update and the delete, so the three must
        // run in this order. Together they leave the copy's cards as they were before the round.
        qint64 idx = 0;
        // No transaction is opened around the raw statements, so each one commits by itself and
        // its time includes that commit.
        rawInsert.push_back(timed([&] {
            rawInsertStmt.bindText(1, citation);
            rawInsertStmt.bindText(2, BenchSource(1));
            rawInsertStmt.run();
            idx = raw.lastInsertRowId();
        }));
        rawModify.push_back(timed([&] {
            rawUpdateStmt.bindText(1, citation + QStringLiteral(" 고쳤습니다."));
            rawUpdateStmt.bindText(2, BenchSource(1));
            rawUpdateStmt.bindInt64(3, idx);
            rawUpdateStmt.run();
        }));
        rawRemove.push_back(timed([&] {
            rawDeleteStmt.bindInt64(1, idx);
            rawDeleteStmt.run();
        }));
    }
    reportMissingPaints(ctx, QStringLiteral("insert"), insert);
    reportMissingPaints(ctx, QStringLiteral("modify"), modify);
    reportMissingPaints(ctx, QStringLiteral("delete"), remove);
    ctx.row(QStringLiteral("insert through the window (editor confirmed → new last card painted)"),
            median(positive(insert)), QStringLiteral("INSERT with its sync"), median(rawInsert));
    ctx.row(QStringLiteral("modify through the window (editor confirmed → row painted)"),
            median(positive(modify)), QStringLiteral("UPDATE with its sync"), median(rawModify));
    ctx.row(QStringLiteral("delete through the window (Yes → list painted)"), median(positive(remove)),
            QStringLiteral("DELETE with its sync"), median(rawRemove));

    // Searches, each followed by all cards shown again.
    std::vector<double> showAll;
    std::vector<double> rawAll;
    // Brings back the full list so that the next search starts from it, and takes a sample of its
    // own on the way. It runs once after each of the three searches and after each source filter,
    // so ctx.runs = 5 gives 20 samples in showAll and in rawAll.
    const auto showAllCards = [&] {
        SettleEvents();
        showAll.push_back(anyPaint.timeToPaint([&] { window->pages().showAllCardsButton()->click(); }));
        rawAll.push_back(RawKeysMs(raw, "SELECT idx FROM contents ORDER BY idx"));
    };
    for (const QString& word : {QStringLiteral("사랑"), QStringLiteral("love"), QStringLiteral("zebra")}) {
        std::vector<double> ours;
        std::vector<double> raws;
        qint64 found = 0;
        for (int i = 0; i < ctx.runs; ++i) {
            SettleEvents();
            window->setSearchText(word);
            ours.push_back(anyPaint.timeToPaint([&] { window->pages().searchButton()->click(); }));
            // One bound parameter serves both columns: for love it is %love%. The count in found
            // is overwritten on each run, and the last one goes into the title of the row.
            raws.push_back(RawKeysMs(
                raw, "SELECT idx FROM contents WHERE (citation LIKE ?1 OR source LIKE ?1) ORDER BY idx",
                QLatin1Char('%') + word + QLatin1Char('%'), &found));
            showAllCards();
        }
        reportMissingPaints(ctx, word, ours);
        ctx.row(QStringLiteral("search \"%1\" (%2 cards) → list painted").arg(word).arg(found),
                median(positive(ours)), QStringLiteral("LIKE over both columns"), median(raws));
    }

    // The source filter: a source of the list, double-clicked.
    std::vector<double> ours;
    std::vector<double> raws;
    qint64 found = 0;
    for (int i = 0; i < ctx.runs; ++i) {
        SettleEvents();
        DataGrid* sources = window->sourceList();
        // Picks row 17, or wraps in a shorter list: with 10 sources it is row 7. The lower bound
        // of 1 avoids a division by zero when the list is empty.
        const int row = 17 % std::max(1, sources->model()->rowCount());
        sources->setCurrentIndex(sources->model()->index(row, 1));
        // Read before the command runs, because the raw query needs the text of exactly the source
        // that the window filters by.
        const QString source = sources->model()->index(row, 1).data().toString();
        ours.push_back(anyPaint.timeToPaint([&] { window->trigger("mmFindThisSource"); }));
        raws.push_back(
            RawKeysMs(raw, "SELECT idx FROM contents WHERE (citation LIKE ?1 OR source LIKE ?1) ORDER BY idx",
                      QLatin1Char('%') + source + QLatin1Char('%'), &found));
        showAllCards();
    }
    reportMissingPaints(ctx, QStringLiteral("source filter"), ours);
    ctx.row(QStringLiteral("source filter (%1 cards) → list painted").arg(found), median(positive(ours)),
            QStringLiteral("LIKE over both columns"), median(raws));
    // Reported here and not after the searches, since the source filter rounds add samples as
    // well.
    reportMissingPaints(ctx, QStringLiteral("show all"), showAll);
    ctx.row(QStringLiteral("show all (\"전체\") after a search → all rows painted"),
            median(positive(showAll)), QStringLiteral("SELECT idx ORDER BY idx"), median(rawAll));
    if (!window->messages.isEmpty())
        ctx.note(QStringLiteral("  messages shown: ") + window->messages.join(QStringLiteral(" / ")));
    // The window goes first, while the raw file is closed and deleted after it; nothing below
    // touches the window.
    window.reset();
    raw.close();
    QFile::remove(rawFile);
}

int MeasureWindowMemory(const QString& folder) {
    std::unique_ptr<BenchWindow> window;
    if (openWindow(folder, window) < 0)
        return 1;
    // The three readings are taken in one process, so none can be lower than the one before. A
    // growth from the first to the second is what the search added to the peak.
    const double shown = peakMegabytes();
    PaintWatch anyPaint(window->cardList());
    window->setSearchText(QStringLiteral("love"));
    anyPaint.timeToPaint([&] { window->pages().searchButton()->click(); });
    const double searched = peakMegabytes();
    anyPaint.timeToPaint([&] { window->pages().showAllCardsButton()->click(); });
    // Three numbers with single spaces between them, such as 180.0 210.5 212.0, which
    // RunMemoryBenchmark() splits at the spaces. If the window did not open, nothing is printed.
    QTextStream(stdout) << QStringLiteral("%1 %2 %3")
                               .arg(shown, 0, 'f', 1)
                               .arg(searched, 0, 'f', 1)
                               .arg(peakMegabytes(), 0, 'f', 1);
    return 0;
}

int MeasureSearches(const QString& folder) {
    std::unique_ptr<BenchWindow> window;
    if (openWindow(folder, window) < 0)
        return 1;
    // Waits as the window's event loop does, without taking a core from the build.
    while (window->store().searchIndex().isBuilding())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Created after the index is complete, so paints during the build are not taken for an answer
    // to a search.
    PaintWatch anyPaint(window->cardList());
    QTextStream out(stdout);
    // Full syllables, a Latin word, a single syllable, bare consonants, and a syllable followed by
    // a consonant. Three rounds for each of the five give 15 lines.
    for (const QString& text : {QStringLiteral("사랑"), QStringLiteral("love"), QStringLiteral("랑"),
                                QStringLiteral("ㅅㄹ"), QStringLiteral("사ㄹ")}) {
        for (int i = 0; i < 3; ++i) {
            SettleEvents();
            window->setSearchText(text);
            const double search = anyPaint.timeToPaint([&] { window->pages().searchButton()->click(); });
            SettleEvents();
            const double all = anyPaint.timeToPaint([&] { window->pages().showAllCardsButton()->click(); });
            // The flush at the end of the line makes each result visible at once, which helps
            // while a profiler is attached.
            out << text
                << QStringLiteral(": search %1 ms, show all %2 ms").arg(search, 0, 'f', 1).arg(all, 0, 'f', 1)
                << Qt::endl;
        }
    }
    return 0;
}

// Uses a child process because the peak covers a process's whole life; measured here, it would
// include the benchmarks that ran before.
void RunMemoryBenchmark(const BenchContext& ctx) {
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure-window"), ctx.folder});
    program.waitForFinished(-1);
    const QStringList peaks = QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char(' '));
    // Also catches a child that printed nothing: splitting an empty string gives one empty part,
    // not three.
    if (peaks.size() != 3) {
        ctx.note(QStringLiteral("memory: the measuring process failed"));
        return;
    }
    ctx.value(QStringLiteral("peak resident memory: window shown, rows painted"),
              peaks[0] + QStringLiteral(" MB"));
    // The last reading is enough for both steps, since a peak does not fall and so already
    // contains that of the search.
    ctx.value(QStringLiteral("peak resident memory: after a search \"love\" and all cards shown again"),
              peaks[2] + QStringLiteral(" MB"));
}
