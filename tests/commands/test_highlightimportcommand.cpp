/*
 * Drives the highlight import command against a fake screen and a freshly opened store, and checks
 * what it shows, logs and stores. A test writes an input file or fills the clipboard, sets the
 * screen's answers, calls run() with a reader, then compares the preview rows, the cards in the
 * store file and the order of the screen's log. Fixture ties these together: its preview callback
 * saves the rows and then lets the test's own function edit, confirm or leave them. Three small
 * readers defined here show that the command depends on the reader's interface, while the
 * importers' own readers are run on short samples. Some tests skip run() and call previewRows() or
 * importRows() directly to check the marks and the batches.
 */
#include "app/ProgramPaths.h"
#include "commands/HighlightImportCommand.h"
#include "import/HighlightCsv.h"
#include "import/KOReaderFiles.h"
#include "import/KindleClippings.h"
#include "import/PastedCards.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace quotarium;

// QTest carries table values through the meta-type system, so the reader pointer is declared here
// for addColumn() and QFETCH.
Q_DECLARE_METATYPE(const quotarium::CardReader*)

namespace {
using Cards = QList<std::pair<QString, QString>>;

// The line that closes one clipping in the Kindle samples. Being a QByteArray, it lets the
// literals beside it be joined with +, which two plain literals could not be.
const QByteArray Separator("==========\r\n");

// The command is declared last, so it is destroyed before the screen and the paths it was built
// with. The screen's callback captures this, so a Fixture has to stay where it was constructed.
struct Fixture : StoreFixture {
    FakeScreen screen;
    ProgramPaths paths;
    std::unique_ptr<HighlightImportCommand> command;
    // What the preview was handed, and what it does: untouched, confirmed as it was.
    QList<HighlightImportRow> shown;
    // Looked up when the preview opens, not when the fixture is built, so a test may replace it at
    // any point before run(). Leaving confirmed unset counts as cancelling.
    std::function<void(HighlightImportExchange&)> choose = [](HighlightImportExchange& e) {
        e.confirmed = true;
    };

    // The command is created only if the store opens. Otherwise it stays null, which is why a test
    // checks f.command before using it. The source list starts with 성경 alone, whatever cards are
    // passed in.
    explicit Fixture(const Cards& stored = {{u"사랑은 오래 참고, 사랑은 온유하며"_qs, u"성경"_qs}}) {
        paths = ProgramPaths::fromProgramDir(dir.path());
        if (open(stored, {u"성경"_qs})) {
            command = std::make_unique<HighlightImportCommand>(*store, screen, paths);
            // The rows are copied before choose runs, so shown holds what the command offered and
            // none of the edits a test makes afterwards.
            screen.onHighlightImport = [this](HighlightImportExchange& exchange) {
                shown = exchange.rows;
                choose(exchange);
            };
        }
    }
    // Creates the parent folders too, so a name such as "Some Book.sdr/metadata.epub.lua" works on
    // its own. An empty result means that the file could not be opened or took fewer bytes than
    // given. The file is closed when the function returns, before the command opens it.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return QString();
        return path;
    }
    // Drops the first card, taken to be the one the fixture stored. This holds for a fixture with
    // exactly one stored card: with two, the second would be reported as added.
    Cards added() const { return ReadCards(file).mid(1); }
};

// Each row as "[x] citation|source|mark".
QStringList Rows(const QList<HighlightImportRow>& rows) {
    QStringList out;
    for (const HighlightImportRow& row : rows)
        out << (row.checked ? u"[x] "_qs : u"[ ] "_qs) + row.card.citation + u'|' + row.card.source + u'|' +
                   row.mark;
    return out;
}

// A row without details still gives an empty string, so the positions match those of Rows().
QStringList Details(const QList<HighlightImportRow>& rows) {
    QStringList out;
    for (const HighlightImportRow& row : rows)
        out << row.details;
    return out;
}

// Readers of the test's own, one of each input, to show what the command takes from a reader.
// A file of lines "citation|source|note"; a file it cannot open is named with a reason of its own.
HighlightReadResult ReadLines(const QString& path, PasteSplit) {
    // The split argument is left unnamed because a file has no use for it here. A file with no
    // lines still counts as read and gives no entries.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return HighlightReadResult::failure(u"줄 파일을 열 수 없습니다: "_qs + path);
    HighlightReadResult result;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        HighlightEntry entry;
        // section() gives an empty string for a field that is not there, so "둘|책" becomes a
        // citation and a source with an empty note.
        entry.card.citation = line.section(u'|', 0, 0);
        entry.card.source = line.section(u'|', 1, 1);
        entry.note = line.section(u'|', 2, 2);
        result.entries << entry;
    }
    // Two lines are enough to give a warning together with a successful result, the case in which
    // the command must report and still go on.
    if (result.entries.size() > 1)
        result.warnings << u"줄이 여럿입니다"_qs;
    result.ok = true;
    return result;
}
// The input kind is left at its default, and the test that runs this reader expects the file
// dialog for it.
const CardReader LinesReader{.caption = u"줄 가져오기", .fileFilter = u"줄 파일|*.lines", .read = &ReadLines};

