/*
 * Runs the program's commands for deleting, emptying, importing, restoring and the trash on a real
 * store, and checks that each change can be undone and is reported properly. Fixture::open builds
 * the store first and then the Commands object, through which the tests reach each command. The
 * fake screen supplies the user's side: queued yes or no answers, a chosen file name and a handler
 * for the trash window. Results are read from the store's file with their keys, since an undo has
 * to bring a card back under its old number.
 */
#include "app/SettingsRecord.h"
#include "commands/CardCommands.h"
#include "commands/Commands.h"
#include "commands/OldDataImport.h"
#include "commands/RestoreCommand.h"
#include "commands/StoreCommands.h"
#include "commands/TrashCommands.h"
#include "commands/UndoCommands.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

const Cards Start{{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B"_qs}, {u"c"_qs, u"A"_qs}};
// Two cards in the backup format: a byte-order mark, then one <i> element per line with CR LF.
// Their sources X and Y do not occur in Start, so it is plain where a card came from.
const QByteArray Backup("\xEF\xBB\xBF"
                        "<i><s>X</s><c>x1</c></i>\r\n"
                        "<i><s>Y</s><c>y1</c></i>\r\n");

// Every card with its key, as another program reads the file.
QStringList rows(const QString& file) {
    // Card b reads "2|b|B". With the key in the text, a card inserted anew under another number
    // does not pass for a restored one.
    QStringList list;
    for (const Card& row : ReadContentRows(file))
        list << QString::number(row.idx) + u'|' + row.citation + u'|' + row.source;
    return list;
}

// The commands are declared last and so destroyed first, before the screen, settings and paths
// they were built with. The store belongs to the base and outlives them all.
struct Fixture : StoreFixture {
    FakeScreen screen;
    SettingsRecord settings;
    ProgramPaths paths;
    std::unique_ptr<Commands> commands;

    // Sources A and B are listed even when no cards are given. The commands stay null until this
    // has returned true, so tests check the result before going on.
    bool open(const Cards& cards = Start) {
        if (!StoreFixture::open(cards, {u"A"_qs, u"B"_qs}))
            return false;
        paths = ProgramPaths::fromProgramDir(dir.path());
        commands = std::make_unique<Commands>(*store, screen, settings, paths, QString());
        return true;
    }
    // Rows count from 0: select(1) picks card b, whose key is 2.
    void select(int row) { store->displaySet().contents().setCurrentRow(row); }
    // Writes into the data folder and returns the full path, or an empty string if the file could
    // not be opened or was not written in full. The file is closed on return, so a command can
    // read it at once.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = QDir(paths.dataDir).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }
};
} // namespace

class TestUndoCommands : public QObject {
    Q_OBJECT
private slots:
    void deleteIsOfferedAndUndone();
    void captionsNameTheChange();
    void nothingToUndoDoesNothing();
    void failedUndoIsShown();
    void offeredAfterEmptyingAndImport();
    void trashCommands();
    void trashCommandsAskBeforeDeletingForGood();
    void restoreReplacesAfterABackup();
    void restoreAsksAndCanBeDeclined();
    void restoreOfEmptyCollectionWritesNoBackup();
};

void TestUndoCommands::deleteIsOfferedAndUndone() {
    Fixture f;
    QVERIFY(f.open());
    f.select(1);
    f.screen.answers << true;
    f.commands->cards().deleteSelected();
    QCOMPARE(f.screen.undoOffers, QStringList{u"인용구 삭제"_qs});
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"3|c|A"_qs}));
    // Set up after the delete, so that it counts only what the undo sends.
    QSignalSpy refreshed(f.store.get(), &CardStore::countsChanged);
    f.commands->undo().undo();
    // The card is back with its own number, and the lists show it.
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"2|b|B"_qs, u"3|c|A"_qs}));
    QCOMPARE(refreshed.size(), 1);
    QCOMPARE(f.store->displaySet().contents().rowCount(), 3);
    QCOMPARE(f.screen.entries(u"status:"_qs), QStringList{u"실행 취소했습니다: 인용구 삭제"_qs});
    // Redo takes away the same card, key 2, and leaves the other keys alone.
    f.commands->undo().redo();
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"3|c|A"_qs}));
    QCOMPARE(f.screen.entries(u"status:"_qs).last(), u"다시 실행했습니다: 인용구 삭제"_qs);
}

