#include "HighlightImportBench.h"

#include "BenchTiming.h"
#include "QuietScreen.h"
#include "app/ProgramPaths.h"
#include "commands/HighlightImportCommand.h"
#include "store/CardStore.h"
#include "store/SqliteDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace quotarium;

namespace {

bool createEmptyDatabase(const QString& file) {
    QFile::remove(file);
    SqliteConnection db;
    return db.open(file) &&
           db.execute(
               "CREATE TABLE contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, citation TEXT, source TEXT)") &&
           db.execute("CREATE TABLE sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source TEXT)");
}

// A clippings file as a Kindle keeps it: a byte-order mark, CR LF, 500 books, highlights of one to
// three sentences of Korean and some Latin words, every twentieth one re-sized (appended again longer),
// a note now and then and a bookmark.
bool writeClippings(const QString& path, int entries) {
    QString syllables;
    for (char16_t c = 0xAC00; syllables.size() < 600; c += 19)
        syllables += QChar(c);
    quint32 seed = 2026;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const auto sentence = [&] {
        QString text;
        const int words = 6 + int(next() % 14);
        for (int w = 0; w < words; ++w) {
            const int length = 1 + int(next() % 4);
            for (int s = 0; s < length; ++s)
                text += syllables[int(next() % syllables.size())];
            text += w % 7 == 6 ? QStringLiteral(" love ") : QStringLiteral(" ");
        }
        return text.trimmed() + QLatin1Char('.');
    };
    QByteArray bytes("\xEF\xBB\xBF");
    QString last;
    for (int i = 0; i < entries; ++i) {
        const int book = int(next() % 500);
        const int location = 100 + i;
        QString kind = QStringLiteral("Highlight");
        QString text;
        if (i % 20 == 19 && !last.isEmpty()) {
            text = last + QLatin1Char(' ') + sentence(); // the one before, re-sized
        } else if (i % 50 == 7) {
            kind = QStringLiteral("Note");
            text = sentence();
        } else if (i % 97 == 3) {
            kind = QStringLiteral("Bookmark");
        } else {
            text = sentence() + (next() % 3 == 0 ? QLatin1Char(' ') + sentence() : QString());
        }
        if (kind == QLatin1String("Highlight"))
            last = text;
        const QString entry =
            QStringLiteral("책 %1 (저자 %2)\r\n- Your %3 on page %4 | Location %5-%6 | Added on "
                           "Monday, 3 May 2021 10:32:11\r\n\r\n%7\r\n==========\r\n")
                .arg(book)
                .arg(book % 97)
                .arg(kind)
                .arg(location / 15)
                .arg(i % 20 == 19 ? location - 1 : location)
                .arg(location + 1)
                .arg(text);
        bytes += entry.toUtf8();
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

void RunKindleImportBenchmark(int runs, QTextStream& out) {
    QTemporaryDir dir;
    const QString database = QDir(dir.path()).filePath(QStringLiteral("kindle.db"));
    const QString clippings = QDir(dir.path()).filePath(QStringLiteral("My Clippings.txt"));
    const int entries = 100000;
    if (!writeClippings(clippings, entries)) {
        out << "cannot write the clippings file for the Kindle benchmark\n";
        return;
    }
    const ProgramPaths paths = ProgramPaths::fromProgramDir(dir.path());
    const int rounds = std::min(runs, 3);
    const auto fresh = [&] { createEmptyDatabase(database); };

    double readMs = 0;
    double previewMs = 0;
    qint64 rowCount = 0;
    qint64 stored = 0;
    QList<ImportCard> cards;
    const double ours = medianMs(
        rounds,
        [&] {
            CardStore store(database);
            store.OpenCardStore();
            store.ClearFilters();
            QuietScreen screen;
            HighlightImportCommand command(store, screen, paths);
            QElapsedTimer clock;
            clock.start();
            const HighlightReadResult read =
                HighlightImportCommand::readFile(HighlightImportCommand::Format::Kindle, clippings);
            readMs = double(clock.nsecsElapsed()) / 1e6;
            QList<HighlightImportRow> rows;
            QString errorText;
            command.previewRows(read.entries, rows, errorText);
            previewMs = double(clock.nsecsElapsed()) / 1e6 - readMs;
            rowCount = rows.size();
            command.importRows(rows);
            stored = 0;
            cards.clear();
            for (const HighlightImportRow& row : rows)
                if (row.checked) {
                    ++stored;
                    cards.append({row.citation, row.source});
                }
        },
        fresh);

    const double raw = medianMs(
        rounds,
        [&] {
            SqliteConnection db;
            db.open(database);
            SqliteTransaction tx(db);
            SqliteStatement insert(db, "INSERT INTO contents(citation, source) VALUES(?1, ?2)");
            for (const ImportCard& card : cards) {
                insert.bindText(1, card.citation);
                insert.bindText(2, card.source);
                insert.run();
            }
            tx.commit();
        },
        fresh);
    out << QStringLiteral("import a Kindle My Clippings.txt of %1 entries (%2 rows in the preview, %3 ticked "
                          "and stored) : %4 ms (last run: read %5 ms, duplicates %6 ms; raw SQLite, one "
                          "transaction: %7 ms; target < 5000 ms)\n")
               .arg(entries)
               .arg(rowCount)
               .arg(stored)
               .arg(ours, 0, 'f', 1)
               .arg(readMs, 0, 'f', 1)
               .arg(previewMs, 0, 'f', 1)
               .arg(raw, 0, 'f', 1);
}
