#include "TrashBench.h"

#include "BenchContext.h"
#include "BenchTiming.h"
#include "BenchWindow.h"
#include "layout/PortableLayout.h"
#include "store/SqliteDb.h"
#include "ui/main/DataGrid.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace quotarium;

namespace {

double timed(const std::function<void()>& body) {
    QElapsedTimer t;
    t.start();
    body();
    return double(t.nsecsElapsed()) / 1e6;
}

// A fresh copy of the benchmark's database in a file of its own, for raw work that destroys it.
bool freshCopy(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

void RunTrashBenchmarks(const BenchContext& ctx) {
    // The window works on a portable folder of its own, so the other parts keep their cards.
    QTemporaryDir dir(ctx.folder + QStringLiteral("/trash-XXXXXX"));
    const QString database = dir.filePath(QStringLiteral("data/quotarium.db"));
    if (!dir.isValid() || !LayOutPortableFolder(dir.path(), QString()).ok || !freshCopy(ctx.file, database)) {
        ctx.note(QStringLiteral("trash: cannot copy the benchmark folder"));
        return;
    }
    const QString rawFile = dir.filePath(QStringLiteral("raw.db"));
    const int runs = std::max(1, std::min(ctx.runs, 3));

    std::vector<double> remove, rawRemove, empty, undo, rawToday, rawCopy, rawUndo;
    {
        BenchWindow window(dir.path());
        window.show();
        DataGrid* list = window.cardList();
        PaintWatch anyPaint(list);
        if (!anyPaint.wait()) {
            ctx.note(QStringLiteral("trash: the window did not show its rows"));
            return;
        }
        // Deleting the selected (last) card, five times or more.
        for (int i = 0; i < std::max(ctx.runs, 5); ++i) {
            SettleEvents();
            remove.push_back(anyPaint.timeToPaint([&] { window.trigger("mmDeleteCitation"); }));
        }
        // Emptying, then its undo, which brings every card back for the next run.
        for (int i = 0; i < runs; ++i) {
            SettleEvents();
            empty.push_back(anyPaint.timeToPaint([&] { window.trigger("mmDeleteAllContents"); }));
            SettleEvents();
            undo.push_back(anyPaint.timeToPaint([&] { window.trigger("mmUndo"); }));
        }
    }

    for (int i = 0; i < runs; ++i) {
        SqliteConnection raw;
        if (!freshCopy(ctx.file, rawFile) || !raw.open(rawFile))
            break;
        {
            SqliteStatement last(raw, "SELECT max(idx) FROM contents");
            last.step();
            const qint64 idx = last.columnInt64(0);
            SqliteStatement del(raw, "DELETE FROM contents WHERE idx = ?1");
            del.bindInt64(1, idx);
            rawRemove.push_back(timed([&] { del.run(); }));
        }
        // One copy of the cards inside the file, in a transaction with its sync.
        raw.execute("CREATE TABLE copied (idx INTEGER PRIMARY KEY, citation TEXT, source TEXT, at INTEGER, "
                    "step INTEGER)");
        rawCopy.push_back(timed(
            [&] { raw.execute("INSERT INTO copied SELECT idx, citation, source, 0, 0 FROM contents"); }));
        raw.execute("DROP TABLE copied");
        raw.close();
        // The emptying as it was before the trash, on a fresh copy.
        if (!freshCopy(ctx.file, rawFile) || !raw.open(rawFile))
            break;
        rawToday.push_back(timed([&] {
            raw.execute("DELETE FROM contents");
            raw.execute("UPDATE sqlite_sequence SET seq = 0 WHERE name = 'contents'");
            raw.execute("VACUUM");
        }));
        raw.close();
        // The cards coming back from a side table, as an undo of the emptying does.
        if (!freshCopy(ctx.file, rawFile) || !raw.open(rawFile))
            break;
        raw.execute("CREATE TABLE side AS SELECT idx, citation, source FROM contents");
        raw.execute("DELETE FROM contents");
        rawUndo.push_back(timed([&] {
            raw.execute("BEGIN IMMEDIATE");
            raw.execute("INSERT INTO contents(idx, citation, source) SELECT idx, citation, source FROM side");
            raw.execute("DELETE FROM side");
            raw.execute("COMMIT");
        }));
        raw.close();
    }
    QFile::remove(rawFile);

    std::vector<double> rawEmpty;
    for (size_t i = 0; i < std::min(rawToday.size(), rawCopy.size()); ++i)
        rawEmpty.push_back(rawToday[i] + rawCopy[i]);
    ctx.row(QStringLiteral("delete one card into the trash through the window (Yes → list painted)"),
            median(remove), QStringLiteral("DELETE with its sync"), median(rawRemove));
    ctx.row(QStringLiteral("empty every card into the trash through the window (Yes → empty list painted)"),
            median(empty),
            QStringLiteral(
                "the emptying without a trash (DELETE, counter, VACUUM: %1 ms) + one copy of the cards "
                "(INSERT … SELECT: %2 ms)")
                .arg(median(rawToday), 0, 'f', 0)
                .arg(median(rawCopy), 0, 'f', 0),
            median(rawEmpty));
    ctx.row(QStringLiteral("undo of the emptying through the window (→ all rows painted)"), median(undo),
            QStringLiteral("INSERT … SELECT back and DELETE of the side table, one transaction"),
            median(rawUndo));
}