// The names of the files in a folder, each a card of the source "폴더".
HighlightReadResult ReadNames(const QString& folder, PasteSplit) {
    HighlightReadResult result;
    // Sorting by name makes the order of the cards independent of the order in which the files
    // were created.
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        HighlightEntry entry;
        entry.card.citation = name;
        entry.card.source = u"폴더"_qs;
        result.entries << entry;
    }
    result.ok = true;
    return result;
}
const CardReader NamesReader{
    .input = CardReader::Input::Folder, .caption = u"이름 가져오기", .read = &ReadNames};

// Text cut at ";", or at "," as well when the user asks for every line; what stood after a "#" is the
// entry's note, shown as what was left out.
HighlightReadResult ReadPieces(const QString& text, PasteSplit split) {
    // With "가, 나#뒤;다", the default split gives "가, 나" with the note "뒤", then "다". EveryLine first
    // turns the comma into a semicolon and gives "가", " 나" with the note "뒤", and "다". The space
    // before 나 is kept on purpose, so the expected rows have it as well.
    HighlightReadResult result;
    // replace() changes the string in place, so it works on a copy of the const text.
    const QString cut = split == PasteSplit::EveryLine ? QString(text).replace(u',', u';') : text;
    for (const QString& piece : cut.split(u';', Qt::SkipEmptyParts)) {
        HighlightEntry entry;
        entry.card.citation = piece.section(u'#', 0, 0);
        // Without an end index the section runs to the end of the piece, so a second "#" would
        // stay in the note.
        entry.note = piece.section(u'#', 1);
        result.entries << entry;
    }
    result.ok = true;
    return result;
}
const CardReader PiecesReader{.input = CardReader::Input::Clipboard,
                              .caption = u"조각 가져오기",
                              .offersSplit = true,
                              .noteLabel = u"뺀 것: ",
                              .read = &ReadPieces};

} // namespace