void TestUndoCommands::captionsNameTheChange() {
    Fixture f;
    QVERIFY(f.open());
    UndoCommands& undo = f.commands->undo();
    // With no change made yet, the captions are the bare words without a colon.
    QCOMPARE(undo.undoItemCaption(), u"실행 취소"_qs);
    QCOMPARE(undo.redoItemCaption(), u"다시 실행"_qs);
    // The edit moves card 1 to source X, so the renaming of A that follows only reaches card 3.
    // Each is a step of its own, and the latest gives its name to the undo caption.
    QVERIFY(f.store->UpdateCard(u"1"_qs, {.citation = u"x"_qs, .source = u"X"_qs}));
    QVERIFY(f.store->RenameSourceInCards(u"A"_qs, u"Z"_qs));
    QCOMPARE(undo.undoItemCaption(), u"실행 취소: [출처] 일괄 변경"_qs);
    // The renaming moves over to redo, and the edit before it comes up for undo.
    undo.undo();
    QCOMPARE(undo.undoItemCaption(), u"실행 취소: 인용구 수정"_qs);
    QCOMPARE(undo.redoItemCaption(), u"다시 실행: [출처] 일괄 변경"_qs);
}

void TestUndoCommands::nothingToUndoDoesNothing() {
    Fixture f;
    QVERIFY(f.open());
    QSignalSpy refreshed(f.store.get(), &CardStore::countsChanged);
    f.commands->undo().undo();
    f.commands->undo().redo();
    // An empty log means that not even a status text was shown.
    QCOMPARE(f.screen.log, QStringList());
    QCOMPARE(refreshed.size(), 0);
}

void TestUndoCommands::failedUndoIsShown() {
    // The file refuses the card back (another program made the key its own meanwhile).
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.store->DeleteCard(u"2"_qs));
    // Key 2 is free after the delete, so this insert succeeds. The undo then finds its key taken.
    QVERIFY(ExecuteOn(f.file, "INSERT INTO contents(idx, citation, source) VALUES(2, 'other', 'O')"));
    f.commands->undo().undo();
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList{u"Error : 실행 취소를 하지 못했습니다!"_qs});
    // Nothing of the undo was kept: the card is still in the trash, and the step can be tried again.
    QCOMPARE(f.store->history().trashCount(), 1);
    QVERIFY(f.store->history().undoStep());
}

void TestUndoCommands::offeredAfterEmptyingAndImport() {
    Fixture f;
    QVERIFY(f.open());
    f.screen.answers << true;
    f.commands->store().emptyCards();
    QCOMPARE(f.screen.undoOffers, QStringList{u"인용구 비우기"_qs});
    const QString file = f.write(u"quotarium.tagdb"_qs, Backup);
    // The path is captured by value, as the handler stays in the screen after this statement.
    f.screen.onOpenFileName = [file](const QString&, const QString&) { return file; };
    f.screen.answers << true;
    f.commands->oldData().run();
    QCOMPARE(f.screen.undoOffers, (QStringList{u"인용구 비우기"_qs, u"자료 가져오기"_qs}));
    // The table was empty, yet the new cards get 4 and 5: keys 1 to 3 still belong to the cards in
    // the trash, which can come back under them later.
    QCOMPARE(rows(f.file), (QStringList{u"4|x1|X"_qs, u"5|y1|Y"_qs}));
    // Undo runs backwards: first the imported cards go, leaving nothing, then the emptied ones
    // return.
    f.commands->undo().undo();
    QVERIFY(rows(f.file).isEmpty());
    f.commands->undo().undo();
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"2|b|B"_qs, u"3|c|A"_qs}));
}

