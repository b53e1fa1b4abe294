/*
 * Runs the export commands over a scratch database and a fake screen, then compares the written
 * files byte for byte and the screen's log entry by entry. Each test builds its own Fixture, opens
 * the store, sets up list row, search box and dialog answer as needed, and calls the command.
 * Clearing the log just before a command leaves only what that command asked for. Expected browser
 * pages use the program's own heading and line functions, so they check which cards appear and in
 * what order. A small export defined here shows what an export decides and what the shared run()
 * does.
 */
#include "app/ProgramPaths.h"
#include "app/SettingsRecord.h"
#include "app/util/FileWriter.h"
#include "commands/CardCommands.h"
#include "commands/ExportCommands.h"
#include "commands/SearchCommands.h"
#include "export/ExportPages.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/ScratchMount.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

// The files of the built-in exports start with these three bytes. Comparisons are made on raw
// bytes, so expected content has to include them.
const QByteArray Bom("\xEF\xBB\xBF");
const QString NoCard = u"인용구를 선택하지 않았습니다!"_qs;
// Face and Size go into the settings in make() and into the expected lines in browserLines(). Both
// sides have to use the same values or every page comparison fails.
const QString Face = u"굴림체"_qs;
constexpr int Size = 3;

// Latin sources show the letter case rules; the second card holds markup, the third a line break.
const Cards SixCards{
    {u"사랑은 오래 참고"_qs, u"고린도전서"_qs},  {u"<b>아는 것</b>이 &amp; 힘이다"_qs, u"Bacon"_qs},
    {u"첫 줄\r\n둘째 줄"_qs, u"고린도전서"_qs},  {u"대소문자가 다른 출처"_qs, u"bacon"_qs},
    {u"뒤에 공백이 있는 출처"_qs, u"Bacon "_qs}, {u"it's"_qs, u"Bacon"_qs}};

// A file that cannot be opened gives a marker text instead of empty bytes, so a missing file never
// compares equal to an empty one and is easy to spot in the failure output.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every line, the last one too, is closed with CR LF after the mark. An empty list therefore gives
// the mark alone, and line breaks inside a card's text pass through unchanged.
QByteArray fileOf(const QStringList& lines) {
    QByteArray bytes = Bom;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// The rows are zero-based positions in the given cards, not idx values: row 1 of SixCards is the
// card with idx 2. Their order here is the order expected in the page.
QStringList browserLines(const Cards& cards, const QList<int>& rows) {
    QStringList lines;
    for (int row : rows)
        lines << BrowserCardLine(cards[row].first, cards[row].second, Face, Size);
    return lines;
}

// The database, the commands over it and a program folder of their own.
struct Fixture : StoreFixture {
    FakeScreen screen;
    SettingsRecord settings;
    ProgramPaths paths;
    // The text ends with its own line break. An exported footer line gets another one after it,
    // which is why the expected blog files end with two.
    QString footer = u"<p>꼬리말</p>\r\n"_qs;
    // Members are destroyed in reverse order, so exports goes before the cards object it was built
    // on, and both go before the screen, the settings and the store of the base. Keep the
    // declarations in this order.
    std::unique_ptr<CardCommands> cards;
    std::unique_ptr<ExportCommands> exports;

    // Opens the store over these cards; the program folder is the database's unless given.
    bool open(const Cards& cardList, const QString& programDir = QString()) {
        // When the store does not open, both command objects stay null, so a test has to check the
        // result before it uses them.
        if (!StoreFixture::open(cardList))
            return false;
        make(programDir.isEmpty() ? dir.path() : programDir);
        return true;
    }
    // Can be called again after open() to point the commands at another program folder while the
    // database stays where it is. The tests of file names and failed writes depend on this.
    void make(const QString& programDir) {
        paths = ProgramPaths::fromProgramDir(programDir);
        settings.setBrowserFontName(Face);
        settings.setBrowserFontSize(Size);
        // The export commands are built on this object, so replacing it means replacing them too,
        // with no command run in between.
        cards = std::make_unique<CardCommands>(*store, screen, settings);
        exports = std::make_unique<ExportCommands>(*store, screen, *cards, settings, paths, footer);
    }

    // Takes a row of the list as shown, so its meaning changes with a search: after a search for
    // Bacon, row 0 is the card with idx 2.
    void select(int row) { store->displaySet().contents().setCurrentRow(row); }
    int selectedRow() const { return store->displaySet().contents().currentRow(); }
    // The text stays in the search box afterwards, and an export reads the box when it runs. A
    // test that wants another heading text has to set the box again after the search.
    void search(const QString& text) {
        screen.search = text;
        SearchCommands(*store, screen).search();
    }
    // Installs the answer for every later source dialog until the handler is replaced. The text is
    // captured by value because the handler runs after this call has returned.
    void confirms(const QString& text) {
        screen.onLineInput = [text](LineInputExchange& e) {
            e.text = text;
            e.confirmed = true;
        };
    }
    QString data(const QString& name) const { return paths.dataDir + u'/' + name; }
    // Picks out the log entries that hand a file or folder to another program, in the order they
    // were made. An empty result means that no browser, folder or editor was asked for.
    QStringList shellRequests() const {
        QStringList out;
        for (const QString& line : screen.log)
            if (line.startsWith(u"open:"_qs) || line.startsWith(u"openQuiet:"_qs) ||
                line.startsWith(u"textEditor:"_qs))
                out << line;
        return out;
    }
};
// An export of the test's own, to show what the one body takes from an export: its files are named
// by the source in lower case, the kind of run and the number, and hold no byte-order mark; a header
// that names the page and the search, a line for each card, a footer.
template <ExportedCards kind, AfterExport afterIt> class TestExport : public CardExport {
public:
    // The folder and the search text are taken when the export is constructed, so each run() shows
    // the box as it was for that run.
    explicit TestExport(const ExportContext& context)
        : dataDir_(context.paths.dataDir)
        , search_(context.searchText) {}
    ExportedCards cards() const override { return kind; }
    QString confirmText() const override { return u"무엇을 내보낼까요?"_qs; }
    QString confirmCaption() const override { return u"내보내기"_qs; }
    // An export of the listed cards has no source, so its first file is "t__1.t". The sources
    // "Bacon" and "bacon" both give "t_bacon_1.t", and only the number can tell them apart: a
    // fileName() that left it out could not resolve such a clash.
    QString fileName(const ExportPage& page) const override {
        return dataDir_ + u"/t_"_qs + page.source.toLower() + (page.empty ? u"_none_"_qs : u"_"_qs) +
               QString::number(page.number) + u".t"_qs;
    }
    // Differs from the built-in exports, which shows that the mark is the export's choice.
    // Expected bytes for this export come from linesOf(), not fileOf().
    bool byteOrderMark() const override { return false; }
    QStringList header(const ExportPage& page) const override {
        return {u"head "_qs + page.source, u"search "_qs + search_};
    }
    // The idx in front makes the choice and order of the cards readable in the expected lines.
    QString row(const Card& card) const override {
        return QString::number(card.idx) + u": "_qs + card.citation;
    }
    QStringList footer() const override { return {u"foot"_qs}; }
    AfterExport after() const override { return afterIt; }
    // Puts all three arguments into the message, so a test can check each: four cards in one file
    // end in " 4/1".
    QString savedMessage(const QString& where, int count, int files) const override {
        return where + u' ' + QString::number(count) + u'/' + QString::number(files);
    }

private:
    const QString dataDir_;
    const QString search_;
};

// The counterpart of fileOf() for an export without the byte-order mark; each line is closed in
// the same way.
QByteArray linesOf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}
} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. The column names and types there have to match the
// QFETCH calls, which look them up by name at run time.
class TestExportCommands : public QObject {
    Q_OBJECT
private slots:
    void listedCardsPage_data();
    void listedCardsPage();
    void listedPageTakesOnlyTheListedCards_data();
    void listedPageTakesOnlyTheListedCards();
    void sourcePage_data();
    void sourcePage();
    void confirmExportSourceFillsTheDialog();
    void withoutSelectionTheClipboardIsOffered();
    void declinedDialogWritesNothing_data();
    void declinedDialogWritesNothing();
    void blogHtmlThenByTheSetting_data();
    void blogHtmlThenByTheSetting();
    void sourceWithoutCards_data();
    void sourceWithoutCards();
    void textList();
    void exactMatchDespiteColumnCollation();
    void fileNames_data();
    void fileNames();
    void failedWriteShowsOnlyTheError_data();
    void failedWriteShowsOnlyTheError();
    void unreadableCardsWriteNothing_data();
    void unreadableCardsWriteNothing();
    void footerAndFolders();
    void anyExportRunsThroughTheOneBody();
};

