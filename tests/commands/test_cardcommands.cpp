/*
 * Tests the card commands (add, modify, delete, copy, paste and the continuous input cycle)
 * against a real database file and a scripted screen. A Fixture opens the store, builds the
 * commands over it and counts refreshes; a test then selects a row, prepares the screen's answers,
 * clipboard or editor callback, and runs a command. Results are checked in three places: the
 * screen's log, which gives messages and openings in order, the database file read back, and the
 * selection and row counts of the lists. The selection must be made before the command runs, and
 * the editor callback stays installed until a test replaces it.
 */
#include "app/SettingsRecord.h"
#include "commands/CardCommands.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

// Expected log entries carry a prefix for their kind. This one is the bare text, so tests put
// "message:" in front of it, while DeleteQuestion below already contains its "ask:" prefix and
// title.
const QString NoCard = u"인용구를 선택하지 않았습니다!"_qs;
const QString DeleteQuestion = u"ask:삭제 확인:이 인용카드를 삭제하시겠습니까?"_qs;
// Stored in the settings by Fixture::open() and expected again in the exchange handed to the
// editor, which shows that the font travels from the settings to the editor.
const QString EditorFont = u"나눔명조"_qs;
constexpr int EditorFontSize = 14;

// A clipboard that hands back its text with plain line feeds, as some desktops do: the status of a
// copy command must show what was read back, not what was written.
class TestScreen : public FakeScreen {
public:
    // Off by default, so a test that compares clipboard text sees it unaltered unless it asks for
    // the conversion.
    bool clipboardDropsCR = false;
    // Only reading is altered: the clipboard member keeps the carriage returns that were written.
    // A command that builds its status from its own string instead of reading back would therefore
    // give a different text.
    QString clipboardText() const override {
        return clipboardDropsCR ? QString(clipboard).replace(u"\r\n"_qs, u"\n"_qs) : clipboard;
    }
};

// A database with cards and sources, opened as the main window opens it, and the commands over it.
struct Fixture : StoreFixture {
    // Members are destroyed in reverse order, so the spy and the commands go before the settings,
    // the screen and the base's store they were built with. Keep commands and refreshes declared
    // last.
    TestScreen screen;
    SettingsRecord settings;
    std::unique_ptr<CardCommands> commands;
    std::unique_ptr<QSignalSpy> refreshes;

    // Returns false before commands and refreshes exist when the database can't be opened, so
    // callers must check the result with QVERIFY before touching either pointer. Without arguments
    // both tables start empty.
    bool open(const Cards& cards = {}, const QStringList& sources = {}) {
        if (!StoreFixture::open(cards, sources))
            return false;
        settings.setCitationEditFontName(EditorFont);
        settings.setCitationEditFontSize(EditorFontSize);
        // Both objects are made only once the store is open. The spy therefore starts at zero and
        // its size is the number of refreshes caused by the test itself, not by opening.
        commands = std::make_unique<CardCommands>(*store, screen, settings);
        // Every RefreshLists ends with the counts.
        refreshes = std::make_unique<QSignalSpy>(store.get(), &CardStore::countsChanged);
        return true;
    }

    // Rows count from 0, and -1 leaves no current row, after which selected() gives an empty
    // string.
    void select(int row) { store->displaySet().contents().setCurrentRow(row); }
    // This is the card's idx as text, not its row: with ThreeCards, row 1 gives "2". After a
    // deletion the two drift further apart, which the delete tests use to tell which card is
    // current.
    QString selected() const { return store->SelectedCardIdx(); }
    int listedCards() const { return store->displaySet().contents().rowCount(); }
    int listedSources() const { return store->displaySet().sources().rowCount(); }

    // The editor confirms with these texts, as the user typed them.
    void editorSaves(const QString& citation, const QString& source) {
        // The texts are captured by value because the callback runs later, when this function's
        // arguments may be gone. It answers every following opening in the same way until it is
        // replaced.
        screen.onCardEditor = [citation, source](EditorExchange& e) {
            e.card.citation = citation;
            e.card.source = source;
            e.saved = true;
        };
    }
    void editorCancels() {
        // The text is changed although saved stays false, so a command that stored the exchange
        // without looking at saved would be caught by the database comparison.
        screen.onCardEditor = [](EditorExchange& e) {
            e.card.citation = u"typed but cancelled"_qs;
            e.saved = false;
        };
    }

    // Maps a name to a call so that a data row can carry the command as a plain string. On an
    // unknown name QFAIL returns from run() only: the calling test goes on, already marked as
    // failed.
    void run(const QString& command) {
        CardCommands& c = *commands;
        if (command == u"addCard"_qs)
            c.addCard();
        else if (command == u"addWithSelectedSource"_qs)
            c.addWithSelectedSource();
        else if (command == u"modifySelected"_qs)
            c.modifySelected();
        else if (command == u"deleteSelected"_qs)
            c.deleteSelected();
        else if (command == u"copySource"_qs)
            c.copySource();
        else if (command == u"copyCitation"_qs)
            c.copyCitation();
        else if (command == u"copyAsBlogTitle"_qs)
            c.copyAsBlogTitle();
        else if (command == u"pasteAsSource"_qs)
            c.pasteAsSource();
        else
            QFAIL("unknown command");
    }
};

