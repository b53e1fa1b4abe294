/*
 * Builds synthetic clippings, CSV texts and card databases, then times reading, duplicate marking,
 * import and the similar card hint on them, with raw SQLite work over the same rows as the
 * yardstick. The texts come from small generators with fixed seeds, so a run can be repeated on
 * identical input. Each entry point first writes its input, then times the work with medianMs and
 * reports the result through out or ctx. In the import benchmark the order matters: the measured
 * import fills the list of ticked cards that the raw insert then stores.
 */
#include "HighlightImportBench.h"

#include "BenchContext.h"
#include "BenchTiming.h"
#include "QuietScreen.h"
#include "app/ProgramPaths.h"
#include "commands/HighlightImportCommand.h"
#include "commands/SimilarCardHint.h"
#include "import/HighlightCsv.h"
#include "import/KindleClippings.h"
#include "import/PastedCards.h"
#include "store/CardStore.h"
#include "store/SearchIndex.h"
#include "store/SqliteDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <tuple>

using namespace quotarium;

namespace {

// The old file goes first, since CREATE TABLE fails on a table that exists. The first step that
// fails ends the chain and gives false.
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
        // The multiplication wraps modulo 2^32, and the low eight bits are dropped because they
        // repeat in short cycles in a generator of this kind. Seed 2026 becomes 91264577, so the
        // first draw is 356502 and the first entry belongs to book 356502 % 500 = 2.
        return seed >> 8;
    };
    const auto sentence = [&] {
        QString text;
        const int words = 6 + int(next() % 14);
        for (int w = 0; w < words; ++w) {
            const int length = 1 + int(next() % 4);
            for (int s = 0; s < length; ++s)
                text += syllables[int(next() % syllables.size())];
            // The seventh and fourteenth words are followed by the Latin word. The blank after the
            // last word is trimmed below, so the full stop touches the text.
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
        // This test comes first, so it wins where the rules meet: entry 779 is also 3 modulo 97
        // but stays a highlight. The text it extends is the latest highlight, not always entry i -
        // 1: 1458 is a bookmark and 1457 a note, so entry 1459 extends 1456.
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
        // A re-sized entry starts one location earlier, where the entry before it starts, and ends
        // one later: entry 18 covers 118-119 and entry 19 covers 118-120. A bookmark leaves the
        // text line empty.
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

// The field must be given with its colon and stand at the start of a line. stoll skips the blanks
// after it and stops at the unit, so "VmRSS:   2048 kB" gives 2048. Without such a line the result
// is 0.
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
    // Memory freed before is given back first, or body would reuse it unseen.
    malloc_trim(0);
    // Writing 5 resets the peak to the present resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
    // The temporary stream above is destroyed at the end of its statement, which flushes the 5
    // before this reading. Trimming, resetting and reading must stay in this order.
    const qint64 before = procStatusKiB("VmRSS:");
    body();
    // The peak outlasts what body frees on its way out, so it can be read after the call. A peak
    // of 204800 KiB over 102400 KiB before gives 100.0.
    return double(procStatusKiB("VmHWM:") - before) / 1024.0;
}

// A highlight CSV of the service's layout with as many rows as the clippings file has entries: Korean
// and Latin words, a note now and then, quoted cells with commas and line breaks.
bool writeHighlightCsv(const QString& path, int rows) {
    // Each row below must fill these eleven columns in this order; Tags and Document tags stay
    // empty. The header can follow the byte-order mark directly only because H is no hexadecimal
    // digit: a letter from A to F would be read as part of the escape.
    QByteArray bytes(
        "\xEF\xBB\xBFHighlight,Book Title,Book Author,Amazon Book ID,Note,Color,Tags,Location Type,"
        "Location,Highlighted at,Document tags\r\n");
    for (int i = 0; i < rows; ++i) {
        // One quoted cell over two lines, with its inner quotes doubled, so a reader that splits
        // at line breaks or commas alone would miscount the rows. For row 13 the numbers are 13
        // and 102947 % 100003 = 2944. The product fits an int at 100,000 rows, where it reaches
        // 791,892,081.
        const QString text =
            QStringLiteral("\"사랑은 오래 참고, love is patient %1,\r\n사랑은 온유하며 \"\"kind\"\" %2\"")
                .arg(i)
                .arg(i * 7919 % 100003);
        bytes += QStringLiteral("%1,책 %2,저자 %3,B0%4,%5,yellow,,location,%6,2024-03-05 21:14:03,\r\n")
                     .arg(text)
                     .arg(i % 500)
                     .arg(i % 97)
                     .arg(i)
                     .arg(i % 13 == 0 ? QStringLiteral("메모 %1").arg(i) : QString())
                     .arg(100 + i)
                     .toUtf8();
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// 20,000 highlights of one book at one location (a document without locations), every other one
// highlighted again longer; beside it the same number at locations of their own.
QByteArray pileOfHighlights(bool oneLocation) {
    quint32 seed = 99;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    QByteArray bytes("\xEF\xBB\xBF");
    QString previous;
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // An odd entry extends the even one before it, which makes 10,000 pairs of a text and its
        // longer form. The even entries draw 40 new syllables each, so different pairs have
        // practically nothing in common.
        if (i % 2 && !previous.isEmpty()) {
            text = previous + QStringLiteral(" 더 길게");
        } else {
            for (int s = 0; s < 40; ++s)
                text += QChar(char16_t(0xAC00 + next() % 11172));
        }
        previous = text;
        // Spread out, the locations run from 100 to 200,090 in steps of ten, so no two entries
        // share one. Both piles start from the same seed and hold the same texts; only the
        // location differs.
        bytes +=
            QStringLiteral("PDF (Writer)\r\n- Your Highlight on page 3 | Location %1 | Added on x\r\n\r\n"
                           "%2\r\n==========\r\n")
                .arg(oneLocation ? 100 : 100 + 10 * i)
                .arg(text)
                .toUtf8();
    }
    return bytes;
}

// The rows of the work that once grew as the square of its input: a pile of highlights at one location
// to mark, and a pasted date followed by a long run of spaces.
void RunSquareWorkRows(int runs, QTextStream& out) {
    const QByteArray pile = pileOfHighlights(true);
    const QByteArray spread = pileOfHighlights(false);
    qsizetype superseded = 0;
    const double pileMs = medianMs(runs, [&] {
        const HighlightReadResult read = ReadKindleClippings(pile);
        superseded = std::count_if(read.entries.begin(), read.entries.end(),
                                   [](const HighlightEntry& e) { return e.superseded; });
    });
    const double spreadMs = medianMs(runs, [&] { ReadKindleClippings(spread); });
    out << QStringLiteral("read and mark 20,000 Kindle highlights at one location, every other one re-sized "
                          "(%1 marked) : %2 ms (the same at locations of their own: %3 ms; compared pair by "
                          "pair this took 43.7 s)\n")
               .arg(superseded)
               .arg(pileMs, 0, 'f', 1)
               .arg(spreadMs, 0, 'f', 1);

    // The x at the very end keeps the line from being a date followed by mere blanks, and this
    // shows only after all the spaces are passed. A matcher that can divide the spaces in many
    // ways would try them all before giving up.
    const QString line = QStringLiteral("2024.03.05") + QString(200000, QLatin1Char(' ')) + QLatin1Char('x');
    TrailerKind kind = TrailerKind::Date;
    const double trailerMs = medianMs(runs, [&] { kind = RecogniseTrailer(line).kind; });
    qsizetype pieces = 0;
    // Splitting passes over the line once and serves as the linear yardstick. 200,000 separators
    // give 200,001 pieces, nearly all of them empty.
    const double splitMs = medianMs(runs, [&] { pieces = QStringView(line).split(QLatin1Char(' ')).size(); });
    out << QStringLiteral(
               "recognise a pasted date line followed by 200,000 spaces (%1) : %2 ms (splitting the "
               "line at its spaces into %4 pieces: %3 ms; with the spaces shared among the date's optional "
               "parts "
               "this took 21.8 s)\n")
               .arg(kind == TrailerKind::None ? QStringLiteral("not a trailer") : QStringLiteral("a trailer"))
               .arg(trailerMs, 0, 'f', 1)
               .arg(splitMs, 0, 'f', 1)
               .arg(pieces);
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
    // At most three rounds, whatever the caller asks for: 10 runs become 3, 2 stay 2. The pile and
    // trailer rows at the end use the same number.
    const int rounds = std::min(runs, 3);
    // Both timed bodies need tables without rows: cards left from an earlier round would be found
    // as duplicates by the next preview and change what is ticked.
    const auto fresh = [&] { createEmptyDatabase(database); };

    // These are declared outside the timed body so that they outlive it. They hold the values of
    // the last round while the total is a median, so the parts need not add up to it.
    double readMs = 0;
    double previewMs = 0;
    qint64 rowCount = 0;
    qint64 stored = 0;
    QList<Card> cards;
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
            const HighlightReadResult read = KindleClippingsReader.read(clippings, PasteSplit::BlankLines);
            readMs = double(clock.nsecsElapsed()) / 1e6;
            QList<HighlightImportRow> rows;
            QString errorText;
            command.previewRows(read.entries, rows, errorText);
            // The clock is not restarted, so the reading time is taken off again: 400 ms after
            // reading and 1000 ms here give 600 ms for the preview.
            previewMs = double(clock.nsecsElapsed()) / 1e6 - readMs;
            rowCount = rows.size();
            command.importRows(rows);
            // Count and list start afresh each round, or the raw insert below would store the
            // cards of all rounds together.
            stored = 0;
            cards.clear();
            for (const HighlightImportRow& row : rows)
                if (row.checked) {
                    ++stored;
                    cards.append(row.card);
                }
        },
        fresh);

    // Inserts the citation and source of the same ticked cards with one prepared statement.
    // Without the surrounding transaction SQLite would commit after every row, and the commits
    // would outweigh the inserts. The sources table is left alone.
    const double raw = medianMs(
        rounds,
        [&] {
            SqliteConnection db;
            db.open(database);
            SqliteTransaction tx(db);
            SqliteStatement insert(db, "INSERT INTO contents(citation, source) VALUES(?1, ?2)");
            for (const Card& card : cards) {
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

    // What reading another program's file holds at its peak, the file's bytes included, against the
    // file's size.
    const QString csv = QDir(dir.path()).filePath(QStringLiteral("highlights.csv"));
    if (!writeHighlightCsv(csv, entries)) {
        out << "cannot write the CSV file for the Kindle benchmark\n";
        return;
    }
    // Both tuples must deduce to one type for the braced list to compile, so a further reader has
    // to share the type of these two.
    for (const auto& [name, reader, path] :
         {std::tuple{QStringLiteral("Kindle My Clippings.txt"), &KindleClippingsReader, clippings},
          std::tuple{QStringLiteral("highlight CSV"), &HighlightCsvReader, csv}}) {
        qsizetype read = 0;
        // The read result is a temporary that dies inside the body; only its entry count is kept.
        // Its memory still counts, because the peak was recorded while it lived.
        const double peak =
            peakGrowthMegabytes([&] { read = reader->read(path, PasteSplit::BlankLines).entries.size(); });
        const double size = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
        out << QStringLiteral(
                   "memory to read a %1 of %2 MB (%3 entries) : %4 MB at the peak, %5 times the file\n")
                   .arg(name)
                   .arg(size, 0, 'f', 1)
                   .arg(read)
                   .arg(peak, 0, 'f', 1)
                   .arg(peak / size, 0, 'f', 2);
    }
    RunSquareWorkRows(rounds, out);
}

namespace {

// Quotations of 8 to 30 words of one to four syllables drawn from 2,000 Hangul syllables, the rarer
// ones less often, with a Latin word now and then.
QString VariedQuotation(quint32& seed) {
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    QString text;
    const int words = 8 + int(next() % 23);
    for (int w = 0; w < words; ++w) {
        if (w)
            text += QLatin1Char(' ');
        if (next() % 11 == 0) {
            text += QStringLiteral("love");
            continue;
        }
        const int length = 1 + int(next() % 4);
        for (int s = 0; s < length; ++s) {
            // The product of two draws: low numbers, the common syllables, come up most.
            const quint32 rank = (next() % 2000) * (next() % 2000) / 2000;
            // The rank is at most 1999 * 1999 / 2000 = 1998, so the highest offset, 9990, stays
            // inside the Hangul syllables. Draws of 100 and 100 give rank 5, draws of 1000 and
            // 1000 rank 500.
            text += QChar(char16_t(0xAC00 + rank * 5));
        }
    }
    return text + QLatin1Char('.');
}

} // namespace

// The database is filled and indexed in a block of its own, so that connection is gone before the
// store opens the file. The time in the note covers creating, inserting and indexing.
void RunSimilarCardHintBenchmark(const BenchContext& ctx) {
    const QString file = ctx.folder + QStringLiteral("/data/similar.db");
    QElapsedTimer built;
    built.start();
    createEmptyDatabase(file);
    QStringList typedBack;
    {
        SqliteConnection db;
        db.open(file);
        SqliteTransaction tx(db);
        SqliteStatement insert(db, "INSERT INTO contents(citation, source) VALUES(?1, ?2)");
        quint32 seed = 77;
        for (int i = 0; i < ctx.cards; ++i) {
            const QString citation = VariedQuotation(seed);
            // The earlier card lands at index 0 and the later at 1; with 6 cards these are cards 2
            // and 3.
            if (i == ctx.cards / 3 || i == ctx.cards / 2)
                typedBack << citation;
            insert.bindText(1, citation);
            insert.bindText(2, QStringLiteral("출처 %1").arg(i % 1000));
            insert.run();
        }
        tx.commit();
        SearchIndex index(db);
        index.install();
        SearchIndex::Progress progress;
        // The loop also ends on a failed step, since a failure never reports completion and would
        // otherwise be repeated for ever.
        do
            progress = index.advance(20000);
        while (progress.ok && !progress.complete);
    }
    ctx.note(QStringLiteral("(similar card hint: %1 varied cards and their search index built in %2 s)")
                 .arg(ctx.cards)
                 .arg(double(built.elapsed()) / 1000, 0, 'f', 1));

    CardStore store(file);
    store.OpenCardStore();
    store.ClearFilters();
    SimilarCardHint hint(store);
    EditorExchange exchange;
    hint.attach(exchange, -1);
    // A card typed again with other spacing and punctuation, a card with a word changed, a new text.
    QString respaced = typedBack.value(0);
    respaced.replace(QLatin1Char(' '), QStringLiteral(", "));
    // value() gives an empty string where fewer than two cards were kept, instead of reading past
    // the list.
    QString changed = typedBack.value(1);
    // Replaces the first syllable of the second word: in "가나 다라." the space is at 2, so position 3
    // changes and "가나 책라." remains. Without a space indexOf gives -1 and the first character is
    // replaced.
    changed.replace(changed.indexOf(QLatin1Char(' ')) + 1, 1, QStringLiteral("책"));
    quint32 seed = 4242;
    const QStringList typed{respaced, changed, VariedQuotation(seed)};
    const QStringList names{QStringLiteral("a card again, other spacing"),
                            QStringLiteral("a card with one syllable changed"), QStringLiteral("a new text")};

    // Measured once and set beside all three rows, as the scan does not depend on the typed text.
    // Adding up the lengths makes each quotation be fetched, not just stepped over.
    double rawMs = medianMs(ctx.runs, [&] {
        SqliteConnection db;
        db.open(file);
        SqliteStatement all(db, "SELECT citation FROM contents");
        qint64 length = 0;
        while (all.step() == SqliteStatement::Step::Row)
            length += all.columnUtf8(0).size();
        Q_UNUSED(length);
    });
    for (qsizetype t = 0; t < typed.size(); ++t) {
        QString shown;
        const double ms = medianMs(ctx.runs, [&] { shown = exchange.similarCards(typed[t]); });
        // Asked once more outside the clock, because the timed call returns only the hint's text
        // and not the counters for the row.
        const SimilarCardSearch search = hint.finder().find(typed[t]);
        ctx.row(QStringLiteral("similar card hint, %1 → hint decided (%2; %3 look-ups, %4 keys, %5 cards "
                               "compared%6)")
                    .arg(names[t],
                         shown.isEmpty() ? QStringLiteral("no hint") : shown.section(QLatin1Char(' '), 3, 3))
                    .arg(search.lookUps)
                    .arg(search.keysRead)
                    .arg(search.compared)
                    .arg(search.complete ? QString() : QStringLiteral(", stopped at a limit")),
                ms, QStringLiteral("reading every quotation once"), rawMs);
    }
}

namespace {

// Sentences of 8 to 30 words drawn from sixty words of one to three syllables, the syllables from a set
// of thirty: text of little variety, where every character pair and most runs of four are common to
// thousands of texts, as in a long file of one author's formulaic highlights.
QString FewWordsSentence(quint32& seed) {
    // The vocabulary is built on the first call from a seed of its own, so all sentences share the
    // same sixty words whatever seed the caller passes.
    static const QStringList words = [] {
        QStringList made;
        quint32 wordSeed = 99;
        for (int w = 0; w < 60; ++w) {
            wordSeed = wordSeed * 1664525u + 1013904223u;
            QString word;
            // wordSeed stays fixed within a word: one part gives the length, and slices at shifts
            // 10, 15 and 20 give the syllables. Steps of 28 lead from one syllable without a final
            // consonant to the next. The first wordSeed, 1178692198, gives two syllables, with
            // offsets 66 * 28 and 40 * 28.
            for (quint32 s = 0; s < 1 + (wordSeed >> 8) % 3; ++s)
                word += QChar(char16_t(0xAC00 + 28 * (((wordSeed >> (10 + 5 * s)) % 30) + 40)));
            made << word;
        }
        return made;
    }();
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    QStringList sentence;
    const int count = 8 + int(next() % 23);
    for (int w = 0; w < count; ++w)
        sentence << words[int(next() % words.size())];
    return sentence.join(QLatin1Char(' ')) + QLatin1Char('.');
}

} // namespace

// Only the preview is timed: the entries are built in memory and nothing is imported, so the
// rounds share one database. 1,000 cards are met by 300 highlights.
void RunLowVarietyMarkingBenchmark(const BenchContext& ctx) {
    const QString file = ctx.folder + QStringLiteral("/data/fewwords.db");
    const int cardCount = ctx.cards;
    // As many highlights as the import of 150,000 entries against 500,000 cards had, in proportion.
    const int entryCount = std::max(1, ctx.cards * 3 / 10);
    createEmptyDatabase(file);
    QStringList stored;
    {
        SqliteConnection db;
        db.open(file);
        SqliteTransaction tx(db);
        SqliteStatement insert(db, "INSERT INTO contents(citation, source) VALUES(?1, ?2)");
        quint32 seed = 31;
        for (int i = 0; i < cardCount; ++i) {
            stored << FewWordsSentence(seed);
            insert.bindText(1, stored.last());
            insert.bindText(2, QStringLiteral("책 %1").arg(i % 500));
            insert.run();
        }
        tx.commit();
    }
    // Every tenth highlight a stored card again, every twenty-fifth one with a word changed.
    QList<HighlightEntry> entries;
    quint32 seed = 57;
    for (int i = 0; i < entryCount; ++i) {
        HighlightEntry entry;
        // The wide type keeps the product from overflowing, which an int would do from i =
        // 271,182, and the lower bound of 1 avoids a division by zero without cards. With 1,000
        // cards, entry 10 picks card 79190 % 1000 = 190 and so the source that card was stored
        // with.
        const int card = int((quint64(i) * 7919) % quint64(std::max(cardCount, 1)));
        entry.card.source = QStringLiteral("책 %1").arg(card % 500);
        // The two rules never meet, since 25k + 1 ends in 1 or 6. Of each hundred highlights ten
        // are exact repeats, four are changed and the rest are new sentences.
        if (i % 10 == 0 && cardCount > 0) {
            entry.card.citation = stored[card];
        } else if (i % 25 == 1 && cardCount > 0) {
            entry.card.citation = stored[card];
            entry.card.citation.replace(entry.card.citation.indexOf(QLatin1Char(' ')) + 1, 1,
                                        QStringLiteral("책"));
        } else {
            entry.card.citation = FewWordsSentence(seed);
        }
        entries << entry;
    }

    CardStore store(file);
    store.OpenCardStore();
    store.ClearFilters();
    QuietScreen screen;
    const ProgramPaths paths = ProgramPaths::fromProgramDir(ctx.folder);
    HighlightImportCommand command(store, screen, paths);
    QList<HighlightImportRow> rows;
    const double ms = medianMs(std::min(ctx.runs, 3), [&] {
        QString errorText;
        command.previewRows(entries, rows, errorText);
    });
    // Counts the rows with a non-empty mark, whatever the mark says, as the last round left them.
    qsizetype marked = 0;
    for (const HighlightImportRow& row : rows)
        marked += row.mark.isEmpty() ? 0 : 1;
    const double rawMs = medianMs(std::min(ctx.runs, 3), [&] {
        SqliteConnection db;
        db.open(file);
        SqliteStatement all(db, "SELECT citation FROM contents");
        qint64 length = 0;
        while (all.step() == SqliteStatement::Step::Row)
            length += all.columnUtf8(0).size();
        Q_UNUSED(length);
    });
    ctx.row(QStringLiteral("duplicate marks for the preview: %1 highlights of few words against %2 stored "
                           "cards (%3 marked)")
                .arg(entryCount)
                .arg(cardCount)
                .arg(marked),
            ms, QStringLiteral("reading every quotation once"), rawMs);
}