// The page of the listed cards: the heading with the search box text, the cards the list shows in idx
// order, every byte as written; afterwards the list is on its last row and the browser is asked to
// open the page.
void TestExportCommands::listedCardsPage_data() {
    QTest::addColumn<Cards>("cards");
    // The searched text is really run as a search and decides the cards. The typed text is only
    // left in the box when the export starts and decides the heading.
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("all cards") << SixCards << QString() << QString() << QList<int>{0, 1, 2, 3, 4, 5};
    // The search ignores letter case and also finds the source with a trailing space, hence rows
    // 1, 3, 4 and 5. The exact match used for a source page would give fewer.
    QTest::newRow("search result, letter case ignored")
        << SixCards << u"bacon"_qs << u"  bacon "_qs << QList<int>{1, 3, 4, 5};
    QTest::newRow("typed but not searched")
        << SixCards << QString() << u"사랑"_qs << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("spaces in the box") << SixCards << QString() << u"   "_qs << QList<int>{0, 1, 2, 3, 4, 5};
    // An empty list still produces a page, holding the heading alone, and the selected row is then
    // -1.
    QTest::newRow("empty list") << Cards{} << QString() << QString() << QList<int>{};
    QTest::newRow("nothing found") << SixCards << u"없는 말"_qs << u"없는 말"_qs << QList<int>{};
}

void TestExportCommands::listedCardsPage() {
    QFETCH(Cards, cards);
    QFETCH(QString, searched);
    QFETCH(QString, typed);
    QFETCH(QList<int>, rows);
    Fixture f;
    QVERIFY(f.open(cards));
    if (!searched.isEmpty())
        f.search(searched);
    f.screen.search = typed;
    // Starts on the first row so that the move to the last one can be seen. An empty list has no
    // row to select.
    if (f.store->displaySet().contents().rowCount() > 0)
        f.select(0);
    f.screen.log.clear();

    f.exports->mmViewAllInListToBrowserClick();

    QCOMPARE(readAll(f.paths.viewerFile),
             fileOf(QStringList{ListedCardsHeading(typed)} + browserLines(cards, rows)));
    QCOMPARE(f.screen.log, QStringList{u"open:"_qs + f.paths.viewerFile});
    // The last row is the count less one: 5 for all six cards, 3 for the four cards found, and -1
    // when nothing is listed.
    QCOMPARE(f.selectedRow(), int(rows.size()) - 1);
}