void TestUndoCommands::trashCommands() {
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.store->DeleteCard(u"1"_qs));
    QVERIFY(f.store->DeleteCard(u"3"_qs));
    TrashCommands& trash = f.commands->trash();
    QList<qint64> listed;
    // Acts as the user in the trash window. It may refer to local variables because it runs inside
    // showTrash.
    f.screen.onTrash = [&](TrashCommands& t) {
        for (const CardHistory::TrashedCard& trashed : t.list(QString()))
            listed << trashed.card.idx;
        QVERIFY(t.restore({3}));
    };
    trash.showTrash();
    QCOMPARE(f.screen.log.first(), u"trash"_qs);
    // The card deleted last comes first: 1 and then 3 were deleted, so the list is 3, 1.
    QCOMPARE(listed, (QList<qint64>{3, 1}));
    QCOMPARE(rows(f.file), (QStringList{u"2|b|B"_qs, u"3|c|A"_qs}));
    QCOMPARE(f.store->displaySet().contents().rowCount(), 2);
    QCOMPARE(f.screen.entries(u"status:"_qs), QStringList{u"휴지통에서 인용구 1개를 복원했습니다."_qs});
    // Card 1 was not asked for and stays in the trash.
    QCOMPARE(trash.count(), 1);
}

void TestUndoCommands::trashCommandsAskBeforeDeletingForGood() {
    Fixture f;
    QVERIFY(f.open());
    // Puts all three cards in the trash, the starting count for the sums below.
    QVERIFY(f.store->EmptyCards());
    TrashCommands& trash = f.commands->trash();
    // Answers are used up in order: the first call is declined, the second accepted.
    f.screen.answers << false << true;
    QVERIFY(!trash.deleteForGood({1, 2}));
    QCOMPARE(trash.count(), 3);
    // Two of the three cards go for good, which leaves one.
    QVERIFY(trash.deleteForGood({1, 2}));
    QCOMPARE(trash.count(), 1);
    QCOMPARE(f.screen.entries(u"ask:"_qs).first(),
             u"삭제 확인:선택한 인용구 2개를 휴지통에서 완전히 삭제하시겠습니까?"_qs);
    f.screen.answers << true;
    QVERIFY(trash.emptyTrash());
    QCOMPARE(f.screen.entries(u"ask:"_qs).last(),
             u"확인:휴지통의 인용구 1개를 모두 완전히 삭제하시겠습니까?"_qs);
    QCOMPARE(trash.count(), 0);
    // An empty trash asks nothing.
    QVERIFY(!trash.emptyTrash());
    // Two questions came from deleteForGood and one from the first emptyTrash. The call on the
    // empty trash returned false and added none.
    QCOMPARE(f.screen.entries(u"ask:"_qs).size(), 3);
}