// QTest runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which fills its table. The class is declared in a .cpp file, so its generated moc code
// has to be included at the end.
class TestHighlightImportCommand : public QObject {
    Q_OBJECT

private slots:
    // Every importer: its fixture file, the rows the preview gets, the cards stored once confirmed.
    void importsThroughThePreview_data() {
        // The values streamed into a row must follow these columns in order and type, and QFETCH
        // finds them by these names.
        QTest::addColumn<const CardReader*>("reader");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<Cards>("stored");
        // Four clippings, one card. The text at 10-11 is the beginning of the one at 10-12, so the
        // shorter is left unticked in favour of the longer. The note is unticked because it is the
        // user's own text. The last differs from the stored card by a missing comma and still
        // counts as the same.
        QTest::newRow("Kindle: BOM, CR LF, no author, a note, a re-sized highlight, a stored card")
            << &KindleClippingsReader << u"My Clippings.txt"_qs
            << QByteArray(
                   "\xEF\xBB\xBF"
                   "책 (저자)\r\n- Your Highlight on Location 10-11 | Added on x\r\n\r\n짧은 구절 하나\r\n") +
                   Separator +
                   "책 (저자)\r\n- Your Highlight on Location 10-12 | Added on y\r\n\r\n짧은 구절 하나 "
                   "그리고 더\r\n" +
                   Separator + "Walden\r\n- Your Note on Location 5 | Added on z\r\n\r\nmy note\r\n" +
                   Separator +
                   "성경\r\n- Your Highlight on Location 7 | Added on z\r\n\r\n사랑은 오래 참고 사랑은 "
                   "온유하며\r\n" +
                   Separator
            << QStringList{u"[ ] 짧은 구절 하나|책 (저자)|더 긴 하이라이트가 있음"_qs,
                           u"[x] 짧은 구절 하나 그리고 더|책 (저자)|"_qs, u"[ ] my note|Walden|메모"_qs,
                           u"[ ] 사랑은 오래 참고 사랑은 온유하며|성경|1번 카드와 같음"_qs}
            << Cards{{u"짧은 구절 하나 그리고 더"_qs, u"책 (저자)"_qs}};
        // The sidecar holds no title, so the source is the folder name without ".sdr". The two
        // texts differ by an exclamation mark, which does not make them different, and the mark
        // counts rows from 1.
        QTest::newRow("KOReader sidecar: the book's folder names it, a row twice")
            << &KOReaderFileReader << u"Some Book.sdr/metadata.epub.lua"_qs
            << QByteArray(
                   "return { annotations = { { drawer = 'lighten', text = '첫 구절이 여기에', pageno = 3 },"
                   " { drawer = 'lighten', text = '첫 구절이 여기에!', pageno = 4 } } }")
            << QStringList{u"[x] 첫 구절이 여기에|Some Book|"_qs,
                           u"[ ] 첫 구절이 여기에!|Some Book|1행과 같음"_qs}
            << Cards{{u"첫 구절이 여기에"_qs, u"Some Book"_qs}};
        QTest::newRow("KOReader JSON")
            << &KOReaderFileReader << u"export.json"_qs
            << QByteArray("{\"title\":\"T\",\"author\":\"A\",\"entries\":[{\"text\":\"j\"}]}")
            << QStringList{u"[x] j|T (A)|"_qs} << Cards{{u"j"_qs, u"T (A)"_qs}};
        QTest::newRow("KOReader Markdown")
            << &KOReaderFileReader << u"export.md"_qs << QByteArray("# T\n##### A\n### Page 1 @ d\nm\n")
            << QStringList{u"[x] m|T (A)|"_qs} << Cards{{u"m"_qs, u"T (A)"_qs}};
        // The CR LF inside the quotes belongs to the highlight and comes out as a single \n, in
        // the preview and in the card. The author is empty, so the source is the title with no
        // brackets after it.
        QTest::newRow("CSV with a quoted line break")
            << &HighlightCsvReader << u"highlights.csv"_qs
            << QByteArray("Highlight,Book Title,Book Author\r\n\"줄 하나\r\n줄 둘\",책,\r\n")
            << QStringList{u"[x] 줄 하나\n줄 둘|책|"_qs} << Cards{{u"줄 하나\n줄 둘"_qs, u"책"_qs}};
    }
    void importsThroughThePreview() {
        QFETCH(const CardReader*, reader);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(Cards, stored);
        Fixture f;
        QVERIFY(f.command);
        const QString path = f.write(name, bytes);
        QVERIFY(!path.isEmpty());
        f.screen.onOpenFileName = [&](const QString&, const QString&) { return path; };
        // Turned on so that switching it off leaves a log entry. That entry must come first,
        // before the file dialog opens.
        f.screen.alwaysOnTop = true;
        f.command->run(*reader);
        QCOMPARE(Rows(f.shown), rows);
        QCOMPARE(f.added(), stored);
        QVERIFY(f.screen.cardPageSelected);
        QCOMPARE(f.screen.log.first(), u"ontop:off"_qs);
        // The rows are marked off the window's thread, before the preview.
        const qsizetype marking = f.screen.log.indexOf(u"work:"_qs + HighlightImportCommand::Marking);
        QVERIFY(marking >= 0);
        QVERIFY(f.screen.log.indexOf(u"highlightImport"_qs) > marking);
        const QString done = QString::number(stored.size()) + HighlightImportCommand::Stored;
        // Comparing the whole list also shows that no warning was given: the stored count is the
        // one message.
        QCOMPARE(f.screen.entries(u"message:"_qs), QStringList{done});
        QCOMPARE(f.screen.entries(u"status:"_qs).last(), done);
        // Each new source enters the source list once.
        QStringList sources{u"성경"_qs};
        // The expected list is the fixture's 성경 followed by the new sources in the order of their
        // cards. For the Kindle row that is 성경, then "책 (저자)".
        for (const auto& [citation, source] : stored)
            if (!sources.contains(source))
                sources << source;
        QCOMPARE(ReadSourceList(f.file), sources);
    }

    // Whatever a reader reads goes through the one preview: the dialog, the filter and the caption are
    // the reader's, its warnings come first, its notes follow its label.
    void anyFileReaderRunsThroughThePreview() {
        Fixture f;
        QVERIFY(f.command);
        const QString path = f.write(u"some.lines"_qs, "하나|책|덧붙인 말\n둘|책\n");
        f.screen.onOpenFileName = [&](const QString&, const QString&) { return path; };
        QString caption;
        f.choose = [&caption](HighlightImportExchange& e) {
            caption = e.caption;
            // A failed check inside this lambda returns from the lambda and not from the test. It
            // would leave confirmed unset, so the later comparison of stored cards would fail too.
            QVERIFY(!e.offersSplit);
            QVERIFY(!e.resplit);
            e.confirmed = true;
        };
        f.screen.alwaysOnTop = true;
        f.command->run(LinesReader);
        // The order matters here: always-on-top goes off, the dialog opens in the data folder with
        // the reader's filter, the warning is told, and then the rows are marked.
        QCOMPARE(f.screen.log.mid(0, 4),
                 (QStringList{u"ontop:off"_qs, u"openDialog:"_qs + f.paths.dataDir + u":줄 파일|*.lines"_qs,
                              u"message:"_qs + HighlightImportCommand::ReadPast + u"\n줄이 여럿입니다"_qs,
                              u"work:"_qs + HighlightImportCommand::Marking}));
        QCOMPARE(caption, u"줄 가져오기 - "_qs + path);
        QCOMPARE(Rows(f.shown), (QStringList{u"[x] 하나|책|"_qs, u"[x] 둘|책|"_qs}));
        QCOMPARE(Details(f.shown), (QStringList{u"메모: 덧붙인 말"_qs, QString()}));
        QCOMPARE(f.added(), (Cards{{u"하나"_qs, u"책"_qs}, {u"둘"_qs, u"책"_qs}}));

        // The reader's own reason when it cannot read; nothing is marked or shown.
        f.screen.log.clear();
        f.screen.onOpenFileName = [&](const QString&, const QString&) { return f.dir.filePath(u"없음"_qs); };
        f.screen.alwaysOnTop = true;
        f.command->run(LinesReader);
        // The whole log is compared, not its beginning, so a marking step or a preview after the
        // failed read would be noticed.
        QCOMPARE(f.screen.log,
                 (QStringList{u"ontop:off"_qs, u"openDialog:"_qs + f.paths.dataDir + u":줄 파일|*.lines"_qs,
                              u"error:줄 파일을 열 수 없습니다: "_qs + f.dir.filePath(u"없음"_qs)}));

        // A cancelled dialog reads nothing.
        f.screen.log.clear();
        f.screen.onOpenFileName = [](const QString&, const QString&) { return QString(); };
        f.screen.alwaysOnTop = true;
        f.command->run(LinesReader);
        // The two entries are the switch of always-on-top and the dialog itself. An empty file
        // name ends the run without an error message.
        QCOMPARE(f.screen.log.size(), 2);
    }