// Another program changed the file after the list was read: the page holds the listed cards that
// still exist, and no card the list does not show.
void TestExportCommands::listedPageTakesOnlyTheListedCards_data() {
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QList<int>>("rows");
    // Row 1 is missing because its card, idx 2, is deleted during the test. The two cards added
    // there must not show up in either case.
    QTest::newRow("whole list") << QString() << QList<int>{0, 2, 3, 4, 5};
    QTest::newRow("search result") << u"bacon"_qs << QList<int>{3, 4, 5};
}

void TestExportCommands::listedPageTakesOnlyTheListedCards() {
    QFETCH(QString, searched);
    QFETCH(QList<int>, rows);
    Fixture f;
    QVERIFY(f.open(SixCards));
    if (!searched.isEmpty())
        f.search(searched);
    // These changes go to the database file behind the store's back, after the list was read. The
    // added cards have the source Bacon, so they would match the search as well: one gets a new
    // idx, the other has idx 0 and would sort before all listed cards. A page made by repeating
    // the query, or by taking a range of idx values, would be caught.
    QVERIFY(ExecuteOn(f.file, "DELETE FROM contents WHERE idx = 2"));
    QVERIFY(ExecuteOn(f.file, "INSERT INTO contents(citation, source) VALUES('new card', 'Bacon')"));
    QVERIFY(
        ExecuteOn(f.file, "INSERT INTO contents(idx, citation, source) VALUES(0, 'first of all', 'Bacon')"));
    f.exports->mmViewAllInListToBrowserClick();
    QCOMPARE(readAll(f.paths.viewerFile),
             fileOf(QStringList{ListedCardsHeading(searched)} + browserLines(SixCards, rows)));
}

// The page of one source: every card whose source is the confirmed text exactly, whatever the list
// shows; the list's selection stays where it was.
void TestExportCommands::sourcePage_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("Hangul source") << u"고린도전서"_qs << QString() << QList<int>{0, 2};
    // Only rows 1 and 5 have exactly this source. Row 3 differs in letter case and row 4 in its
    // trailing space.
    QTest::newRow("letter case counts") << u"Bacon"_qs << QString() << QList<int>{1, 5};
    QTest::newRow("other case") << u"bacon"_qs << QString() << QList<int>{3};
    QTest::newRow("space inside differs") << u"고린도 전서"_qs << QString() << QList<int>{};
    // The list shows only Bacon cards here, yet the page has to hold both cards of the other
    // source: it is read from the whole table, not from the list.
    QTest::newRow("search result in force") << u"고린도전서"_qs << u"Bacon"_qs << QList<int>{0, 2};
}

void TestExportCommands::sourcePage() {
    QFETCH(QString, source);
    QFETCH(QString, searched);
    QFETCH(QList<int>, rows);
    Fixture f;
    QVERIFY(f.open(SixCards));
    // The selected card has the source Bacon, in the whole list and in the search result.
    const int selected = searched.isEmpty() ? 1 : 0;
    if (!searched.isEmpty())
        f.search(searched);
    f.select(selected);
    // The dialog is answered with the row's own source, which often differs from that of the
    // selected card. The page has to follow the answer.
    f.confirms(source);
    f.screen.log.clear();

    f.exports->mmViewToBrowseBySourceClick();

    QCOMPARE(readAll(f.paths.viewerFile),
             fileOf(QStringList{SourceCardsHeading(source)} + browserLines(SixCards, rows)));
    // The selected card's source is copied first, because the dialog takes its text from the
    // clipboard. So the log shows Bacon even when another source is confirmed.
    QCOMPARE(f.screen.log, (QStringList{u"clipboard:Bacon"_qs, u"status:출처를 복사했습니다. : Bacon"_qs,
                                        u"lineInput"_qs, u"open:"_qs + f.paths.viewerFile}));
    QCOMPARE(f.selectedRow(), selected);
}