void TestUndoCommands::restoreReplacesAfterABackup() {
    Fixture f;
    QVERIFY(f.open());
    RestoreCommand& restore = f.commands->restore();
    // A fixed clock makes the name of the safety backup predictable: 9:05:07 becomes 090507.
    restore.setClock([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7)); });
    // A backup of this second exists already: it is not replaced.
    const QString taken = f.write(u"quotarium_20261217_090507_복원전.tagdb"_qs, "older");
    const QString file = f.write(u"quotarium_20261201.tagdb"_qs, Backup);
    QString folder;
    QString filter;
    // Besides answering, the handler notes the folder and filter it was given, for the checks
    // after the run.
    f.screen.onOpenFileName = [&](const QString& d, const QString& fl) {
        folder = d;
        filter = fl;
        return file;
    };
    f.screen.answers << true;
    restore.run();
    QCOMPARE(folder, f.paths.dataDir);
    QVERIFY(filter.startsWith(u"Quotarium 백업|*.tagdb\n"_qs));
    // The question compares both counts: the backup has 2 cards against 3, so it is said to hold 1
    // fewer.
    QCOMPARE(
        f.screen.entries(u"ask:"_qs),
        QStringList{u"확인:quotarium_20261201.tagdb\n\n백업의 인용구: 2개\n지금의 인용구: 3개 (백업이 1개 더 "
                    u"적습니다)\n\n지금의 인용구를 먼저 Backup한 뒤 휴지통으로 옮기고, 이 백업의 인용구로 "
                    u"바꾸시겠습니까?"_qs});
    QCOMPARE(rows(f.file), (QStringList{u"4|x1|X"_qs, u"5|y1|Y"_qs}));
    QCOMPARE(f.store->displaySet().contents().rowCount(), 2);
    // The source list only grows: A and B stay although no card in the table uses them now.
    QCOMPARE(ReadSourceList(f.file), (QStringList{u"A"_qs, u"B"_qs, u"X"_qs, u"Y"_qs}));
    // The cards there were are in the safety backup, and the older file of that name is kept.
    const QString kept = QDir(f.paths.dataDir).filePath(u"quotarium_20261217_090507_복원전.1.tagdb"_qs);
    QFile safety(kept);
    QVERIFY(safety.open(QIODevice::ReadOnly));
    // Compared byte for byte: the same format as Backup, with the cards in the order of their
    // keys.
    QCOMPARE(safety.readAll(), QByteArray("\xEF\xBB\xBF<i><s>A</s><c>a</c></i>\r\n<i><s>B</s><c>b</c></i>\r\n"
                                          "<i><s>A</s><c>c</c></i>\r\n"));
    QFile older(taken);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("older"));
    QCOMPARE(f.screen.entries(u"status:"_qs).last(), u"백업의 인용구 2개로 바꾸었습니다. 지금까지의 인용구는 "
                                                     u"quotarium_20261217_090507_복원전.1.tagdb 이름으로 "
                                                     u"Backup 했습니다."_qs);
    QCOMPARE(f.screen.undoOffers, QStringList{u"백업에서 복원하기"_qs});
    // One undo brings the collection back as it was.
    f.commands->undo().undo();
    // The move to the trash and the insertion of the backup count as one step, so the old keys are
    // back and the trash is empty again.
    QCOMPARE(rows(f.file), (QStringList{u"1|a|A"_qs, u"2|b|B"_qs, u"3|c|A"_qs}));
    QCOMPARE(f.store->history().trashCount(), 0);
}

void TestUndoCommands::restoreAsksAndCanBeDeclined() {
    Fixture f;
    QVERIFY(f.open());
    const QString file = f.write(u"b.tagdb"_qs, Backup);
    f.screen.onOpenFileName = [file](const QString&, const QString&) { return file; };
    f.screen.answers << false;
    f.commands->restore().run();
    QCOMPARE(rows(f.file).size(), 3);
    // The pattern finds a safety backup whatever time is in its name, so declining must come
    // before anything is written.
    QCOMPARE(QDir(f.paths.dataDir).entryList({u"*복원전*"_qs}), QStringList());
    QVERIFY(!f.store->history().undoStep());
    // A cancelled file dialog asks nothing.
    f.screen.onOpenFileName = [](const QString&, const QString&) { return QString(); };
    f.commands->restore().run();
    // The one question is from the declined run above; the second run ended at the file dialog.
    QCOMPARE(f.screen.entries(u"ask:"_qs).size(), 1);
}

void TestUndoCommands::restoreOfEmptyCollectionWritesNoBackup() {
    Fixture f;
    // The braces pass an empty list and so override the default cards. The sources A and B are
    // still listed.
    QVERIFY(f.open({}));
    const QString file = f.write(u"b.tagdb"_qs, Backup);
    f.screen.onOpenFileName = [file](const QString&, const QString&) { return file; };
    f.screen.answers << true;
    f.commands->restore().run();
    // No key has been used yet, so numbering starts at 1, unlike after a restore over existing
    // cards.
    QCOMPARE(rows(f.file), (QStringList{u"1|x1|X"_qs, u"2|y1|Y"_qs}));
    QCOMPARE(QDir(f.paths.dataDir).entryList({u"*복원전*"_qs}), QStringList());
    // With no safety backup to name, the result comes as a message and not as a status text.
    QCOMPARE(f.screen.entries(u"message:"_qs), QStringList{u"백업의 인용구 2개로 바꾸었습니다."_qs});
}

QTEST_GUILESS_MAIN(TestUndoCommands)
#include "test_undocommands.moc"
