/*
 * Drives the text import command against a real card store and a scripted screen, then reads the
 * store's file back to see what was kept. Fixture::run plays the user: it installs a handler that
 * fills in the exchange object, then starts the command, which takes the lines and source from
 * there. The tests compare the stored cards and source list with the input, and the screen's
 * record of messages, status texts and progress with what should have been shown. SQL triggers
 * given to the fixture make chosen inserts fail. On the side, the fixture notes at each round of
 * event handling whether a transaction was open.
 */
#include "commands/TextImportCommand.h"
#include "commands/TextImportExchange.h"
#include "import/TextImportFile.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTest>

using namespace quotarium;

namespace {

// Counts from 1, so numbered(3) ends with "인용구 3" and numbered(0) is empty. As no two lines are
// equal, a lost or swapped card shows up when the lists are compared.
QStringList numbered(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("인용구 %1").arg(i);
    return lines;
}

struct Fixture : StoreFixture {
    FakeScreen screen;
    // Whether a transaction was open whenever the window handled its events.
    QList<bool> openDuringEvents;

    // The setup statements go to the store fixture together with the cards and sources, so a
    // trigger is in place before a test runs the command.
    explicit Fixture(const QStringList& sources = {}, const QList<QByteArray>& setup = {},
                     const QList<std::pair<QString, QString>>& cards = {}) {
        open(cards, sources, setup);
        // The handler holds this fixture's address, so a Fixture must stay where it was built. The
        // store is looked up at each call.
        screen.onProcessEvents = [this] {
            openDuringEvents << store->workingSet().connection().inTransaction();
        };
    }
    // Runs the command with the dialog answering as given.
    void run(const QStringList& lines, const QString& source, bool confirmed = true) {
        // The handler refers to the arguments of this call of run and stays installed afterwards.
        // Start the command through run each time, so that a fresh handler replaces it.
        screen.onTextImport = [&](TextImportExchange& ex) {
            // The exchange must arrive unconfirmed and empty. If a check fails, it leaves only
            // this handler, and the exchange stays unconfirmed.
            QVERIFY(!ex.confirmed);
            QVERIFY(ex.lines.isEmpty());
            // Lines and source are filled in even for a cancelled dialog, so that the confirmed
            // flag alone has to stop the import.
            ex.lines = lines;
            ex.source = source;
            ex.confirmed = confirmed;
        };
        TextImportCommand(*store, screen).mmOpenCitationTextFileClick();
    }
};

} // namespace

class TestTextImportCommand : public QObject {
    Q_OBJECT

private slots:
    void cancelImportsNothing() {
        Fixture f;
        // With the window on top, the command has to lower it before the dialog opens. The log is
        // compared whole, so a status text or message after the cancel would fail the test as
        // well.
        f.screen.alwaysOnTop = true;
        f.run(numbered(3), QStringLiteral("출처"), false);
        QCOMPARE(f.screen.log, QStringList({QStringLiteral("ontop:off"), QStringLiteral("textImport")}));
        QCOMPARE(ReadContentRows(f.file).size(), 0);
        QCOMPARE(ReadSourceList(f.file), QStringList());
    }