void TestExportCommands::confirmExportSourceFillsTheDialog() {
    Fixture f;
    QVERIFY(f.open(SixCards));
    f.select(2);
    f.screen.alwaysOnTop = true;
    LineInputExchange seen;
    // Set beforehand so that the later check means something: it becomes false only if the dialog
    // is really opened with an unconfirmed exchange.
    seen.confirmed = true;
    f.screen.onLineInput = [&seen](LineInputExchange& e) {
        seen = e;
        e.text = u"베이컨"_qs;
        e.confirmed = true;
    };
    // The returned value is what the dialog handed back, not the source that was offered.
    QCOMPARE(f.exports->ConfirmExportSource(u"설명"_qs, u"확인하기"_qs),
             std::optional<QString>(u"베이컨"_qs));
    QCOMPARE(seen.caption, u"출처 확인"_qs);
    QCOMPARE(seen.description, u"설명"_qs);
    QCOMPARE(seen.okCaption, u"확인하기"_qs);
    QCOMPARE(seen.cancelCaption, u"취소"_qs);
    QCOMPARE(seen.text, u"고린도전서"_qs);
    QVERIFY(!seen.confirmed);
    // Stay-on-top is switched off before the dialog opens.
    QCOMPARE(f.screen.log.mid(2), (QStringList{u"ontop:off"_qs, u"lineInput"_qs}));

    // The three callers and their texts.
    QStringList asked;
    // This handler leaves the exchange unconfirmed, so each of the three commands stops after its
    // dialog and only the texts are gathered.
    f.screen.onLineInput = [&asked](LineInputExchange& e) { asked << e.description + u'|' + e.okCaption; };
    f.exports->mmViewToBrowseBySourceClick();
    f.exports->mmSaveAsTextClick();
    f.exports->mmSaveHTMLCSSCitationClick();
    QCOMPARE(asked, (QStringList{u"위 출처에 해당하는 인용구만 인터넷 브라우저로 보시겠습니까?|보기"_qs,
                                 u"위 출처에 해당하는 모든 자료를 텍스트 형식으로 저장합니다.|저장하기"_qs,
                                 u"위 출처에 해당하는 모든 자료를 HTML 형식으로 저장합니다.|저장하기"_qs}));
}

// With no card in the list the copy shows its message, and the dialog offers whatever the clipboard
// held; the command goes on with what the user confirms.
void TestExportCommands::withoutSelectionTheClipboardIsOffered() {
    Fixture f;
    QVERIFY(f.open(SixCards));
    // A search without a result empties the list, which leaves no card whose source could be
    // copied.
    f.search(u"없는 말"_qs);
    f.screen.clipboard = u"Bacon"_qs;
    QString offered;
    // The offered text is confirmed unchanged, so the export runs for the clipboard's Bacon.
    f.screen.onLineInput = [&offered](LineInputExchange& e) {
        offered = e.text;
        e.confirmed = true;
    };
    f.screen.log.clear();
    f.exports->mmSaveAsTextClick();
    QCOMPARE(offered, u"Bacon"_qs);
    const QString file = f.dir.filePath(u"data/list_Bacon.txt"_qs);
    // Two cards are saved although the list is empty: the source is matched against the table,
    // where idx 2 and idx 6 have exactly Bacon.
    QCOMPARE(f.screen.log, (QStringList{u"message:"_qs + NoCard, u"lineInput"_qs,
                                        u"message:"_qs + TextListExport::SavedMessage(file, 2)}));
    QCOMPARE(f.screen.clipboard, u"Bacon"_qs);
}

void TestExportCommands::declinedDialogWritesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("page, cancelled") << u"page"_qs << false;
    // Confirming an empty text has to end the command just as cancelling does, instead of making a
    // page for an empty source.
    QTest::newRow("page, empty text confirmed") << u"page"_qs << true;
    QTest::newRow("html, cancelled") << u"html"_qs << false;
    QTest::newRow("text, cancelled") << u"text"_qs << false;
}

void TestExportCommands::declinedDialogWritesNothing() {
    QFETCH(QString, command);
    QFETCH(bool, confirmed);
    Fixture f;
    QVERIFY(f.open(SixCards));
    // With this setting a completed HTML export would change the clipboard and show a message, so
    // a command that wrongly went on would show in the checks below.
    f.settings.setAfterTistoryHtmlSave(1);
    QVERIFY(WriteFileAtomically(f.paths.viewerFile, "previous page").ok);
    f.select(0);
    f.screen.onLineInput = [confirmed](LineInputExchange& e) {
        // The cancelled cases still carry a source that has cards. A command that looked at the
        // text but not at the confirmed flag would write a file and fail here.
        e.text = confirmed ? QString() : u"고린도전서"_qs;
        e.confirmed = confirmed;
    };
    // Taken after the previous page is written, so any difference later comes from the command.
    const QStringList before = QDir(f.paths.dataDir).entryList(QDir::Files);
    if (command == u"page"_qs)
        f.exports->mmViewToBrowseBySourceClick();
    else if (command == u"html"_qs)
        f.exports->mmSaveHTMLCSSCitationClick();
    else
        f.exports->mmSaveAsTextClick();
    QCOMPARE(readAll(f.paths.viewerFile), QByteArray("previous page"));
    QCOMPARE(QDir(f.paths.dataDir).entryList(QDir::Files), before);
    // The source copied for the dialog stays on the clipboard; nothing follows the dialog.
    QCOMPARE(f.screen.clipboard, u"고린도전서"_qs);
    QCOMPARE(f.screen.log.last(), u"lineInput"_qs);
}

// The blog card HTML of a source, then by the setting: the clipboard and the message, the text
// editor, or nothing.
void TestExportCommands::blogHtmlThenByTheSetting_data() {
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("appendFooter");
    QTest::newRow("clipboard, footer") << 1 << true;
    QTest::newRow("clipboard, no footer") << 1 << false;
    QTest::newRow("text editor") << 2 << true;
    // Only 1 and 2 lead to an action. For 0 and for an unknown value such as 7 the file is still
    // written, but nothing follows.
    QTest::newRow("never saved: nothing") << 0 << false;
    QTest::newRow("other value: nothing") << 7 << true;
}