    void anyFolderReaderRunsThroughThePreview() {
        Fixture f;
        QVERIFY(f.command);
        // Written in the reverse of the expected order, so the result shows that the reader's
        // sorted order is kept through to the stored cards.
        f.write(u"names/나"_qs, "x");
        f.write(u"names/가"_qs, "x");
        const QString folder = f.dir.filePath(u"names"_qs);
        f.screen.onFolderName = [&](const QString&) { return folder; };
        QString caption;
        f.choose = [&caption](HighlightImportExchange& e) {
            caption = e.caption;
            e.confirmed = true;
        };
        f.screen.alwaysOnTop = true;
        f.command->run(NamesReader);
        QCOMPARE(f.screen.log.mid(0, 2),
                 (QStringList{u"ontop:off"_qs, u"folderDialog:"_qs + f.paths.dataDir}));
        QVERIFY(f.screen.log.filter(u"openDialog:"_qs).isEmpty());
        QCOMPARE(caption, u"이름 가져오기 - "_qs + folder);
        QCOMPARE(f.added(), (Cards{{u"가"_qs, u"폴더"_qs}, {u"나"_qs, u"폴더"_qs}}));
    }

    // A reader of the clipboard that offers the split choice is read again for each choice, and its
    // notes are shown under its own label.
    void aReaderThatOffersTheSplitIsReadForEachChoice() {
        Fixture f;
        QVERIFY(f.command);
        f.screen.clipboard = u"가, 나#뒤;다"_qs;
        QList<HighlightImportRow> everyLine;
        QList<HighlightImportRow> blankLines;
        // This function never confirms, so the readings can be compared while the store stays as
        // it was, which the last check relies on.
        f.choose = [&](HighlightImportExchange& e) {
            QCOMPARE(e.caption, u"조각 가져오기"_qs);
            QVERIFY(e.offersSplit);
            everyLine = e.resplit(true).value();
            blankLines = e.resplit(false).value();
        };
        f.command->run(PiecesReader);
        // "Dialog:" is part of both "openDialog:" and "folderDialog:", so one filter rules out the
        // two of them.
        QVERIFY(f.screen.log.filter(u"Dialog:"_qs).isEmpty());
        QCOMPARE(Rows(f.shown), (QStringList{u"[x] 가, 나||"_qs, u"[x] 다||"_qs}));
        QCOMPARE(Details(f.shown), (QStringList{u"뺀 것: 뒤"_qs, QString()}));
        QCOMPARE(Rows(everyLine), (QStringList{u"[x] 가||"_qs, u"[x]  나||"_qs, u"[x] 다||"_qs}));
        QCOMPARE(Details(everyLine), (QStringList{QString(), u"뺀 것: 뒤"_qs, QString()}));
        QCOMPARE(Rows(blankLines), Rows(f.shown));
        // Each reading is marked against the stored cards again.
        QCOMPARE(f.screen.log.filter(u"work:"_qs).size(), 3);
        QVERIFY(f.added().isEmpty());
    }

