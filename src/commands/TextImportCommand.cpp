/*
 * Turns the lines gathered by the import dialog into cards and writes them in batches. The dialog
 * fills an exchange record; importLines() builds the cards from it and hands them to a
 * CardBatchInserter, which calls back for progress, for a failed source and to ask whether to
 * stop. The result decides between the failure message and the offer to undo.
 */
#include "commands/TextImportCommand.h"

#include "commands/LongRuns.h"
#include "commands/Screen.h"
#include "commands/SourceCommands.h"
#include "commands/TextImportExchange.h"
#include "commands/UndoCommands.h"
#include "store/CardStore.h"

namespace quotarium {

// A reference and not a copy: the two are defined in different source files, whose order of
// initialisation C++ leaves open, so a copy could be taken before the other string is built.
const QString& TextImportCommand::SourceSaveFailed = SourceCommands::AddSourceFailed;

QString TextImportCommand::Finished(qint64 count) {
    return QStringLiteral("%1개 인용구를 추가했습니다.").arg(count);
}

TextImportCommand::TextImportCommand(CardStore& store, Screen& screen)
    : store_(store)
    , screen_(screen) {
}

void TextImportCommand::mmOpenCitationTextFileClick() {
    screen_.leaveAlwaysOnTop();
    TextImportExchange exchange;
    exchange.confirmed = false;
    screen_.runTextImport(exchange);
    if (exchange.confirmed) {
        const CardBatchInserter::Result result = importLines(exchange.lines, exchange.source);
        // A card that could not be stored ends the command: the cards before it stay, and the lists
        // are not refreshed.
        if (result.failed)
            return;
    }
    // A cancelled dialog comes here too, so the lists are refreshed even when nothing was
    // imported.
    store_.RefreshLists();
}

CardBatchInserter::Result TextImportCommand::importLines(const QStringList& lines, const QString& source) {
    QList<Card> cards;
    cards.reserve(lines.size());
    // Lines are taken as they are, blank ones included, so the total equals the number of lines.
    for (const QString& line : lines)
        cards.append({.citation = line, .source = source});
    const qint64 total = cards.size();

    // Asked to stop, the import stops between two batches and counts the cards stored.
    LongRuns::Scope runScope(runs_, LongRuns::Kind::TextImport);
    CardBatchInserter inserter(store_, screen_);
    inserter.setAddSources(true);
    inserter.setHistory(CardHistory::Action::TextImport);
    inserter.setMaxBatchCards(maxBatchCards_);
    // This function refers to the local runScope. The inserter is declared after it and so is
    // destroyed first.
    inserter.stopRequested = [&runScope] { return runScope.stopRequested(); };
    inserter.onSourceFailed = [this](qint64) { screen_.showMessage(SourceSaveFailed); };
    inserter.onProgress = [this, total](qint64 done) { screen_.showProgress(done, total); };
    screen_.showProgress(0, total);
    const CardBatchInserter::Result result = inserter.insert(cards);
    screen_.showProgress(0, 0);
    // The count is shown after a failure as well: with 40 of 100 cards stored, the status says 40
    // and the failure message follows.
    screen_.showStatus(Finished(result.inserted));
    // Undo is offered only when no card failed and at least one was stored, so an import of no
    // lines offers nothing.
    if (result.failed)
        screen_.showMessage(CardStore::InsertCardFailed);
    else if (result.inserted > 0)
        screen_.offerUndo(UndoCommands::ActionName(CardHistory::Action::TextImport));
    return result;
}

} // namespace quotarium