// Tests rely on the order: the cards get idx 1, 2 and 3, so row n holds idx n + 1. Most select row
// 1, which has neighbours on both sides, so damage to another card shows in a comparison with the
// whole list.
const Cards ThreeCards{{u"사랑은 오래 참고"_qs, u"고린도전서"_qs},
                       {u"아는 것이 힘이다"_qs, u"베이컨"_qs},
                       {u"너 자신을 알라"_qs, u"소크라테스"_qs}};
// Exactly the sources of ThreeCards, in the same order. A source missing here counts as new and
// adds an entry when a card is added with it.
const QStringList ThreeSources{u"고린도전서"_qs, u"베이컨"_qs, u"소크라테스"_qs};
} // namespace

// Qt Test runs the private slots as tests and calls the slot of the same name ending in _data
// first to fill its table. Each test makes its own Fixture, so selection, log, pause and refresh
// count start afresh.
class TestCardCommands : public QObject {
    Q_OBJECT
private slots:
    void editorExchangeIsFilled_data();
    void editorExchangeIsFilled();
    void noSelectionShowsMessage_data();
    void noSelectionShowsMessage();
    void selectedCardGoneDoesNothing_data();
    void selectedCardGoneDoesNothing();
    void deleteAsksBeforeAnything();
    void deleteSelectsTheCardThatTookItsPlace();
    void deletingOnlyCardEmptiesList();
    void savedCardAppearsLastAndSelected();
    void sourceListAfterAdd_data();
    void sourceListAfterAdd();
    void plainAddKeepsSelection();
    void cancelledEditorChangesNothing_data();
    void cancelledEditorChangesNothing();
    void modifyStoresCardButNotItsSource();
    void failingStatements_data();
    void failingStatements();
    void pasteStoresTrimmedFirst60_data();
    void pasteStoresTrimmedFirst60();
    void pasteWithoutSelectionFails();
    void copyCommands_data();
    void copyCommands();
    void textsSurviveAddModifyCopy_data();
    void textsSurviveAddModifyCopy();
    void continuousInputCycle();
    void addWithBoxUncheckedStaysPaused();
    void timerTicksOpenTheEditor();
};

// The mode column is 1 for both add commands and 2 for modify. The cardPage column says whether
// the command switches the screen to the card page, which adding does and modifying does not.
void TestCardCommands::editorExchangeIsFilled_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<bool>("continuous");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("citation");
    QTest::addColumn<bool>("cardPage");

    QTest::newRow("add") << u"addCard"_qs << false << false << false << 1 << QString() << QString() << true;
    QTest::newRow("add, on top, continuous")
        << u"addCard"_qs << false << true << true << 1 << QString() << QString() << true;
    QTest::newRow("add with source") << u"addWithSelectedSource"_qs << false << false << false << 1
                                     << u"베이컨"_qs << QString() << true;
    QTest::newRow("add with source, on top, continuous")
        << u"addWithSelectedSource"_qs << false << true << true << 1 << u"베이컨"_qs << QString() << true;
    // Having no selected card is no error for this command: the editor opens with an empty source.
    // Compare selectedCardGoneDoesNothing, where a card is selected but its row is gone and no
    // editor opens.
    QTest::newRow("add with source, empty list")
        << u"addWithSelectedSource"_qs << true << false << false << 1 << QString() << QString() << true;
    QTest::newRow("modify") << u"modifySelected"_qs << false << false << false << 2 << u"베이컨"_qs
                            << u"아는 것이 힘이다"_qs << false;
    QTest::newRow("modify, on top, continuous") << u"modifySelected"_qs << false << true << true << 2
                                                << u"베이컨"_qs << u"아는 것이 힘이다"_qs << false;
}

void TestCardCommands::editorExchangeIsFilled() {
    QFETCH(QString, command);
    QFETCH(bool, emptyList);
    QFETCH(bool, continuous);
    QFETCH(bool, onTop);
    QFETCH(int, mode);
    QFETCH(QString, source);
    QFETCH(QString, citation);
    QFETCH(bool, cardPage);

    Fixture f;
    QVERIFY(emptyList ? f.open() : f.open(ThreeCards, ThreeSources));
    if (!emptyList)
        f.select(1);
    f.screen.continuousInput = continuous;
    f.screen.alwaysOnTop = onTop;
    // An optional distinguishes an editor that never opened from one that opened with empty
    // fields.
    std::optional<EditorExchange> seen;
    bool pausedWhileOpen = false;
    // Copies the exchange as the command filled it and leaves saved untouched, so the command sees
    // a cancelled editor. The pause has to be sampled here, since a look after run() could not
    // show that it was already set while the editor was open.
    f.screen.onCardEditor = [&](EditorExchange& e) {
        seen = e;
        pausedWhileOpen = f.commands->inputPaused();
    };
    f.run(command);

    QVERIFY(seen);
    QCOMPARE(seen->mode, mode);
    QCOMPARE(seen->card.source, source);
    QCOMPARE(seen->card.citation, citation);
    QCOMPARE(seen->editFontName, EditorFont);
    QCOMPARE(seen->editFontSize, EditorFontSize);
    QCOMPARE(seen->continuousInput, continuous);
    QVERIFY(!seen->saved);
    QVERIFY(pausedWhileOpen);
    QCOMPARE(f.screen.cardPageSelected, cardPage);
    // The on-top state is switched off before the editor opens and is not restored afterwards. The
    // log has "ontop:off" only if it was on, and it must come before "editor".
    QVERIFY(!f.screen.alwaysOnTop);
    QCOMPARE(f.screen.log, onTop ? QStringList({u"ontop:off"_qs, u"editor"_qs}) : QStringList{u"editor"_qs});
    // Nothing was saved, so nothing was written or refreshed.
    QCOMPARE(ReadCards(f.file).size(), emptyList ? 0 : 3);
    QCOMPARE(f.refreshes->size(), 0);
}

