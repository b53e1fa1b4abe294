/*
 * Generates text files of two sizes and times their import along two paths. One path calls the
 * store and the import command directly and is compared with hand-written SQLite inserts on the
 * same database file; the other triggers the menu item of a real window and waits for the finished
 * list to be painted. Both take their input from the same generator, whose output depends on the
 * line count alone, so results of different runs can be compared.
 */
#include "TextImportBench.h"

#include "BenchContext.h"
#include "BenchTiming.h"
#include "BenchWindow.h"
#include "QuietScreen.h"
#include "commands/Screen.h"
#include "commands/TextImportCommand.h"
#include "import/TextImportFile.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"
#include "ui/main/DataGrid.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

using namespace quotarium;

namespace {

bool createEmptyDatabase(const QString& file) {
    // An existing file has to go first, or CREATE TABLE would fail on the tables of the round
    // before. That remove fails for a missing file does not matter, so its result is not looked
    // at.
    QFile::remove(file);
    SqliteConnection db;
    return db.open(file) &&
           db.execute(
               "CREATE TABLE contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, citation TEXT, source TEXT)") &&
           db.execute("CREATE TABLE sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source TEXT)");
}

// A text file as users bring it: a byte-order mark, CR LF, a blank line now and then, sentences of
// ordinary length in Korean with some Latin words.
bool writeTextFile(const QString& path, int lines) {
    const QStringList words{QStringLiteral("사랑은"),   QStringLiteral("오래"),   QStringLiteral("참고"),
                            QStringLiteral("온유하며"), QStringLiteral("Love"),   QStringLiteral("patience"),
                            QStringLiteral("시간이"),   QStringLiteral("흐르면"), QStringLiteral("기억은"),
                            QStringLiteral("남는다"),   QStringLiteral("책을"),   QStringLiteral("읽는다")};
    QByteArray bytes("\xEF\xBB\xBF");
    // A fixed start value gives the same file on each run; the unsigned arithmetic wraps at 32
    // bits, which is well defined.
    quint32 seed = 2024;
    for (int i = 0; i < lines; ++i) {
        seed = seed * 1664525u + 1013904223u;
        QString line;
        // The remainder is 0 to 23, so a line has 8 to 31 words.
        const int length = 8 + int((seed >> 8) % 24);
        // The seed stays the same within a line and only the shift changes. From the seventeenth
        // word on the shifts start over, so word 16 equals word 0.
        for (int w = 0; w < length; ++w)
            line += words[int((seed >> (w % 16)) % words.size())] + u' ';
        // The line number at the end keeps the lines distinct, even where the words repeat.
        bytes += line.toUtf8() + QByteArray::number(i) + ".\r\n";
        if (i % 10 == 9)
            bytes += "\r\n";
    }
    QFile file(path);
    // A short write counts as a failure too, so no timing runs on a truncated file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

void RunTextImportBenchmarks(int runs, QTextStream& out) {
    QTemporaryDir dir;
    const QString database = QDir(dir.path()).filePath(QStringLiteral("import.db"));
    const QString source = QStringLiteral("텍스트 파일 출처");
    for (const int lines : {10000, 100000}) {
        const QString text = QDir(dir.path()).filePath(QStringLiteral("lines_%1.txt").arg(lines));
        if (!writeTextFile(text, lines)) {
            out << "cannot write the text file for the import benchmark\n";
            return;
        }
        // Caps the rounds for the large file: with runs = 10 the small file gets 10 rounds and the
        // large one 3.
        const int rounds = lines >= 100000 ? std::min(runs, 3) : runs;
        const auto fresh = [&] { createEmptyDatabase(database); };

        // Overwritten in each round; the last round's count of inserted cards is the one printed.
        qint64 stored = 0;
        const double ours = medianMs(
            rounds,
            [&] {
                // The store is built anew inside the timed body, so opening it and refreshing its
                // lists count along with reading and inserting.
                CardStore store(database);
                store.OpenCardStore();
                store.ClearFilters();
                QuietScreen screen;
                const TextImportFileResult read = ReadTextImportFile(text);
                stored = TextImportCommand(store, screen).importLines(read.lines, source).inserted;
                store.RefreshLists();
            },
            fresh);

        const double raw = medianMs(
            rounds,
            [&] {
                SqliteConnection db;
                db.open(database);
                QFile file(text);
                file.open(QIODevice::ReadOnly);
                const QStringList rows = SplitImportLines(QString::fromUtf8(file.readAll()));
                // Without the enclosing transaction SQLite would commit each INSERT by itself, and
                // the time would mostly show one sync per row.
                SqliteTransaction tx(db);
                SqliteStatement insert(db, "INSERT INTO contents(citation, source) VALUES(?1, ?2)");
                for (const QString& row : rows) {
                    insert.bindText(1, row);
                    insert.bindText(2, source);
                    insert.run();
                }
                // The cards share one source, so a single row in this table is enough.
                SqliteStatement entry(db, "INSERT INTO sources(source) VALUES(?1)");
                entry.bindText(1, source);
                entry.run();
                // Inside the timed body, so that the cost of making the rows durable is part of
                // the raw time.
                tx.commit();
            },
            fresh);
        out << QStringLiteral(
                   "import a text file of %1 lines (%2 cards) : %3 ms (raw SQLite, one transaction: "
                   "%4 ms)\n")
                   .arg(lines)
                   .arg(stored)
                   .arg(ours, 0, 'f', 1)
                   .arg(raw, 0, 'f', 1);
    }
}

void RunWindowImportBenchmarks(const BenchContext& ctx) {
    QTemporaryDir texts;
    for (const int lines : {10000, 100000}) {
        const QString text = QDir(texts.path()).filePath(QStringLiteral("lines_%1.txt").arg(lines));
        if (!writeTextFile(text, lines)) {
            ctx.note(QStringLiteral("window import: cannot write the text file"));
            return;
        }
        // Read once, before the runs: the window gets finished lines, so reading and decoding stay
        // out of its time.
        const QStringList rows = ReadTextImportFile(text).lines;
        std::vector<double> times;
        bool accessible = false;
        for (int run = 0; run < (lines >= 100000 ? std::min(ctx.runs, 3) : ctx.runs); ++run) {
            // A new folder for each run. The paint condition below compares the row count with the
            // imported lines alone, so it can hold only if the list starts without cards.
            QTemporaryDir folder;
            if (!folder.isValid() || !LayOutPortableFolder(folder.path(), QString()).ok) {
                ctx.note(QStringLiteral("window import: cannot lay out the folder"));
                return;
            }
            // Declared after the folder and therefore destroyed before it, so the window is gone
            // when the temporary folder is deleted.
            auto window = std::make_unique<BenchWindow>(folder.path());
            window->importLines = rows;
            window->importSource = QStringLiteral("텍스트 파일 출처");
            DataGrid* list = window->cardList();
            // Set up before show(), so that the first paint cannot be missed.
            PaintWatch opened(list);
            window->show();
            if (!opened.wait()) {
                ctx.note(QStringLiteral("window import: the window did not show"));
                return;
            }
            accessible = QAccessible::isActive();
            // A paint with part of the rows, or without the last card in view, does not end the
            // measurement. The rows are captured by reference and outlive the watch.
            PaintWatch imported(list, [list, &rows] {
                return list->model()->rowCount() == rows.size() && LastCardShown(list);
            });
            SettleEvents();
            times.push_back(imported.timeToPaint([&] { window->trigger("mmOpenCitationTextFile"); }));
        }
        std::sort(times.begin(), times.end());
        // Takes the middle of the sorted times: index 1 of 3 runs, and the upper of the two middle
        // ones for an even count.
        ctx.row(QStringLiteral("import of %1 lines through the window → last card painted (accessibility %2)")
                    .arg(rows.size())
                    .arg(accessible ? QStringLiteral("on") : QStringLiteral("off")),
                std::abs(times[times.size() / 2]));
    }
}
