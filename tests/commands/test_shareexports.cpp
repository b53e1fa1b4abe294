#include "app/ProgramPaths.h"
#include "app/SettingsRecord.h"
#include "app/util/FileWriter.h"
#include "commands/CardCommands.h"
#include "commands/ExportCommands.h"
#include "commands/SearchCommands.h"
#include "export/CsvExport.h"
#include "export/MarkdownExport.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

const QByteArray Bom("\xEF\xBB\xBF");

// Two sources that clean to one file name ("a b" and "ab"), an empty source, a quotation with a line
// break and Markdown marks, and one with CSV's separators.
const Cards SomeCards{
    {u"사랑은 오래 참고"_qs, u"고린도전서"_qs}, {u"첫 줄\r\n# 둘째 줄"_qs, u"토지 (박경리)"_qs},
    {u"\"예, 아니오\""_qs, u"고린도전서"_qs},   {u"공백 있는 출처"_qs, u"a b"_qs},
    {u"공백 없는 출처"_qs, u"ab"_qs},           {u"출처 없음"_qs, QString()},
    {u"> 인용 속 인용"_qs, u"토지 (박경리)"_qs}};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray page(const QString& source, const QStringList& citations) {
    QString text = MarkdownHeading(source) + u"\r\n"_qs;
    for (const QString& citation : citations)
        text += u"\r\n"_qs + MarkdownQuoteLines(citation).join(u"\r\n"_qs) + u"\r\n"_qs;
    return text.toUtf8();
}

QByteArray table(const Cards& cards, const QList<int>& rows) {
    QByteArray bytes = Bom + CsvHeaderRow().toUtf8() + "\r\n";
    for (int row : rows)
        bytes += CsvCardRow(cards[row].first, cards[row].second).toUtf8() + "\r\n";
    return bytes;
}

struct Fixture : StoreFixture {
    FakeScreen screen;
    SettingsRecord settings;
    ProgramPaths paths;
    std::unique_ptr<CardCommands> cards;
    std::unique_ptr<ExportCommands> exports;

    bool open(const Cards& cardList) {
        if (!StoreFixture::open(cardList))
            return false;
        make(dir.path());
        return true;
    }
    void make(const QString& programDir) {
        paths = ProgramPaths::fromProgramDir(programDir);
        cards = std::make_unique<CardCommands>(*store, screen, settings);
        exports = std::make_unique<ExportCommands>(*store, screen, *cards, settings, paths, QString());
    }
    void search(const QString& text) {
        screen.search = text;
        SearchCommands(*store, screen).search();
    }
    void confirms(const QString& text) {
        screen.onLineInput = [text](LineInputExchange& e) {
            e.text = text;
            e.confirmed = true;
        };
    }
    QString data(const QString& name) const { return paths.dataDir + u"/"_qs + name; }
    QStringList exported() const {
        return QDir(paths.dataDir).entryList({u"md_*"_qs, u"cards*"_qs}, QDir::Files, QDir::Name);
    }
};
} // namespace

class TestShareExports : public QObject {
    Q_OBJECT
private slots:
    void listedMarkdownOnePagePerSource();
    void listedMarkdownOfASearchResult();
    void markdownOfOneSource_data();
    void markdownOfOneSource();
    void csvOfTheListedCards_data();
    void csvOfTheListedCards();
    void failedWriteShowsTheError_data();
    void failedWriteShowsTheError();
    void unreadableCardsWriteNothing_data();
    void unreadableCardsWriteNothing();
};

// Every listed card lands on its source's page, in idx order; the sources that clean to one name get
// two files, the empty source a page of its own, and the message counts cards and pages.
void TestShareExports::listedMarkdownOnePagePerSource() {
    Fixture f;
    QVERIFY(f.open(SomeCards));
    f.store->displaySet().contents().setCurrentRow(2);
    f.exports->mmSaveListedAsMarkdownClick();
    // The list's selection stays where it was.
    QCOMPARE(f.store->displaySet().contents().currentRow(), 2);
    QCOMPARE(f.exported(), (QStringList{u"md_.md"_qs, u"md_ab.md"_qs, u"md_ab_2.md"_qs,
                                        u"md_고린도전서.md"_qs, u"md_토지(박경리).md"_qs}));
    QCOMPARE(readAll(f.data(u"md_고린도전서.md"_qs)),
             page(u"고린도전서"_qs, {SomeCards[0].first, SomeCards[2].first}));
    QCOMPARE(readAll(f.data(u"md_토지(박경리).md"_qs)),
             page(u"토지 (박경리)"_qs, {SomeCards[1].first, SomeCards[6].first}));
    QCOMPARE(readAll(f.data(u"md_ab.md"_qs)), page(u"a b"_qs, {SomeCards[3].first}));
    QCOMPARE(readAll(f.data(u"md_ab_2.md"_qs)), page(u"ab"_qs, {SomeCards[4].first}));
    QCOMPARE(readAll(f.data(u"md_.md"_qs)), page(QString(), {SomeCards[5].first}));
    QCOMPARE(f.screen.log,
             QStringList{u"message:"_qs + ExportCommands::MarkdownPagesSavedMessage(f.paths.dataDir, 7, 5)});
    // A line break inside a quotation and a mark at a line start, byte for byte.
    QVERIFY(readAll(f.data(u"md_토지(박경리).md"_qs))
                .contains(u"> 첫 줄\r\n> \\# 둘째 줄\r\n\r\n> \\> 인용 속 인용\r\n"_qs.toUtf8()));
}