void TestCardCommands::noSelectionShowsMessage_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<QStringList>("log");

    // Every command runs twice, once with no cards at all and once with cards but no current row,
    // because the two cases reach the empty selection in different ways.
    for (const bool empty : {true, false}) {
        const char* where = empty ? "empty list" : "no current row";
        // The returned QByteArray is a temporary. It lives until the end of the full newRow
        // statement, which is long enough because newRow copies the name.
        const auto name_ = [where](const char* command) { return QByteArray(command) + ", " + where; };
        QTest::newRow(name_("modify").constData())
            << u"modifySelected"_qs << empty << QStringList{u"message:"_qs + NoCard};
        QTest::newRow(name_("copy source").constData())
            << u"copySource"_qs << empty << QStringList{u"message:"_qs + NoCard};
        QTest::newRow(name_("copy citation").constData())
            << u"copyCitation"_qs << empty << QStringList{u"message:"_qs + NoCard};
        QTest::newRow(name_("copy blog title").constData())
            << u"copyAsBlogTitle"_qs << empty << QStringList{u"message:"_qs + NoCard};
        // Deleting asks first and looks for the selection afterwards, so its log has the question
        // followed by the message.
        QTest::newRow(name_("delete").constData())
            << u"deleteSelected"_qs << empty << QStringList{DeleteQuestion, u"message:"_qs + NoCard};
    }
}

void TestCardCommands::noSelectionShowsMessage() {
    QFETCH(QString, command);
    QFETCH(bool, emptyList);
    QFETCH(QStringList, log);

    Fixture f;
    QVERIFY(emptyList ? f.open() : f.open(ThreeCards, ThreeSources));
    f.select(-1);
    QCOMPARE(f.selected(), QString());
    // Queues a yes, which takes the delete command past its question. The other commands ask
    // nothing and leave the answer unused.
    f.screen.answers << true;
    f.screen.clipboard = u"before"_qs;
    f.run(command);

    QCOMPARE(f.screen.log, log);
    // A copy command that wrote an empty text before noticing the missing selection would have
    // replaced this value.
    QCOMPARE(f.screen.clipboard, u"before"_qs);
    QCOMPARE(ReadCards(f.file).size(), emptyList ? 0 : 3);
    QCOMPARE(f.refreshes->size(), 0);
    QVERIFY(!f.commands->inputPaused());
}

// Here the list still gives an idx but the table no longer has the card. Unlike an empty
// selection, this must end silently: no message, no editor, no clipboard write and no pause.
void TestCardCommands::selectedCardGoneDoesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("add with source") << u"addWithSelectedSource"_qs;
    QTest::newRow("modify") << u"modifySelected"_qs;
    QTest::newRow("copy source") << u"copySource"_qs;
    QTest::newRow("copy citation") << u"copyCitation"_qs;
    QTest::newRow("copy blog title") << u"copyAsBlogTitle"_qs;
}

void TestCardCommands::selectedCardGoneDoesNothing() {
    QFETCH(QString, command);
    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(1);
    // Another program removed the card; the list still shows it.
    QVERIFY(ExecuteOn(f.file, "DELETE FROM contents WHERE idx = 2"));
    // Confirms the precondition: the list was not reloaded, so the command really starts from the
    // idx of a card that is no longer stored.
    QCOMPARE(f.selected(), u"2"_qs);
    f.run(command);

    QCOMPARE(f.screen.log, QStringList());
    QVERIFY(!f.commands->inputPaused());
    QCOMPARE(ReadCards(f.file).size(), 2);
}

// A refusal must leave everything as it was: the card, the selection, and the lists, which are not
// even refreshed.
void TestCardCommands::deleteAsksBeforeAnything() {
    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(1);
    f.screen.answers << false;
    f.commands->deleteSelected();

    QCOMPARE(f.screen.log, QStringList{DeleteQuestion});
    QCOMPARE(f.screen.askedIcons, QList<Screen::Icon>{Screen::Icon::Information});
    QCOMPARE(ReadCards(f.file), ThreeCards);
    QCOMPARE(f.refreshes->size(), 0);
    QCOMPARE(f.selected(), u"2"_qs);
}