    // The rows as the user left them: a source edited, a duplicate ticked after all.
    void storesTheRowsAsEdited() {
        Fixture f;
        QVERIFY(f.command);
        const QString path =
            f.write(u"h.csv"_qs, "Highlight,Book Title\na,T\nb,T\n\"사랑은 오래 참고 사랑은 온유하며\",T\n");
        f.screen.onOpenFileName = [&](const QString&, const QString&) { return path; };
        // The edits are made in the exchange, and storing must go by them: the first card takes
        // the new source, b is left out though it was offered, and the third is stored because its
        // box is ticked.
        f.choose = [](HighlightImportExchange& e) {
            e.rows[0].card.source = u"고친 출처"_qs;
            e.rows[1].checked = false;
            e.rows[2].checked = true;
            e.confirmed = true;
        };
        f.command->run(HighlightCsvReader);
        QCOMPARE(f.added(),
                 (Cards{{u"a"_qs, u"고친 출처"_qs}, {u"사랑은 오래 참고 사랑은 온유하며"_qs, u"T"_qs}}));
    }

    void cancelledPreviewStoresNothing() {
        Fixture f;
        QVERIFY(f.command);
        const QString path = f.write(u"h.csv"_qs, "Highlight\na\n");
        f.screen.onOpenFileName = [&](const QString&, const QString&) { return path; };
        // Does nothing, so confirmed keeps its initial value. The preview has been shown by then,
        // which the row count below proves.
        f.choose = [](HighlightImportExchange&) {};
        f.command->run(HighlightCsvReader);
        QCOMPARE(f.shown.size(), 1);
        QVERIFY(f.added().isEmpty());
        QVERIFY(f.screen.entries(u"message:"_qs).isEmpty());
    }

    void unreadableFileShowsTheReason() {
        Fixture f;
        QVERIFY(f.command);
        // This file opens and reads well but holds no clippings, so the error comes from its
        // content. The second run covers a path that does not exist. The log is not cleared in
        // between, so the error count goes from 1 to 2.
        const QString path = f.write(u"My Clippings.txt"_qs, "just some text\n");
        f.screen.onOpenFileName = [&](const QString&, const QString&) { return path; };
        f.command->run(KindleClippingsReader);
        QVERIFY(!f.screen.log.contains(u"highlightImport"_qs));
        QCOMPARE(f.screen.entries(u"error:"_qs).size(), 1);
        QVERIFY(f.screen.entries(u"error:"_qs).first().contains(u"My Clippings.txt"_qs));
        f.screen.onOpenFileName = [&](const QString&, const QString&) {
            return f.dir.filePath(u"missing"_qs);
        };
        f.command->run(HighlightCsvReader);
        QCOMPARE(f.screen.entries(u"error:"_qs).size(), 2);
        QVERIFY(f.added().isEmpty());
    }

    void folderImportsEverySidecarUnderIt() {
        Fixture f;
        QVERIFY(f.command);
        // Four files cover the search. B has no title and takes its folder's name. A lies a level
        // deeper and has a title, which wins over the folder name. The file ending in .old is not
        // a sidecar. The broken one returns a function call in place of data, and must not keep
        // the others from being imported.
        f.write(u"books/B.sdr/metadata.pdf.lua"_qs,
                "return { annotations = { { pos0 = 'x', text = 'b' } } }");
        f.write(u"books/deeper/A.sdr/metadata.epub.lua"_qs,
                "return { doc_props = { title = '제목' }, annotations = { { pos0 = 'x', text = 'a' } } }");
        f.write(u"books/A.sdr/metadata.epub.lua.old"_qs,
                "return { annotations = { { pos0 = 'x', text = 'old' } } }");
        f.write(u"books/broken.sdr/metadata.epub.lua"_qs, "return { os.exit() }");
        f.screen.onFolderName = [&](const QString&) { return f.dir.filePath(u"books"_qs); };
        f.command->run(KOReaderFolderReader);
        QCOMPARE(f.screen.log.filter(u"folderDialog:"_qs),
                 (QStringList{u"folderDialog:"_qs + f.paths.dataDir}));
        QCOMPARE(Rows(f.shown), (QStringList{u"[x] b|B|"_qs, u"[x] a|제목|"_qs}));
        QCOMPARE(f.added(), (Cards{{u"b"_qs, u"B"_qs}, {u"a"_qs, u"제목"_qs}}));
    }

    void folderWithoutSidecars() {
        Fixture f;
        QVERIFY(f.command);
        // write() makes folders only on the way to a file, so the empty folder is created
        // directly.
        QVERIFY(QDir(f.dir.path()).mkpath(u"empty"_qs));
        f.screen.onFolderName = [&](const QString&) { return f.dir.filePath(u"empty"_qs); };
        f.command->run(KOReaderFolderReader);
        QCOMPARE(f.screen.entries(u"error:"_qs).size(), 1);
        QVERIFY(f.screen.entries(u"error:"_qs).first().contains(u"metadata.*.lua"_qs));
    }