void TestExportCommands::blogHtmlThenByTheSetting() {
    QFETCH(int, after);
    QFETCH(bool, appendFooter);
    Fixture f;
    QVERIFY(f.open(SixCards));
    f.settings.setAfterTistoryHtmlSave(after);
    f.settings.setAppendFooter(appendFooter);
    // Row 0 has another source than the one confirmed below, so the file name and contents show
    // that the confirmed text is used.
    f.select(0);
    f.confirms(u"Bacon"_qs);
    f.screen.log.clear();

    f.exports->mmSaveHTMLCSSCitationClick();

    const QString path = f.dir.filePath(u"data/quote_Bacon.html"_qs);
    QStringList lines{BlogCardLine(SixCards[1].first, u"Bacon"_qs),
                      BlogCardLine(SixCards[5].first, u"Bacon"_qs)};
    // The footer follows a <br> on a line of its own. Its own line break stays and fileOf() adds a
    // second.
    if (appendFooter)
        lines << u"<br><p>꼬리말</p>\r\n"_qs;
    const QByteArray bytes = fileOf(lines);
    QCOMPARE(readAll(path), bytes);
    QStringList expected{u"clipboard:고린도전서"_qs, u"status:출처를 복사했습니다. : 고린도전서"_qs,
                         u"lineInput"_qs};
    // The clipboard gets the same text as the file but without the three bytes of the mark, hence
    // mid(3). The message comes after the copy.
    if (after == 1) {
        expected << u"clipboard:"_qs + QString::fromUtf8(bytes.mid(3))
                 << u"message:"_qs + path +
                        u"\r\r2개의 인용구를 티스토리용 HTML로 저장하고 클립보드에 복사했습니다!\r\r"
                        "티스토리 블로그에서 [쓰기] - [HTML]을 클릭하고 클립보드의 내용을 붙여 넣으세요."_qs;
    } else if (after == 2) {
        expected << u"textEditor:"_qs + path;
    }
    QCOMPARE(f.screen.log, expected);
    if (after == 1)
        QVERIFY(f.screen.clipboard.endsWith(u"\r\n"_qs));
}

// No card has the confirmed source: the file is named by the prefix and the extension alone, and the
// count is 0; the file named by the source is not touched.
void TestExportCommands::sourceWithoutCards_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("appendFooter");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The footer does not depend on there being cards: with none found it is the only content
    // after the mark.
    QTest::newRow("html with footer")
        << u"html"_qs << true << u"quote_.html"_qs
        << QByteArray("\xEF\xBB\xBF<br><p>\xEA\xBC\xAC\xEB\xA6\xAC\xEB\xA7\x90</p>\r\n\r\n")
        << u"\r\r0개의 인용구를 티스토리용 HTML로 저장하고 클립보드에 복사했습니다!\r\r"
           "티스토리 블로그에서 [쓰기] - [HTML]을 클릭하고 클립보드의 내용을 붙여 넣으세요."_qs;
    QTest::newRow("html without footer: the mark alone")
        << u"html"_qs << false << u"quote_.html"_qs << Bom
        << u"\r\r0개의 인용구를 티스토리용 HTML로 저장하고 클립보드에 복사했습니다!\r\r"
           "티스토리 블로그에서 [쓰기] - [HTML]을 클릭하고 클립보드의 내용을 붙여 넣으세요."_qs;
    // The footer setting is on here, but the text list takes no footer, so only the mark is left.
    QTest::newRow("text") << u"text"_qs << true << u"list_.txt"_qs << Bom
                          << u"\r\r0개의 인용구를 텍스트 파일로 저장했습니다!"_qs;
}

void TestExportCommands::sourceWithoutCards() {
    QFETCH(QString, command);
    QFETCH(bool, appendFooter);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.open(SixCards));
    f.settings.setAfterTistoryHtmlSave(1);
    f.settings.setAppendFooter(appendFooter);
    // Differs from every source in SixCards by letter case alone, so the exact match finds
    // nothing.
    f.confirms(u"BACON"_qs);
    const QString named =
        f.dir.filePath(command == u"html"_qs ? u"data/quote_BACON.html"_qs : u"data/list_BACON.txt"_qs);
    // This is the name the export would use if the source had cards. Its old content has to
    // survive, since the result goes to the file without a source in its name.
    QVERIFY(WriteFileAtomically(named, "kept").ok);
    if (command == u"html"_qs)
        f.exports->mmSaveHTMLCSSCitationClick();
    else
        f.exports->mmSaveAsTextClick();
    const QString path = f.dir.filePath(u"data/"_qs + file);
    QCOMPARE(readAll(path), bytes);
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList{path + message});
    QCOMPARE(readAll(named), QByteArray("kept"));
}

void TestExportCommands::textList() {
    Fixture f;
    QVERIFY(f.open(SixCards));
    f.settings.setAppendFooter(true);
    f.select(0);
    f.confirms(u"고린도전서"_qs);
    f.screen.log.clear();
    f.exports->mmSaveAsTextClick();
    const QString path = f.dir.filePath(u"data/list_고린도전서.txt"_qs);
    // A line break inside a quotation is kept, so the second card takes two lines of the file but
    // counts as one in the message. No footer follows, although the setting is on.
    QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBF") + u"사랑은 오래 참고 / 고린도전서\r\n"
                                                         "첫 줄\r\n둘째 줄 / 고린도전서\r\n"_qs.toUtf8());
    // The first three entries are the copy, its status text and the dialog. The clipboard then
    // still holds the source, since this export does not copy its result.
    QCOMPARE(f.screen.log.mid(3),
             QStringList{u"message:"_qs + path + u"\r\r2개의 인용구를 텍스트 파일로 저장했습니다!"_qs});
    QCOMPARE(f.screen.clipboard, u"고린도전서"_qs);
}