void TestCardCommands::deleteSelectsTheCardThatTookItsPlace() {
    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(1);
    f.screen.answers << true;
    f.commands->deleteSelected();

    QCOMPARE(f.screen.log, QStringList{DeleteQuestion});
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma between the cards would otherwise split the macro's arguments.
    QCOMPARE(ReadCards(f.file), (Cards{ThreeCards[0], ThreeCards[2]}));
    QCOMPARE(f.refreshes->size(), 1);
    QCOMPARE(f.listedCards(), 2);
    // Row 1 held idx 2. Once it is gone, the card with idx 3 moves up into row 1 and becomes the
    // selected one.
    QCOMPARE(f.selected(), u"3"_qs);
    // The card's source stays in the source list.
    QCOMPARE(ReadSourceList(f.file), ThreeSources);

    // Deleting the last card selects the new last one.
    f.screen.answers << true;
    // Now row 1 is the last row. Deleting it leaves only row 0, so the selection falls back to idx
    // 1 instead of being lost.
    f.commands->deleteSelected();
    QCOMPARE(f.selected(), u"1"_qs);
}

// With no card left to move to, the selection must become empty. The source outlives its card, so
// the refresh reports one source and no cards.
void TestCardCommands::deletingOnlyCardEmptiesList() {
    Fixture f;
    QVERIFY(f.open({{u"유일한 카드"_qs, u"출처"_qs}}, {u"출처"_qs}));
    f.select(0);
    f.screen.answers << true;
    f.commands->deleteSelected();

    QCOMPARE(f.screen.log, QStringList{DeleteQuestion});
    QCOMPARE(f.listedCards(), 0);
    QCOMPARE(f.selected(), QString());
    QCOMPARE(f.refreshes->size(), 1);
    QCOMPARE(f.refreshes->last().at(0).toLongLong(), 1); // sources
    QCOMPARE(f.refreshes->last().at(1).toLongLong(), 0); // cards
}

void TestCardCommands::savedCardAppearsLastAndSelected() {
    Fixture f;
    QVERIFY(f.open(ThreeCards, {u"고린도전서"_qs}));
    // Gives the command a source to offer, but the editor overwrites it. The stored card must
    // therefore carry the typed source, not the offered one.
    f.select(0);
    f.editorSaves(u"새 인용구"_qs, u"새 출처"_qs);
    f.commands->addWithSelectedSource();

    QCOMPARE(f.screen.log, QStringList{u"editor"_qs});
    const Cards cards = ReadCards(f.file);
    QCOMPARE(cards.size(), 4);
    QCOMPARE(cards.last(), std::pair(u"새 인용구"_qs, u"새 출처"_qs));
    QCOMPARE(f.listedCards(), 4);
    // The new card gets idx 4 and becomes current. This differs from addCard(), which leaves the
    // selection alone, see plainAddKeepsSelection.
    QCOMPARE(f.selected(), u"4"_qs);
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"고린도전서"_qs, u"새 출처"_qs}));
    QCOMPARE(f.listedSources(), 2);
    // One refresh covers both inserts, the card and its new source, and its counts already include
    // them: two sources and four cards.
    QCOMPARE(f.refreshes->size(), 1);
    QCOMPARE(f.refreshes->last().at(0).toLongLong(), 2);
    QCOMPARE(f.refreshes->last().at(1).toLongLong(), 4);
    // Continuous input is off: the pause set by opening the editor stays.
    QVERIFY(f.commands->inputPaused());
}

// A source counts as listed only if the whole text matches exactly, including case. An empty
// source is treated like any other: it is added once and not repeated.
void TestCardCommands::sourceListAfterAdd_data() {
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("new") << QStringList{u"Book"_qs} << u"Other"_qs << QStringList{u"Book"_qs, u"Other"_qs};
    QTest::newRow("already listed") << QStringList{u"Book"_qs, u"Other"_qs} << u"Other"_qs
                                    << QStringList{u"Book"_qs, u"Other"_qs};
    QTest::newRow("differs only in case")
        << QStringList{u"Book"_qs} << u"book"_qs << QStringList{u"Book"_qs, u"book"_qs};
    QTest::newRow("longer text of a listed one")
        << QStringList{u"Book"_qs} << u"Book 2"_qs << QStringList{u"Book"_qs, u"Book 2"_qs};
    QTest::newRow("empty") << QStringList{u"Book"_qs} << QString() << QStringList{u"Book"_qs, QString()};
    QTest::newRow("empty, listed") << QStringList{QString()} << QString() << QStringList{QString()};
}

void TestCardCommands::sourceListAfterAdd() {
    QFETCH(QStringList, listed);
    QFETCH(QString, source);
    QFETCH(QStringList, expected);

    Fixture f;
    QVERIFY(f.open({}, listed));
    f.editorSaves(u"인용구"_qs, source);
    f.commands->addCard();

    QCOMPARE(f.screen.log, QStringList{u"editor"_qs});
    QCOMPARE(ReadCards(f.file), (Cards{{u"인용구"_qs, source}}));
    QCOMPARE(ReadSourceList(f.file), expected);
    QCOMPARE(f.listedSources(), expected.size());
}

void TestCardCommands::plainAddKeepsSelection() {
    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(0);
    // A start value the command would not supply, so that the comparison with an empty string
    // below fails if the editor was never opened.
    QString offered = u"not asked"_qs;
    f.screen.onCardEditor = [&offered](EditorExchange& e) {
        offered = e.card.source;
        e.card.citation = u"인용구"_qs;
        e.card.source = u"출처"_qs;
        e.saved = true;
    };
    f.commands->addCard();

    QCOMPARE(offered, QString());
    QCOMPARE(ReadCards(f.file).size(), 4);
    QCOMPARE(f.listedCards(), 4);
    QCOMPARE(f.selected(), u"1"_qs);
}