    // A page is shown as a page, a Kindle location as a location.
    void placesInTheDetails() {
        Fixture f;
        QVERIFY(f.command);
        QString path = f.write(u"export.md"_qs, "# T\n### Page 22 @ d\ntext\n\n---\nnote\n");
        f.screen.onOpenFileName = [&](const QString&, const QString&) { return path; };
        f.command->run(KOReaderFileReader);
        QCOMPARE(f.shown.size(), 1);
        // The place comes first and the note follows it under its label, joined by " · ".
        QCOMPARE(f.shown[0].details, u"p. 22 · 메모: note"_qs);
        path = f.write(u"My Clippings.txt"_qs,
                       "B\r\n- Your Highlight on Location 10-11 | Added on x\r\n\r\nk\r\n" + Separator);
        f.command->run(KindleClippingsReader);
        // The second run replaced the saved rows, so the count is 1 again and not 2.
        QCOMPARE(f.shown.size(), 1);
        QCOMPARE(f.shown[0].details, u"위치 10-11"_qs);
    }

    // What the preview shows of a lone surrogate is what the card keeps.
    void previewShowsWhatIsStored() {
        Fixture f;
        QVERIFY(f.command);
        const QString path =
            f.write(u"export.json"_qs, "{\"title\":\"T\\ud800\",\"entries\":[{\"text\":\"a\\udc00b\"}]}");
        f.screen.onOpenFileName = [&](const QString&, const QString&) { return path; };
        f.command->run(KOReaderFileReader);
        QCOMPARE(Rows(f.shown), QStringList{u"[x] a\uFFFDb|T\uFFFD|"_qs});
        // Compared with the shown rows themselves: the replacement has to happen before the
        // preview, since a change made while storing would give a card the user never saw.
        QCOMPARE(f.added(), (Cards{{f.shown[0].card.citation, f.shown[0].card.source}}));
    }

    // The clipboard cut at blank lines, then at every line when the user asks, trailers shown.
    void pasteMany() {
        // The pasted copy names no source, and a short text is matched only within its own book.
        // The stored card is therefore a longer passage than the fixture's usual one.
        Fixture f({{u"사랑은 오래 참고, 사랑은 온유하며 시기하지 아니하며"_qs, u"성경"_qs}});
        QVERIFY(f.command);
        f.screen.clipboard =
            u"첫 구절\n둘째 줄\n출처: 책\n2024.03.05\n\n사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며"_qs;
        QList<HighlightImportRow> everyLine;
        f.choose = [&](HighlightImportExchange& e) {
            QVERIFY(e.offersSplit);
            QCOMPARE(e.caption, u"클립보드에서 여러 장 붙여넣기"_qs);
            QCOMPARE(e.rows.first().details, u"뺀 줄: 출처: 책 / 2024.03.05"_qs);
            // Cut at every line, the source line belongs to the line just above it, so "둘째 줄" gets
            // 책 and "첫 구절" gets none. The source and date lines do not become cards in either
            // reading.
            everyLine = e.resplit(true).value();
            // The rows of the new reading replace those in the exchange, and these are what gets
            // stored. Filling in the empty source does not tick the second row, so one card is
            // added, with the source it already had.
            e.rows = e.resplit(false).value();
            for (HighlightImportRow& row : e.rows)
                if (row.card.source.isEmpty())
                    row.card.source = u"모두의 출처"_qs;
            e.confirmed = true;
        };
        f.command->run(PastedCardsReader);
        QCOMPARE(
            Rows(f.shown),
            (QStringList{u"[x] 첫 구절\n둘째 줄|책|"_qs,
                         u"[ ] 사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며||1번 카드와 같음"_qs}));
        QCOMPARE(
            Rows(everyLine),
            (QStringList{u"[x] 첫 구절||"_qs, u"[x] 둘째 줄|책|"_qs,
                         u"[ ] 사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며||1번 카드와 같음"_qs}));
        QCOMPARE(f.added(), (Cards{{u"첫 구절\n둘째 줄"_qs, u"책"_qs}}));
    }

    // Stored in batches with the count shown, as every long import.
    void progressWhileStoring() {
        Fixture f;
        QVERIFY(f.command);
        QList<HighlightImportRow> rows;
        // Five different texts, ticked, with no marks or details. They go straight to
        // importRows(), so no dialog, marking or preview takes part.
        for (int i = 0; i < 5; ++i)
            rows.append({{.citation = u"구절 %1"_qs.arg(i), .source = u"S"_qs}, QString(), QString(), true});
        f.command->setMaxBatchCards(2);
        QVERIFY(f.command->importRows(rows));
        QCOMPARE(f.added().size(), 5);
        // With batches of two, the five cards go in as 2, 2 and 1. The first report is 2 of 5, and
        // the closing (0, 0) clears the count.
        QCOMPARE(f.screen.progress.first(), (std::pair<qint64, qint64>(2, 5)));
        QCOMPARE(f.screen.progress.last(), (std::pair<qint64, qint64>(0, 0)));
        QVERIFY(f.screen.processEventsCalls >= 2);
    }