// A column declared to ignore letter case does not widen the match.
void TestExportCommands::exactMatchDespiteColumnCollation() {
    Fixture f;
    QVERIFY(f.makeDataFolder());
    // The fixture's open() has no place for a column type, so the steps are done by hand: create
    // the database, open the store, clear the filters, then make the commands.
    QVERIFY(CreateTestDatabase(f.file, SixCards, {}, u"TEXT COLLATE NOCASE"_qs));
    QVERIFY(!f.makeStore().OpenCardStore());
    f.store->ClearFilters();
    f.make(f.dir.path());
    f.confirms(u"bacon"_qs);
    f.exports->mmSaveAsTextClick();
    // If the column's own comparison were used, idx 2 and idx 6 with the source Bacon would be in
    // the file as well. Only idx 4 may be.
    QCOMPARE(readAll(f.dir.filePath(u"data/list_bacon.txt"_qs)),
             Bom + u"대소문자가 다른 출처 / bacon\r\n"_qs.toUtf8());
}

// Only the part after the prefix is cleaned: a program folder with a space or a "#" still gets its
// files in its own data folder, and a source with "/" never leaves it.
void TestExportCommands::fileNames_data() {
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("file");
    // Spaces are dropped, while the slash and the question mark each become an underscore.
    QTest::newRow("space, slash and question mark")
        << QString() << u"무엇을 왜 / 어떻게?"_qs << u"list_무엇을왜_어떻게_.txt"_qs;
    // The dots stay, but with every slash replaced the result is one plain file name and cannot
    // lead to a parent folder.
    QTest::newRow("climbing out stays in data") << QString() << u"../../x"_qs << u"list_.._.._x.txt"_qs;
    QTest::newRow("folder with a space and #") << u"My Quotes #1"_qs << u"Plato"_qs << u"list_Plato.txt"_qs;
    QTest::newRow("backslash and colon kept") << QString() << u"a\\b:c"_qs << u"list_a\\b:c.txt"_qs;
    // A NUL would end the path early, so the file would be saved under another name than reported.
    QTest::newRow("NUL dropped") << QString() << QString(u"가\0나"_qs) << u"list_가나.txt"_qs;
    QTest::newRow("control characters dropped")
        << QString() << u"\t가\r\n나\x01\x1f\x7f\u0085다"_qs << u"list_가나다.txt"_qs;
}

void TestExportCommands::fileNames() {
    QFETCH(QString, programFolder);
    QFETCH(QString, source);
    QFETCH(QString, file);
    Fixture f;
    // A seventh card carries the source under test, so the export finds exactly one card and uses
    // the name with the source in it.
    QVERIFY(f.open(SixCards + Cards{{u"인용구"_qs, source}}));
    QString program = f.dir.path();
    if (!programFolder.isEmpty()) {
        program = f.dir.filePath(programFolder);
        QVERIFY(QDir().mkpath(program + u"/data"_qs));
    }
    f.make(program);
    f.confirms(source);
    f.exports->mmSaveAsTextClick();
    const QString path = program + u"/data/"_qs + file;
    // Listing the folder catches a file saved under a slightly different name, which a check of
    // the expected path alone would not explain.
    QCOMPARE(QDir(program + u"/data"_qs).entryList({u"list_*"_qs}, QDir::Files), QStringList{file});
    // Cleaning applies to the file name only: the line in the file keeps the source as it is,
    // control characters included.
    QCOMPARE(readAll(path), Bom + (u"인용구 / "_qs + source + u"\r\n"_qs).toUtf8());
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList{TextListExport::SavedMessage(path, 1)});
}

// A file that cannot be written: the error box names it, and nothing follows — no message, no
// clipboard change, no browser or editor — while the previous file stays whole.
void TestExportCommands::failedWriteShowsOnlyTheError_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("command");
    for (const QString& place : {u"data is a file"_qs, u"read-only folder"_qs, u"full disk"_qs})
        for (const QString& command :
             {u"listed page"_qs, u"source page"_qs, u"html 1"_qs, u"html 2"_qs, u"text"_qs})
            QTest::addRow("%s, %s", qPrintable(place), qPrintable(command)) << place << command;
}