void TestCardCommands::cancelledEditorChangesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("add") << u"addCard"_qs;
    QTest::newRow("add with source") << u"addWithSelectedSource"_qs;
    QTest::newRow("modify") << u"modifySelected"_qs;
}

void TestCardCommands::cancelledEditorChangesNothing() {
    QFETCH(QString, command);
    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(1);
    f.screen.continuousInput = true;
    // Checking the box sets the pause itself, and a cancelled editor must not lift it. With the
    // box unchecked the last check would hold after a saved card too and prove less.
    f.commands->setContinuousInput(true);
    f.editorCancels();
    f.run(command);

    QCOMPARE(f.screen.log, QStringList{u"editor"_qs});
    QCOMPARE(ReadCards(f.file), ThreeCards);
    QCOMPARE(ReadSourceList(f.file), ThreeSources);
    QCOMPARE(f.refreshes->size(), 0);
    QVERIFY(f.commands->inputPaused());
}

// A changed source is written to the card only; the source list grows through the add commands.
// The pause remains because the continuous input box is unchecked, even though the card was saved.
void TestCardCommands::modifyStoresCardButNotItsSource() {
    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(1);
    f.editorSaves(u"지식은 힘이다"_qs, u"새 출처"_qs);
    f.commands->modifySelected();

    QCOMPARE(f.screen.log, QStringList{u"editor"_qs});
    QCOMPARE(ReadCards(f.file), (Cards{ThreeCards[0], {u"지식은 힘이다"_qs, u"새 출처"_qs}, ThreeCards[2]}));
    QCOMPARE(ReadSourceList(f.file), ThreeSources);
    QCOMPARE(f.refreshes->size(), 1);
    QCOMPARE(f.selected(), u"2"_qs);
    QVERIFY(!f.screen.cardPageSelected);
    QVERIFY(f.commands->inputPaused());
}

// Each row makes one kind of statement fail and gives the state expected afterwards. The last
// columns are row counts, with one exception: 0 cards means the table is gone and can't be read.
void TestCardCommands::failingStatements_data() {
    QTest::addColumn<QByteArray>("trigger");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("refreshes");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("sources");

    // RAISE(ABORT) in a BEFORE trigger makes SQLite fail the statement and undo its changes, so a
    // command meets a refusal at one chosen statement while the others still work.
    const QByteArray refuse = " BEGIN SELECT RAISE(ABORT, 'refused'); END";
    // A card that could not be stored is given back: the editor opens a second time.
    const QStringList givenBack{u"editor"_qs, u"message:"_qs + CardStore::InsertCardFailed, u"editor"_qs};
    QTest::newRow("insert") << "CREATE TRIGGER t BEFORE INSERT ON contents" + refuse << u"addCard"_qs
                            << givenBack << 0 << true << 3 << 3;
    QTest::newRow("insert, with source") << "CREATE TRIGGER t BEFORE INSERT ON contents" + refuse
                                         << u"addWithSelectedSource"_qs << givenBack << 0 << true << 3 << 3;
    // The card goes in before its source, so when the source is refused the card stays: four
    // cards, three sources. The lists are refreshed and the pause is lifted as for any saved card.
    QTest::newRow("new source") << "CREATE TRIGGER t BEFORE INSERT ON sources" + refuse << u"addCard"_qs
                                << QStringList{u"editor"_qs, u"message:"_qs + CardCommands::AddSourceFailed}
                                << 1 << false << 4 << 3;
    // Unlike a failed insert, a failed update does not reopen the editor. The lists are still
    // refreshed once and the pause is lifted, although the stored card is unchanged.
    QTest::newRow("update") << "CREATE TRIGGER t BEFORE UPDATE ON contents" + refuse << u"modifySelected"_qs
                            << QStringList{u"editor"_qs, u"message:"_qs + CardStore::UpdateCardFailed} << 1
                            << false << 3 << 3;
    QTest::newRow("delete") << "CREATE TRIGGER t BEFORE DELETE ON contents" + refuse << u"deleteSelected"_qs
                            << QStringList{DeleteQuestion, u"message:"_qs + CardStore::DeleteCardFailed} << 0
                            << false << 3 << 3;
    QTest::newRow("paste") << "CREATE TRIGGER t BEFORE UPDATE ON contents" + refuse << u"pasteAsSource"_qs
                           << QStringList{u"message:"_qs + CardStore::UpdateCardSourceFailed} << 1 << false
                           << 3 << 3;
    // Without the table the insert fails as with a trigger, so the outcome is the same: the card
    // is given back and nothing is refreshed.
    QTest::newRow("table gone") << QByteArray("DROP TABLE contents") << u"addCard"_qs << givenBack << 0
                                << true << 0 << 3;
}

