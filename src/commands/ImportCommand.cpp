#include "commands/ImportCommand.h"

#include "app/Captions.h"
#include "commands/LongRuns.h"
#include "commands/Screen.h"
#include "commands/SourceCommands.h"
#include "commands/UndoCommands.h"
#include "store/CardBatchInserter.h"
#include "store/CardStore.h"

namespace quotarium {

const QString ImportCommand::Loaded = QStringLiteral("개 인용구를 불러왔습니다.");

ImportCommand::ImportCommand(const Importer& importer, CardStore& store, Screen& screen,
                             const ProgramPaths& paths)
    : importer_(importer)
    , store_(store)
    , screen_(screen)
    , paths_(paths) {
}

void ImportCommand::run() {
    screen_.leaveAlwaysOnTop();
    screen_.selectCardPage();
    const QString path = screen_.askOpenFileName(paths_.dataDir, importer_.fileFilter.toString());
    if (path.isEmpty())
        return;
    if (!screen_.askYesNo(ConfirmCaption, importer_.question.toString(), Screen::Icon::Question))
        return;
    importFile(path);
}

bool ImportCommand::importFile(const QString& path) {
    QList<Card> cards;
    QString errorText;
    if (!importer_.read(path, cards, errorText)) {
        screen_.showPlatformError(errorText);
        return false;
    }
    return StoreImportedCards(store_, screen_, runs_, importer_.run, cards, maxBatchCards_, Loaded);
}

bool StoreImportedCards(CardStore& store, Screen& screen, LongRuns* runs, LongRuns::Kind run,
                        const QList<Card>& cards, qint64 maxBatchCards, const QString& countText) {
    const qint64 total = cards.size();
    // The run lasts until its count is shown and the lists are refreshed; asked to stop, it stops
    // between two batches and counts the cards stored.
    LongRuns::Scope runScope(runs, run);
    CardBatchInserter inserter(store, screen);
    inserter.setAddSources(true);
    // The whole import is one step of the history, whichever batches it took.
    inserter.setHistory(CardHistory::Action::Import);
    inserter.setMaxBatchCards(maxBatchCards);
    inserter.stopRequested = [&runScope] { return runScope.stopRequested(); };
    // The card last stored and the count so far show while the window handles its events.
    inserter.onProgress = [&](qint64 done) {
        if (done > 0) {
            const Card& card = cards.at(done - 1);
            screen.showStatus(card.citation + QStringLiteral(" / ") + card.source);
        }
        screen.showProgress(done, total);
    };
    inserter.onSourceFailed = [&screen](qint64) {
        screen.showMessage(SourceCommands::AddSourceFailed);
        screen.showStatus(SourceCommands::AddSourceFailed);
    };
    const CardBatchInserter::Result result = inserter.insert(cards);
    screen.showProgress(0, 0);
    if (result.failed) {
        // The cards stored so far stay; the lists are not refreshed.
        screen.showMessage(CardStore::InsertCardFailed);
        screen.showStatus(CardStore::InsertCardFailed);
        return false;
    }
    const QString text = QString::number(result.inserted) + countText;
    screen.showMessage(text);
    screen.showStatus(text);
    store.RefreshLists();
    if (result.inserted > 0)
        screen.offerUndo(UndoCommands::ActionName(CardHistory::Action::Import));
    return true;
}

} // namespace quotarium