void TestExportCommands::failedWriteShowsOnlyTheError() {
    QFETCH(QString, place);
    QFETCH(QString, command);
    // A long quotation: more than the small disk holds.
    const QString longCitation(300 * 1024, u'x');
    Fixture f;
    QVERIFY(f.open(Cards{{longCitation, u"Bacon"_qs}, {u"짧은 인용구"_qs, u"Bacon"_qs}}));

    // The names the commands would write to. They exist beforehand so that the test can tell
    // whether a failed write damaged them.
    const QStringList previous{u"temp.html"_qs, u"quote_Bacon.html"_qs, u"list_Bacon.txt"_qs};
    const auto putPrevious = [&previous](const QString& folder) {
        QDir().mkpath(folder + u"/data"_qs);
        for (const QString& name : previous)
            WriteFileAtomically(folder + u"/data/"_qs + name, "previous");
    };
    // Declared outside the branches so that the mount lasts until the final checks. One case uses
    // a plain folder and needs no mount.
    std::optional<ScratchMount> mount;
    QTemporaryDir plain;
    QString program;
    // With a file named "data" in the way, no path below it can be created or written.
    if (place == u"data is a file"_qs) {
        program = plain.path();
        QVERIFY(WriteFileAtomically(plain.filePath(u"data"_qs), "a file where the folder should be").ok);
    } else {
        // The read-only folder gets its earlier files through the callback, since nothing could be
        // written there afterwards. The full disk is filled just below, once its path is known.
        mount.emplace(place == u"full disk"_qs ? ScratchMount::tmpfs(64)
                                               : ScratchMount::readOnly(putPrevious));
        // Without a usable mount the case is skipped rather than failed.
        if (!mount->ok())
            QSKIP(qPrintable(mount->whyNot()));
        program = mount->path();
        if (place == u"full disk"_qs)
            putPrevious(program);
    }
    f.make(program);
    // Value 2 would open the text editor and value 1 would copy and show a message, so the two
    // HTML cases cover both kinds of follow-up that a failed write has to prevent.
    f.settings.setAfterTistoryHtmlSave(command == u"html 2"_qs ? 2 : 1);
    f.settings.setAppendFooter(true);
    f.select(1);
    f.confirms(u"Bacon"_qs);
    f.screen.log.clear();

    if (command == u"listed page"_qs)
        f.exports->mmViewAllInListToBrowserClick();
    else if (command == u"source page"_qs)
        f.exports->mmViewToBrowseBySourceClick();
    else if (command.startsWith(u"html"_qs))
        f.exports->mmSaveHTMLCSSCitationClick();
    else
        f.exports->mmSaveAsTextClick();

    const QStringList errors = f.screen.entries(u"error:"_qs);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(program + u"/data/"_qs), qPrintable(errors[0]));
    QVERIFY(f.screen.log.last().startsWith(u"error:"_qs));
    QVERIFY(f.screen.entries(u"message:"_qs).isEmpty());
    QVERIFY(f.shellRequests().isEmpty());
    // The source is copied before the dialog, so it is there even though the write failed later.
    // The page of the listed cards has no dialog and leaves the clipboard empty. For HTML,
    // anything else would mean that unsaved output was copied.
    QCOMPARE(f.screen.clipboard, command == u"listed page"_qs ? QString() : u"Bacon"_qs);
    if (place != u"data is a file"_qs) {
        for (const QString& name : previous)
            QCOMPARE(readAll(program + u"/data/"_qs + name), QByteArray("previous"));
        // An equal count shows that no partly written or temporary file was left beside the
        // earlier ones.
        QCOMPARE(QDir(program + u"/data"_qs).entryList(QDir::Files).size(), previous.size());
    }
}

// The cards cannot be read (the table went away behind the program's back): the error box shows the
// engine's reason and nothing is written or opened.
void TestExportCommands::unreadableCardsWriteNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("listed page") << u"listed page"_qs;
    QTest::newRow("listed page, search result") << u"search result"_qs;
    QTest::newRow("source page") << u"source page"_qs;
    QTest::newRow("html") << u"html"_qs;
}

void TestExportCommands::unreadableCardsWriteNothing() {
    QFETCH(QString, command);
    Fixture f;
    QVERIFY(f.open(SixCards));
    f.settings.setAfterTistoryHtmlSave(1);
    f.select(0);
    f.confirms(u"Bacon"_qs);
    QVERIFY(WriteFileAtomically(f.paths.viewerFile, "previous page").ok);
    // The search needs the table, so it has to run before the rename below; the list then still
    // shows its result.
    if (command == u"search result"_qs)
        f.search(u"bacon"_qs);
    QVERIFY(ExecuteOn(f.file, "ALTER TABLE contents RENAME TO gone"));
    f.screen.log.clear();
    if (command == u"listed page"_qs || command == u"search result"_qs)
        f.exports->mmViewAllInListToBrowserClick();
    else if (command == u"source page"_qs)
        f.exports->mmViewToBrowseBySourceClick();
    else
        f.exports->mmSaveHTMLCSSCitationClick();
    const QStringList errors = f.screen.entries(u"error:"_qs);
    QCOMPARE(errors.size(), 1);
    // The engine's reason names the table it could not find, which shows that the real cause
    // reaches the user.
    QVERIFY2(errors[0].contains(u"contents"_qs), qPrintable(errors[0]));
    QVERIFY(f.screen.log.last().startsWith(u"error:"_qs));
    QCOMPARE(readAll(f.paths.viewerFile), QByteArray("previous page"));
    // Both possible names are checked: the one with the source, and the one used when a source has
    // no cards. A failed read must not be taken for an empty result.
    QVERIFY(!QFile::exists(f.dir.filePath(u"data/quote_Bacon.html"_qs)));
    QVERIFY(!QFile::exists(f.dir.filePath(u"data/quote_.html"_qs)));
}

// These three commands only ask for something to be opened: the footer text in the editor, then
// the data and images folders by the quiet request. They need no selected card or dialog.
void TestExportCommands::footerAndFolders() {
    Fixture f;
    QVERIFY(f.open(SixCards));
    f.exports->mmCfgTailClick();
    f.exports->N32Click();
    f.exports->N33Click();
    QCOMPARE(f.screen.log, (QStringList{u"textEditor:"_qs + f.dir.filePath(u"data/quotarium_foot.txt"_qs),
                                        u"openQuiet:"_qs + f.dir.filePath(u"data"_qs),
                                        u"openQuiet:"_qs + f.dir.filePath(u"images"_qs)}));
}