    // A file of another program too large to read (a 2 GB file chosen by mistake) is refused with its
    // name before anything of it is read; a sparse file, so the test costs no disk.
    void fileTooLargeIsRefused_data() {
        QTest::addColumn<const CardReader*>("reader");
        QTest::addColumn<QString>("name");
        QTest::newRow("Kindle") << &KindleClippingsReader << u"My Clippings.txt"_qs;
        QTest::newRow("CSV") << &HighlightCsvReader << u"export.csv"_qs;
        QTest::newRow("KOReader") << &KOReaderFileReader << u"book.sdr/metadata.epub.lua"_qs;
    }
    void fileTooLargeIsRefused() {
        QFETCH(const CardReader*, reader);
        QFETCH(QString, name);
        Fixture f;
        QVERIFY(f.command);
        const QString path = f.write(name, QByteArray());
        QFile file(path);
        // The LL suffix is needed because 2147483648 is one more than a 32-bit int can hold. The
        // file was written empty and closed, and resize() extends it by name without opening it.
        QVERIFY(file.resize(2LL * 1024 * 1024 * 1024));
        f.screen.onOpenFileName = [&](const QString&, const QString&) { return path; };
        f.command->run(*reader);
        QVERIFY(!f.screen.log.contains(u"highlightImport"_qs));
        QCOMPARE(f.screen.entries(u"error:"_qs),
                 QStringList{u"파일이 너무 커서 읽지 않습니다: "_qs + path +
                             u"\n파일은 2048 MB이고, 다른 프로그램의 파일은 512 MB까지 읽습니다."_qs});
        QVERIFY(f.added().isEmpty());
    }

    // Each mark names the card or the row it repeats. A short text repeats only what its own book
    // has, and a stored card is inside a passage of another book only where it is a good part of it.
    void marksNameWhatTheyRepeat_data() {
        QTest::addColumn<Cards>("stored");
        QTest::addColumn<Cards>("texts");
        QTest::addColumn<QStringList>("rows");
        const QString passage =
            u"The Department of Philosophy met in the old hall on Monday to settle, after a "
            u"long quarrel, who would teach the course."_qs;
        // "Department" is 10 of the passage's 119 characters, too small a part to count as an
        // overlap. The same word alone is no repeat in another book either, but in its own book it
        // is, with the full stop and the capital making no difference.
        QTest::newRow("a one-word card of another book")
            << Cards{{u"Department."_qs, u"영어 단어장"_qs}}
            << Cards{{passage, u"철학사"_qs},
                     {u"department"_qs, u"철학사 2권"_qs},
                     {u"Department"_qs, u"영어 단어장"_qs}}
            << QStringList{u"[x] "_qs + passage + u"|철학사|"_qs, u"[x] department|철학사 2권|"_qs,
                           u"[ ] Department|영어 단어장|1번 카드와 같음"_qs};
        const QString meeting = u"The Department of Philosophy met in the old hall on Monday to settle"_qs;
        // Row 1 equals card 1 but for punctuation, and is long enough to match across books. Card
        // 2 fills 29 of the 68 characters of row 2, so they overlap. Row 3 lies within both card 1
        // and row 1, and the mark names the row. Rows 4 and 5 differ by one syllable: the earlier
        // stays ticked and the later is called similar.
        QTest::newRow("cards and rows named")
            << Cards{{u"사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며"_qs, u"성경"_qs},
                     {u"met in the old hall on Monday"_qs, u"회의록"_qs}}
            << Cards{{u"사랑은 오래 참고, 사랑은 온유하며 시기하지 아니하며!"_qs, u"다른 책"_qs},
                     {meeting, u"철학사"_qs},
                     {u"오래 참고 사랑은 온유하며 시기하지"_qs, u"다른 책"_qs},
                     {u"우리는 오늘도 책을 읽으며 지난날의 기억을 천천히 떠올린다"_qs, u"S"_qs},
                     {u"우리는 오늘도 책은 읽으며 지난날의 기억을 천천히 떠올린다"_qs, u"T"_qs}}
            << QStringList{
                   u"[ ] 사랑은 오래 참고, 사랑은 온유하며 시기하지 아니하며!|다른 책|1번 카드와 같음"_qs,
                   u"[ ] "_qs + meeting + u"|철학사|2번 카드와 겹침"_qs,
                   u"[ ] 오래 참고 사랑은 온유하며 시기하지|다른 책|1행과 겹침"_qs,
                   u"[x] 우리는 오늘도 책을 읽으며 지난날의 기억을 천천히 떠올린다|S|"_qs,
                   u"[ ] 우리는 오늘도 책은 읽으며 지난날의 기억을 천천히 떠올린다|T|4행과 비슷함"_qs};
    }
    void marksNameWhatTheyRepeat() {
        QFETCH(Cards, stored);
        QFETCH(Cards, texts);
        QFETCH(QStringList, rows);
        // The cards are stored in the order given, which is the order the card numbers in the
        // marks follow.
        Fixture f(stored);
        QVERIFY(f.command);
        QList<HighlightEntry> entries;
        for (const auto& [citation, source] : texts) {
            HighlightEntry entry;
            entry.card.citation = citation;
            entry.card.source = source;
            entries << entry;
        }
        QList<HighlightImportRow> shown;
        QString errorText;
        // Called directly with made-up entries, so the marks are tested without a reader, a dialog
        // or a confirmation.
        QVERIFY(f.command->previewRows(entries, shown, errorText));
        QCOMPARE(Rows(shown), rows);
    }