    // Cards in list order, quotes intact, duplicates kept; the source enters the list once, and not
    // at all when it is there already.
    void importsLinesAsCardsOfOneSource_data() {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("afterwards");
        QTest::newRow("new source") << QStringList{QStringLiteral("맹자")}
                                    << QStringList({QStringLiteral("맹자"), QStringLiteral("논어")});
        QTest::newRow("known source")
            << QStringList{QStringLiteral("논어")} << QStringList{QStringLiteral("논어")};
        // Sources are matched with regard to case: "Analects" in the list does not keep "analects"
        // from being added.
        QTest::newRow("differs in case only")
            << QStringList{QStringLiteral("Analects")}
            << QStringList({QStringLiteral("Analects"), QStringLiteral("analects")});
    }
    void importsLinesAsCardsOfOneSource() {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, afterwards);
        // The card already there has the source 맹자, which two of the data rows leave out of the
        // list. The import must not add it on its own account.
        Fixture f(listed, {}, {{QStringLiteral("먼저 있던 카드"), QStringLiteral("맹자")}});
        // The last entry of the expected list doubles as the source to import, in the rows that
        // add it and in the one that does not.
        const QString source = afterwards.last();
        // Apostrophes, a repeated line and the SQL wildcards % and _ must all reach the file as
        // plain text.
        const QStringList lines = {QStringLiteral("it's 'quoted'"), QStringLiteral("둘째"),
                                   QStringLiteral("둘째"), QStringLiteral("%_ 넷째")};
        f.run(lines, source);
        const QList<std::pair<QString, QString>> cards = ReadCards(f.file);
        QCOMPARE(cards.size(), 5);
        // Index 0 is the earlier card, so the four lines are expected at 1 to 4.
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(cards[i + 1], std::make_pair(lines[i], source));
        QCOMPARE(ReadSourceList(f.file), afterwards);
        QCOMPARE(f.screen.entries(QStringLiteral("message:")), QStringList());
        // The count covers the imported cards only: 4, although the store now holds 5.
        QCOMPARE(f.screen.entries(QStringLiteral("status:")).last(), TextImportCommand::Finished(4));
        // The lists show the new cards.
        QCOMPARE(f.store->displaySet().contents().count(), 5);
    }

    // A long import keeps the window alive, never with a transaction open, and reports its progress.
    void longImportShowsProgress() {
        Fixture f;
        const int total = 3000;
        f.run(numbered(total), QStringLiteral("출처"));
        QCOMPARE(ReadContentRows(f.file).size(), total);
        // Checked first, because the next check would also pass if events had never been handled.
        QVERIFY(!f.openDuringEvents.isEmpty());
        QVERIFY(!f.openDuringEvents.contains(true));
        const auto& progress = f.screen.progress;
        QVERIFY(progress.size() >= 3);
        QCOMPARE(progress.first(), std::make_pair(qint64(0), qint64(total)));
        // The loop stops before the last report, whose 0 of 0 would break both checks. Equal
        // neighbours are allowed; only a step backwards fails.
        for (qsizetype i = 1; i + 1 < progress.size(); ++i) {
            QCOMPARE(progress[i].second, qint64(total));
            QVERIFY(progress[i].first >= progress[i - 1].first);
        }
        QCOMPARE(progress.at(progress.size() - 2), std::make_pair(qint64(total), qint64(total)));
        // Taken away at the end, where the count of the cards stays.
        QCOMPARE(progress.last(), std::make_pair(qint64(0), qint64(0)));
        QCOMPARE(f.screen.entries(QStringLiteral("status:")),
                 QStringList{TextImportCommand::Finished(total)});
    }

    // A store that refuses the n-th card: the import stops there with every card before it kept, one
    // message, and no refresh of the lists.
    void failedInsertStopsTheImport_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("how");
        // In SQLite, ABORT undoes the failing statement and leaves the transaction open, ROLLBACK
        // ends the whole transaction, and FAIL stops without undoing what the statement had done
        // so far. The cards before the refused one must survive all three.
        for (const char* how : {"ABORT", "ROLLBACK", "FAIL"})
            for (int n : {0, 1, 137, 999})
                QTest::addRow("%s at card %d", how, n) << n << QString::fromLatin1(how);
    }
    void failedInsertStopsTheImport() {
        QFETCH(int, n);
        QFETCH(QString, how);
        // The trigger counts the rows before each insert. With n = 137, the inserts that find 0 to
        // 136 rows pass, and the one that finds 137 is refused, which leaves exactly 137 cards.
        const QByteArray trigger =
            "CREATE TRIGGER refuse BEFORE INSERT ON contents WHEN (SELECT count(*) FROM "
            "contents) >= " +
            QByteArray::number(n) + " BEGIN SELECT RAISE(" + how.toLatin1() + ", 'refused'); END";
        Fixture f({}, {trigger});
        const QStringList lines = numbered(1000);
        f.run(lines, QStringLiteral("출처"));
        QCOMPARE(ReadCards(f.file).size(), n);
        // Each card that was kept must have its source too, not just its text.
        QCOMPARE(SourcesOf(ReadContentRows(f.file)), QStringList(n, QStringLiteral("출처")));
        QStringList stored;
        for (const auto& card : ReadCards(f.file))
            stored << card.first;
        QCOMPARE(stored, lines.mid(0, n));
        QCOMPARE(f.screen.entries(QStringLiteral("message:")), QStringList{CardStore::InsertCardFailed});
        QCOMPARE(f.screen.entries(QStringLiteral("status:")).last(), TextImportCommand::Finished(n));
        QVERIFY(!f.openDuringEvents.contains(true));
    }

    // A source that cannot enter the list is reported for each card and the import goes on.
    void failedSourceIsReportedPerCard() {
        // The trigger sits on the sources table alone, so the inserts into contents go through.
        Fixture f({},
                  {"CREATE TRIGGER refuse BEFORE INSERT ON sources BEGIN SELECT RAISE(ABORT, 'no'); END"});
        f.run(numbered(4), QStringLiteral("출처"));
        QCOMPARE(ReadCards(f.file).size(), 4);
        QCOMPARE(ReadSourceList(f.file), QStringList());
        // Four cards give four messages: one failure does not silence the next.
        QCOMPARE(f.screen.entries(QStringLiteral("message:")),
                 QStringList(4, TextImportCommand::SourceSaveFailed));
        QCOMPARE(f.screen.entries(QStringLiteral("status:")).last(), TextImportCommand::Finished(4));
    }

    // A text file with a byte-order mark, CR LF and blank lines: its non-blank lines become the cards.
    void fileLinesBecomeCards() {
        Fixture f;
        // The byte-order mark must not end up in the text of the first card.
        QByteArray bytes("\xEF\xBB\xBF");
        QStringList expected;
        for (int i = 1; i <= 2000; ++i) {
            const QString line = QStringLiteral("줄 %1 it's").arg(i);
            // The two leading spaces and the line ending are missing from the expected text, so
            // the reader has to strip them.
            bytes += "  " + line.toUtf8() + "\r\n";
            if (i % 3 == 0)
                bytes += " \t\r\n\r\n";
            expected << line;
        }
        const QString path = f.dir.filePath(QStringLiteral("lines.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out what is still buffered, so the reader below sees the whole file.
        file.close();
        const TextImportFileResult read = ReadTextImportFile(path);
        QVERIFY(read.ok);
        f.run(read.lines, QStringLiteral("파일 출처"));
        QStringList stored;
        for (const auto& card : ReadCards(f.file))
            stored << card.first;
        QCOMPARE(stored, expected);
        QCOMPARE(ReadSourceList(f.file), QStringList{QStringLiteral("파일 출처")});
    }
};

// No widgets are needed, as the fake screen takes the window's place.
QTEST_GUILESS_MAIN(TestTextImportCommand)
#include "test_textimportcommand.moc"