// Whatever an export writes goes through the one body: the cards it asks for, the source dialog's texts,
// its file names, its lines, and what follows.
void TestExportCommands::anyExportRunsThroughTheOneBody() {
    Fixture f;
    QVERIFY(f.open(SixCards));
    QStringList asked;
    f.screen.onLineInput = [&asked](LineInputExchange& e) {
        asked << e.description + u'|' + e.okCaption;
        // The entry has already been added, so the size is 1 for the first dialog, which answers
        // Bacon. Later dialogs answer with a source that no card has.
        e.text = asked.size() == 1 ? u"Bacon"_qs : u"없는 출처"_qs;
        e.confirmed = true;
    };

    // The listed cards, the selection kept, the message.
    f.search(u"bacon"_qs);
    // Row 1 is neither the first nor the last of the four found, so a run that moved the selection
    // would be noticed. The browser page of the listed cards does move it; this export does not.
    f.select(1);
    f.screen.log.clear();
    f.exports->run(&MakeExport<TestExport<ExportedCards::Listed, AfterExport::ShowMessage>>);
    const QString listed = f.data(u"t__1.t"_qs);
    QCOMPARE(readAll(listed), linesOf({u"head "_qs, u"search bacon"_qs, u"2: "_qs + SixCards[1].first,
                                       u"4: "_qs + SixCards[3].first, u"5: "_qs + SixCards[4].first,
                                       u"6: it's"_qs, u"foot"_qs}));
    // For a single file the message gets the path of that file.
    QCOMPARE(f.screen.log, QStringList{u"message:"_qs + listed + u" 4/1"_qs});
    QCOMPARE(f.selectedRow(), 1);

    // The cards of a confirmed source, then the text editor.
    f.screen.search.clear();
    f.screen.log.clear();
    f.exports->run(&MakeExport<TestExport<ExportedCards::OfSource, AfterExport::OpenInTextEditor>>);
    // One entry after two runs: the export of the listed cards did not open the dialog.
    QCOMPARE(asked, QStringList{u"무엇을 내보낼까요?|내보내기"_qs});
    const QString ofSource = f.data(u"t_bacon_1.t"_qs);
    QCOMPARE(readAll(ofSource), linesOf({u"head Bacon"_qs, u"search "_qs, u"2: "_qs + SixCards[1].first,
                                         u"6: it's"_qs, u"foot"_qs}));
    QCOMPARE(f.screen.log.mid(2), (QStringList{u"lineInput"_qs, u"textEditor:"_qs + ofSource}));

    // A source without cards: the file is named as the export names an empty one; then the browser.
    f.screen.log.clear();
    f.exports->run(&MakeExport<TestExport<ExportedCards::OfSource, AfterExport::OpenInBrowser>>);
    // The space in the name is kept: cleaning a source for use in a file name is left to each
    // export's fileName().
    const QString none = f.data(u"t_없는 출처_none_1.t"_qs);
    QCOMPARE(readAll(none), linesOf({u"head 없는 출처"_qs, u"search "_qs, u"foot"_qs}));
    QCOMPARE(f.screen.log.last(), u"open:"_qs + none);

    // A file for each source of the listed cards; a name an earlier file took is numbered.
    SearchCommands(*f.store, f.screen).showAllCards();
    f.screen.log.clear();
    // Six cards with four different sources give four files. "Bacon" comes first and takes
    // t_bacon_1.t; "bacon" gives the same name and moves on to number 2. The file t_bacon_1.t is
    // already on disk from the earlier run, yet number 1 is used again, so only names taken within
    // the same run count.
    f.exports->run(&MakeExport<TestExport<ExportedCards::ListedBySource, AfterExport::ShowMessage>>);
    QCOMPARE(readAll(f.data(u"t_고린도전서_1.t"_qs)),
             linesOf({u"head 고린도전서"_qs, u"search "_qs, u"1: 사랑은 오래 참고"_qs,
                      u"3: "_qs + SixCards[2].first, u"foot"_qs}));
    QCOMPARE(
        readAll(f.data(u"t_bacon_1.t"_qs)),
        linesOf({u"head Bacon"_qs, u"search "_qs, u"2: "_qs + SixCards[1].first, u"6: it's"_qs, u"foot"_qs}));
    QCOMPARE(readAll(f.data(u"t_bacon_2.t"_qs)),
             linesOf({u"head bacon"_qs, u"search "_qs, u"4: "_qs + SixCards[3].first, u"foot"_qs}));
    // The trailing space makes this both a source of its own and a different file name, so its
    // number starts at 1.
    QCOMPARE(readAll(f.data(u"t_bacon _1.t"_qs)),
             linesOf({u"head Bacon "_qs, u"search "_qs, u"5: "_qs + SixCards[4].first, u"foot"_qs}));
    // With several files the message gets the data folder instead of a single path, followed by
    // the totals over all files.
    QCOMPARE(f.screen.log, QStringList{u"message:"_qs + f.paths.dataDir + u" 6/4"_qs});
}

// Runs the tests with a core application and no GUI, which is enough because the screen is a fake.
// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestExportCommands)
#include "test_exportcommands.moc"