void TestCardCommands::failingStatements() {
    QFETCH(QByteArray, trigger);
    QFETCH(QString, command);
    QFETCH(QStringList, log);
    QFETCH(int, refreshes);
    QFETCH(bool, paused);
    QFETCH(int, cards);
    QFETCH(int, sources);

    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(1);
    f.screen.continuousInput = true;
    // Leaves input paused. For the add and modify rows, a result of not paused can therefore only
    // come from the command.
    f.commands->setContinuousInput(true);
    // Only the editor commands set the pause; start the others from a running cycle.
    if (!command.contains(u"add"_qs) && !command.contains(u"modify"_qs)) {
        // Unchecking lifts the pause, so the delete and paste rows start unpaused and must still
        // be so at the end.
        f.screen.continuousInput = false;
        f.commands->setContinuousInput(false);
    }
    f.screen.answers << true;
    f.screen.clipboard = u"붙여넣을 출처"_qs;
    // The editor saves the first time; when it opens again (a card given back) the user cancels.
    QList<EditorExchange> openings;
    // The exchange is recorded before it is changed. openings[1] thus holds what the command
    // passed in on the second opening, not what this callback writes there.
    f.screen.onCardEditor = [&openings](EditorExchange& e) {
        openings << e;
        e.card.citation = u"인용구"_qs;
        e.card.source = u"새 출처"_qs;
        // True for the first opening, when the list has one entry, and false for the second.
        // Saving again would fail again and could reopen the editor without end.
        e.saved = openings.size() == 1;
    };
    // Through the store's own connection: a change made by another program is followed by a refresh
    // of every list and the counts, and this test counts refreshes.
    QVERIFY(f.store->workingSet().connection().execute(trigger.constData()));
    f.run(command);
    // What comes back is exactly what was typed.
    if (openings.size() == 2) {
        QCOMPARE(openings[1].mode, int(EditorExchange::Add));
        // The flag tells the editor that this is a returned card and not a fresh one; the first
        // opening must not have it.
        QVERIFY(openings[1].givenBack);
        QVERIFY(!openings[0].givenBack);
        QCOMPARE(openings[1].card.citation, u"인용구"_qs);
        QCOMPARE(openings[1].card.source, u"새 출처"_qs);
    }

    QCOMPARE(f.screen.log, log);
    QCOMPARE(f.refreshes->size(), refreshes);
    QCOMPARE(f.commands->inputPaused(), paused);
    QCOMPARE(ReadSourceList(f.file).size(), sources);
    // Skipped for the dropped table, which has nothing to count.
    if (cards)
        QCOMPARE(ReadCards(f.file).size(), cards);
    // A failed statement changed nothing of the card.
    if (command != u"addCard" || cards == 4)
        QCOMPARE(ReadCards(f.file).value(1), ThreeCards[1]);
}

void TestCardCommands::pasteStoresTrimmedFirst60_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("stored");

    // A hundred different characters in sequence, so a cut that starts or ends at the wrong place
    // gives a different text and not just a different length.
    QString hundred;
    for (int i = 0; i < 100; ++i)
        hundred += QChar(u'가' + i);
    QTest::newRow("100 characters") << hundred << hundred.left(60);
    // Four white space characters stand in front. Cutting before trimming would leave 56
    // characters here instead of 60.
    QTest::newRow("100 characters in white space")
        << u" \t\r\n"_qs + hundred + u"\r\n"_qs << hundred.left(60);
    QTest::newRow("white space inside stays") << u"  책 이름  \n"_qs << u"책 이름"_qs;
    // Only plain white space is trimmed. QString::trimmed() would strip both of these characters,
    // so it can't stand in for the trimming expected here.
    QTest::newRow("no-break space stays") << u"\u00A0책\u3000"_qs << u"\u00A0책\u3000"_qs;
    QTest::newRow("apostrophe") << u"it's"_qs << u"it's"_qs;
    // A blank clipboard is no error: the card's source is overwritten with an empty text.
    QTest::newRow("blank clipboard") << u" \r\n"_qs << QString();
    // Pins the order again at the exact limit: cutting first would keep the line feed and lose the
    // last letter, giving 59.
    QTest::newRow("60 after trimming") << u"\n"_qs + QString(60, u'a') + u" "_qs << QString(60, u'a');
    // An emoji takes two UTF-16 units: one standing across the cut is dropped whole, never halved.
    QTest::newRow("emoji across the cut") << QString(59, u'a') + u"🙂 tail"_qs << QString(59, u'a');
    // 58 letters and the two units of the emoji make exactly 60, so it is kept. In the row above
    // it would take units 60 and 61, and only the 59 letters remain.
    QTest::newRow("emoji before the cut")
        << QString(58, u'a') + u"🙂 tail"_qs << QString(58, u'a') + u"🙂"_qs;
}

void TestCardCommands::pasteStoresTrimmedFirst60() {
    QFETCH(QString, clipboard);
    QFETCH(QString, stored);

    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(1);
    f.screen.clipboard = clipboard;
    f.commands->pasteAsSource();

    QCOMPARE(f.screen.log, QStringList());
    QCOMPARE(ReadCards(f.file), (Cards{ThreeCards[0], {ThreeCards[1].first, stored}, ThreeCards[2]}));
    // The pasted source does not enter the source list.
    QCOMPARE(ReadSourceList(f.file), ThreeSources);
    QCOMPARE(f.refreshes->size(), 1);
    QCOMPARE(f.selected(), u"2"_qs);
}