    // An entry the reader found cut off is marked and left unticked, beside any other mark.
    void entriesThatMayBeCutAreMarked() {
        Fixture f;
        QVERIFY(f.command);
        QList<HighlightEntry> entries(3);
        entries[0].card.citation = u"끝까지 읽힌 구절입니다"_qs;
        entries[1].card.citation = u"도중에 끊긴 구"_qs;
        entries[1].maybeCut = true;
        // Copied before its own flag is set, so the first entry stays whole and ticked. The third
        // then has two reasons to be unticked, and the mark lists the cut before the repeat.
        entries[2] = entries[0];
        entries[2].maybeCut = true;
        for (HighlightEntry& entry : entries)
            entry.card.source = u"책"_qs;
        QList<HighlightImportRow> rows;
        QString errorText;
        QVERIFY(f.command->previewRows(entries, rows, errorText));
        QCOMPARE(Rows(rows), (QStringList{u"[x] 끝까지 읽힌 구절입니다|책|"_qs,
                                          u"[ ] 도중에 끊긴 구|책|잘렸을 수 있음"_qs,
                                          u"[ ] 끝까지 읽힌 구절입니다|책|잘렸을 수 있음 · 1행과 같음"_qs}));
    }

    // What could not be read is told in one message before the preview, and the import goes on: here
    // the books of a folder that could not be read, the first twenty named.
    void warningsBeforeThePreview() {
        Fixture f;
        QVERIFY(f.command);
        f.write(u"books/A.sdr/metadata.epub.lua"_qs,
                "return { annotations = { { pos0 = 'x', text = 'a' } } }");
        // The number is padded to two digits, broken00 to broken21, so that sorting by name gives
        // the same order as counting.
        for (int i = 0; i < 22; ++i)
            f.write(u"books/broken%1.sdr/metadata.epub.lua"_qs.arg(i, 2, 10, QLatin1Char('0')),
                    "return { os.exit() }");
        f.screen.onFolderName = [&](const QString&) { return f.dir.filePath(u"books"_qs); };
        f.command->run(KOReaderFolderReader);
        const QStringList messages = f.screen.entries(u"message:"_qs);
        QCOMPARE(messages.size(), 2);
        const QStringList lines = messages.first().split(u'\n');
        // One heading, twenty named books and one closing line make 22. That this equals the
        // number of broken books is chance: the closing line counts the 22 - 20 = 2 left unnamed.
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines.first(), HighlightImportCommand::ReadPast);
        QVERIFY(lines[1].startsWith(u"broken00.sdr/metadata.epub.lua: "_qs));
        QVERIFY(lines[20].startsWith(u"broken19.sdr/metadata.epub.lua: "_qs));
        QCOMPARE(lines.last(), u"… 외 2건"_qs);
        QVERIFY(f.screen.log.indexOf(u"message:"_qs + messages.first()) <
                f.screen.log.indexOf(u"highlightImport"_qs));
        QCOMPARE(f.added(), (Cards{{u"a"_qs, u"A"_qs}}));
        QCOMPARE(messages.last(), u"1"_qs + HighlightImportCommand::Stored);
    }

    // "취소" while the rows are being marked: no preview, nothing stored, nothing said.
    void stoppedMarkingImportsNothing() {
        Fixture f;
        QVERIFY(f.command);
        const QString path = f.write(u"h.csv"_qs, "Highlight,Book Title\na,T\n");
        f.screen.onOpenFileName = [&](const QString&, const QString&) { return path; };
        // Makes the screen answer as if the user had stopped the work. It stays set for both runs,
        // one from a file and one from the clipboard.
        f.screen.cancelWork = true;
        f.command->run(HighlightCsvReader);
        f.screen.clipboard = u"첫 구절\n\n둘째 구절"_qs;
        f.command->run(PastedCardsReader);
        // Both runs got as far as marking, so the missing preview is due to the stop and not to a
        // failed read.
        QCOMPARE(f.screen.log.filter(u"work:"_qs).size(), 2);
        QVERIFY(!f.screen.log.contains(u"highlightImport"_qs));
        QVERIFY(f.added().isEmpty());
        QVERIFY(f.screen.entries(u"message:"_qs).isEmpty());
        QVERIFY(f.screen.entries(u"error:"_qs).isEmpty());
    }
};

// Runs the tests with a QCoreApplication and no GUI, which is enough because the fake screen takes
// the place of the window.
QTEST_GUILESS_MAIN(TestHighlightImportCommand)
#include "test_highlightimportcommand.moc"