// Only the cards the list shows are taken; with none found no page is written.
void TestShareExports::listedMarkdownOfASearchResult() {
    Fixture f;
    QVERIFY(f.open(SomeCards));
    f.search(u"줄"_qs);
    f.exports->mmSaveListedAsMarkdownClick();
    QCOMPARE(f.exported(), QStringList{u"md_토지(박경리).md"_qs});
    QCOMPARE(readAll(f.data(u"md_토지(박경리).md"_qs)), page(u"토지 (박경리)"_qs, {SomeCards[1].first}));

    f.search(u"없는 말"_qs);
    f.screen.log.clear();
    f.exports->mmSaveListedAsMarkdownClick();
    QCOMPARE(f.screen.log,
             QStringList{u"message:"_qs + ExportCommands::MarkdownPagesSavedMessage(f.paths.dataDir, 0, 0)});
}

void TestShareExports::markdownOfOneSource_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("two cards") << u"토지 (박경리)"_qs << u"md_토지(박경리).md"_qs << QList<int>{1, 6};
    QTest::newRow("letter case counts") << u"AB"_qs << u"md_AB.md"_qs << QList<int>{};
    QTest::newRow("slash stays in data") << u"../x"_qs << u"md_.._x.md"_qs << QList<int>{};
}

void TestShareExports::markdownOfOneSource() {
    QFETCH(QString, source);
    QFETCH(QString, file);
    QFETCH(QList<int>, rows);
    Fixture f;
    QVERIFY(f.open(SomeCards));
    f.search(u"사랑"_qs); // the list's search does not narrow a source's page
    f.confirms(source);
    f.screen.log.clear();
    f.exports->mmSaveSourceAsMarkdownClick();
    QStringList citations;
    for (int row : rows)
        citations << SomeCards[row].first;
    QCOMPARE(f.exported(), QStringList{file});
    QCOMPARE(readAll(f.data(file)), page(source, citations));
    QCOMPARE(f.screen.entries(u"message:"_qs),
             QStringList{ExportCommands::MarkdownSavedMessage(f.data(file), int(rows.size()))});
}

// The table of the listed cards, named by the search that listed them.
void TestShareExports::csvOfTheListedCards_data() {
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("all cards") << QString() << u"cards.csv"_qs << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("search result") << u"출처"_qs << u"cards_출처.csv"_qs << QList<int>{3, 4, 5};
    QTest::newRow("nothing found") << u"없는 말?"_qs << u"cards_없는말_.csv"_qs << QList<int>{};
}

void TestShareExports::csvOfTheListedCards() {
    QFETCH(QString, searched);
    QFETCH(QString, file);
    QFETCH(QList<int>, rows);
    Fixture f;
    QVERIFY(f.open(SomeCards));
    if (!searched.isEmpty())
        f.search(searched);
    const int selected = rows.isEmpty() ? -1 : 0;
    f.store->displaySet().contents().setCurrentRow(selected);
    f.screen.log.clear();
    f.exports->mmSaveListedAsCsvClick();
    QCOMPARE(f.store->displaySet().contents().currentRow(), selected);
    QCOMPARE(f.exported(), QStringList{file});
    QCOMPARE(readAll(f.data(file)), table(SomeCards, rows));
    QCOMPARE(f.screen.log,
             QStringList{u"message:"_qs + ExportCommands::CsvSavedMessage(f.data(file), int(rows.size()))});
}

// A data folder that is a file: the error box names the file, no message follows.
void TestShareExports::failedWriteShowsTheError_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("listed markdown") << u"listed markdown"_qs;
    QTest::newRow("source markdown") << u"source markdown"_qs;
    QTest::newRow("csv") << u"csv"_qs;
}

void TestShareExports::failedWriteShowsTheError() {
    QFETCH(QString, command);
    Fixture f;
    QVERIFY(f.open(SomeCards));
    QTemporaryDir plain;
    QVERIFY(WriteFileAtomically(plain.filePath(u"data"_qs), "a file where the folder should be").ok);
    f.make(plain.path());
    f.confirms(u"고린도전서"_qs);
    f.screen.log.clear();
    if (command == u"listed markdown"_qs)
        f.exports->mmSaveListedAsMarkdownClick();
    else if (command == u"source markdown"_qs)
        f.exports->mmSaveSourceAsMarkdownClick();
    else
        f.exports->mmSaveListedAsCsvClick();
    const QStringList errors = f.screen.entries(u"error:"_qs);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(plain.path() + u"/data/"_qs), qPrintable(errors[0]));
    QVERIFY(f.screen.entries(u"message:"_qs).isEmpty());
}

// The table went away behind the program's back: the engine's reason, and no file.
void TestShareExports::unreadableCardsWriteNothing_data() {
    failedWriteShowsTheError_data();
}

void TestShareExports::unreadableCardsWriteNothing() {
    QFETCH(QString, command);
    Fixture f;
    QVERIFY(f.open(SomeCards));
    f.search(u"줄"_qs);
    f.confirms(u"고린도전서"_qs);
    QVERIFY(ExecuteOn(f.file, "ALTER TABLE contents RENAME TO gone"));
    f.screen.log.clear();
    if (command == u"listed markdown"_qs)
        f.exports->mmSaveListedAsMarkdownClick();
    else if (command == u"source markdown"_qs)
        f.exports->mmSaveSourceAsMarkdownClick();
    else
        f.exports->mmSaveListedAsCsvClick();
    const QStringList errors = f.screen.entries(u"error:"_qs);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(u"contents"_qs), qPrintable(errors[0]));
    QCOMPARE(f.exported(), QStringList{});
}

QTEST_GUILESS_MAIN(TestShareExports)
#include "test_shareexports.moc"