// Pasting does not report a missing selection with NoCard as the other commands do. It reports a
// failed update, and the lists are refreshed once all the same.
void TestCardCommands::pasteWithoutSelectionFails() {
    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(-1);
    f.screen.clipboard = u"출처"_qs;
    f.commands->pasteAsSource();

    QCOMPARE(f.screen.log, QStringList{u"message:"_qs + CardStore::UpdateCardSourceFailed});
    QCOMPARE(ReadCards(f.file), ThreeCards);
    QCOMPARE(f.refreshes->size(), 1);
}

void TestCardCommands::copyCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("status");

    // The stored text has a carriage return and line feed. The clipboard must receive it
    // unchanged, while the status shows readBack, the same text as the fake clipboard returns it.
    const QString citation = u"사랑은 '오래' 참고\r\n사랑은 온유하며"_qs;
    const QString readBack = u"사랑은 '오래' 참고\n사랑은 온유하며"_qs;
    QTest::newRow("source") << u"copySource"_qs << u"고린도전서 13:4"_qs
                            << u"출처를 복사했습니다. : 고린도전서 13:4"_qs;
    QTest::newRow("citation") << u"copyCitation"_qs << citation << u"인용구를 복사했습니다. : "_qs + readBack;
    QTest::newRow("blog title") << u"copyAsBlogTitle"_qs << u"[인용 카드] "_qs + citation
                                << u"블로그용 제목으로 복사했습니다. : [인용 카드] "_qs + readBack;
}

void TestCardCommands::copyCommands() {
    QFETCH(QString, command);
    QFETCH(QString, copied);
    QFETCH(QString, status);

    Fixture f;
    QVERIFY(f.open(
        {ThreeCards[0], {u"사랑은 '오래' 참고\r\n사랑은 온유하며"_qs, u"고린도전서 13:4"_qs}, ThreeCards[2]},
        ThreeSources));
    f.select(1);
    f.screen.clipboardDropsCR = true;
    f.run(command);

    // The order matters: the status quotes the clipboard, so the text has to be written first.
    QCOMPARE(f.screen.log, (QStringList{u"clipboard:"_qs + copied, u"status:"_qs + status}));
    QCOMPARE(f.refreshes->size(), 0);
}

// Texts that would break or alter a statement if they were pasted into it unescaped, and line
// breaks that must not be normalised on the way in or out.
void TestCardCommands::textsSurviveAddModifyCopy_data() {
    QTest::addColumn<QString>("citation");
    QTest::addColumn<QString>("source");

    QTest::newRow("apostrophes") << u"it's \"quoted\" and ''doubled''"_qs << u"O'Brien's book"_qs;
    QTest::newRow("line breaks") << u"첫 줄\r\n둘째 줄\n\n셋째 줄"_qs << u"시집"_qs;
    QTest::newRow("statement text") << u"'); DELETE FROM contents; --"_qs << u"x' OR '1'='1"_qs;
    // 2046 characters plus an apostrophe and a line feed make 2048, and the source is 59 plus 1,
    // that is 60. The special characters sit at the very end, where a cut would lose them.
    QTest::newRow("2048 characters") << QString(2046, u'가') + u"'\n"_qs << QString(59, u'나') + u"'"_qs;
}

void TestCardCommands::textsSurviveAddModifyCopy() {
    QFETCH(QString, citation);
    QFETCH(QString, source);

    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(0);
    f.editorSaves(citation, source);
    f.commands->addWithSelectedSource();
    QCOMPARE(ReadCards(f.file).last(), std::pair(citation, source));
    QCOMPARE(ReadSourceList(f.file).last(), source);
    // The copy and modify commands below act on the selected card, so they only test the new texts
    // if the new card is current.
    QCOMPARE(f.selected(), u"4"_qs);

    f.commands->copyCitation();
    QCOMPARE(f.screen.clipboard, citation);
    f.commands->copySource();
    QCOMPARE(f.screen.clipboard, source);

    // The editor gets the stored texts back exactly and saves them changed.
    const QString changed = u"'"_qs + citation.left(citation.size() - 1);
    // The changed text gains an apostrophe in front and loses its last character, so its length
    // stays the same and the 2048 row remains at 2048.
    std::optional<EditorExchange> offered;
    f.screen.onCardEditor = [&](EditorExchange& e) {
        offered = e;
        e.card.citation = changed;
        e.saved = true;
    };
    // The callback leaves the source alone, so the source stored afterwards is the one the command
    // itself offered to the editor.
    f.commands->modifySelected();
    QVERIFY(offered);
    QCOMPARE(offered->card.citation, citation);
    QCOMPARE(offered->card.source, source);
    QCOMPARE(ReadCards(f.file).last(), std::pair(changed, source));
    QCOMPARE(ReadCards(f.file).size(), 4);
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList());
}

// Follows the cycle through all its changes: checked but paused, running after a save, ended by a
// cancel, restarted by a modify and finally unchecked. Ticks are called by hand, so the test need
// not wait for the two-second timer.
void TestCardCommands::continuousInputCycle() {
    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(0);
    const QTimer& timer = f.commands->timer();
    QCOMPARE(timer.interval(), 2000);
    QVERIFY(!timer.isActive());
    QVERIFY(!f.commands->inputPaused());

    f.screen.continuousInput = true;
    f.commands->setContinuousInput(true);
    QVERIFY(timer.isActive());
    QVERIFY(f.commands->inputPaused());
    // The timer is active but input is paused, so a tick must do nothing. Checking the box alone
    // never opens an editor; a card has to be saved first.
    f.commands->continuousInputTick();
    QCOMPARE(f.screen.log, QStringList());

    // A saved card lifts the pause; the next tick opens the editor with that card's source.
    f.editorSaves(u"첫 카드"_qs, u"연속 출처"_qs);
    f.commands->addWithSelectedSource();
    QVERIFY(!f.commands->inputPaused());
    QStringList offered;
    f.screen.onCardEditor = [&offered](EditorExchange& e) {
        offered << e.card.source;
        // Inside the lambda a failing check returns from the lambda only. The test is marked as
        // failed, but the command carries on with the exchange as it is at that point.
        QVERIFY(e.continuousInput);
        QCOMPARE(e.mode, int(EditorExchange::Add));
        e.card.citation = u"둘째 카드"_qs;
        e.saved = true;
    };
    f.commands->continuousInputTick();
    // The saved card became the selected one, so the tick offers its source and the user need not
    // type it again. The callback leaves it alone, which puts the same source on idx 5.
    QCOMPARE(offered, QStringList{u"연속 출처"_qs});
    QVERIFY(!f.commands->inputPaused());
    QCOMPARE(f.selected(), u"5"_qs);
    QCOMPARE(ReadCards(f.file).last(), std::pair(u"둘째 카드"_qs, u"연속 출처"_qs));
    QVERIFY(f.screen.cardPageSelected);

    // Cancelling the editor ends the cycle: ticks do nothing.
    f.editorCancels();
    f.commands->continuousInputTick();
    QVERIFY(f.commands->inputPaused());
    const int editorsSoFar = f.screen.log.count(u"editor"_qs);
    // One opening by the command, one by the tick that saved and one by the tick that was
    // cancelled.
    QCOMPARE(editorsSoFar, 3);
    f.commands->continuousInputTick();
    f.commands->continuousInputTick();
    QCOMPARE(f.screen.log.count(u"editor"_qs), editorsSoFar);

    // A saved modify starts it again.
    f.editorSaves(u"고친 카드"_qs, u"연속 출처"_qs);
    f.commands->modifySelected();
    QVERIFY(!f.commands->inputPaused());
    f.editorCancels();
    f.commands->continuousInputTick();
    // The two further openings are the modify and the tick after it, whose cancel pauses the cycle
    // again.
    QCOMPARE(f.screen.log.count(u"editor"_qs), editorsSoFar + 2);
    QVERIFY(f.commands->inputPaused());

    // Unchecking stops the timer and lifts the pause.
    f.screen.continuousInput = false;
    f.commands->setContinuousInput(false);
    QVERIFY(!timer.isActive());
    QVERIFY(!f.commands->inputPaused());
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList());
}

// Saving lifts the pause only while the box is checked. Here both an add and a modify are saved
// with it unchecked, and neither may leave the cycle ready to run.
void TestCardCommands::addWithBoxUncheckedStaysPaused() {
    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(0);
    f.editorSaves(u"카드"_qs, u"출처"_qs);
    f.commands->addCard();
    QVERIFY(f.commands->inputPaused());
    f.commands->modifySelected();
    QVERIFY(f.commands->inputPaused());
    // Checking the box later keeps the pause until the next saved card.
    f.screen.continuousInput = true;
    f.commands->setContinuousInput(true);
    QVERIFY(f.commands->inputPaused());
    f.commands->continuousInputTick();
    // These are the add and the modify; the tick opened nothing.
    QCOMPARE(f.screen.log.count(u"editor"_qs), 2);
}

void TestCardCommands::timerTicksOpenTheEditor() {
    Fixture f;
    QVERIFY(f.open(ThreeCards, ThreeSources));
    f.select(2);
    f.screen.continuousInput = true;
    f.commands->setContinuousInput(true);
    f.editorSaves(u"카드"_qs, u"출처"_qs);
    f.commands->addCard();
    // Required for what follows: while paused, the timer's ticks would open no editor and the wait
    // would run out.
    QVERIFY(!f.commands->inputPaused());
    // From now on the running timer opens the editor by itself; cancelling ends the cycle.
    f.editorCancels();
    // Waits in the event loop, which the timer needs to fire, until the second opening. The
    // interval is two seconds, so ten leave room on a slow machine. Since the cancel pauses input,
    // later ticks can't push the count past 2.
    QTRY_COMPARE_WITH_TIMEOUT(f.screen.log.count(u"editor"_qs), 2, 10000);
    QVERIFY(f.commands->inputPaused());
    f.commands->setContinuousInput(false);
}

// Runs the tests under a QCoreApplication: the timer gets its event loop and no display is needed,
// as the screen is a fake. The moc file is included below because the Q_OBJECT class is defined in
// a source file.
QTEST_GUILESS_MAIN(TestCardCommands)
#include "test_cardcommands.moc"
