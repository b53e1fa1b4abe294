/*
 * Carries out the commands on the source list and reports through screen_: successes in the status
 * bar, failures as messages. The rebuild empties the source rows and then lets a walk over the
 * store fill them again. The bulk change lets the user name a new source and applies it in two
 * separate steps, first to the cards, then to the list. Copying and showing the whole list leave
 * the stored rows as they are.
 */
#include "commands/SourceCommands.h"

#include "app/Captions.h"
#include "app/util/TextHelpers.h"
#include "commands/Exchanges.h"
#include "commands/LongRuns.h"
#include "commands/Screen.h"
#include "store/CardStore.h"
#include "store/SourceListWalk.h"

namespace quotarium {

const QString SourceCommands::RebuildQuestion = QStringLiteral(
    "출처 목록을 지금 모두 지우고, 인용 카드에 있는 출처를 이용하여 출처 목록을 새롭게 만드시시겠습니까?");
const QString SourceCommands::AddSourceFailed = QStringLiteral("Error : 출처를 저장할 수 없습니다!");
const QString SourceCommands::Rebuilt = QStringLiteral("출처 목록을 지우고 다시 만들었습니다.");
const QString SourceCommands::CardsRenamed = QStringLiteral("인용구의 출처를 일괄 변경했습니다. : ");
const QString SourceCommands::ListRenamed = QStringLiteral("<출처 목록>의 출처를 일괄 변경했습니다. : ");
const QString SourceCommands::Copied = QStringLiteral("출처를 복사했습니다. : ");

SourceCommands::SourceCommands(CardStore& store, Screen& screen)
    : store_(store)
    , screen_(screen)
    , eventIntervalMs_(SourceListWalk::DefaultEventIntervalMs) {
}

void SourceCommands::rebuildSourceList() {
    store_.ClearFilters();
    if (TrimControl(store_.SelectedCardIdx()).isEmpty()) {
        screen_.showMessage(CardStore::NoCardSelected);
        return;
    }
    if (!screen_.askYesNo(ConfirmCaption, RebuildQuestion, Screen::Icon::Question)) {
        // The filters were cleared before the question, so the lists are refreshed even when the
        // user says no.
        store_.RefreshLists();
        return;
    }
    // The old rows go before the walk starts, and a failure here ends the command with no walk.
    // Once this has succeeded, the list holds only what the walk puts into it.
    if (!store_.ClearSourceRows()) {
        screen_.showMessage(CardStore::ClearSourceRowsFailed);
        return;
    }

    // The rebuild runs to its end, its status shown and the lists refreshed, before the window closes.
    LongRuns::Scope runScope(runs_, LongRuns::Kind::SourceListRebuild);
    SourceListWalk walk(store_, screen_, eventIntervalMs_);
    // Both callbacks are set before run(), since the walk reports its errors through them; run()
    // itself only tells whether the walk succeeded.
    walk.onReadFailed = [this](const QString& errorText) { screen_.showPlatformError(errorText); };
    walk.onSourceFailed = [this] { screen_.showMessage(AddSourceFailed); };
    // A walk stopped by an error has shown it, and is no success.
    const bool walked = walk.run();
    if (walked)
        screen_.showStatus(Rebuilt);
    // A walk that stopped early has changed the list as well, so the refresh does not depend on
    // the result.
    store_.RefreshLists();
}

void SourceCommands::changeSourceEverywhere() {
    if (TrimControl(store_.SelectedCardIdx()).isEmpty()) {
        screen_.showMessage(CardStore::NoCardSelected);
        return;
    }
    // A selected index alone is not enough: the card itself must be found, as its source is the
    // one to be replaced. When it is not found, the command ends before the dialog opens.
    const std::optional<Card> card = store_.LocateSelectedCard();
    if (!card)
        return;

    SourceChangeExchange exchange;
    // The record goes both ways: the old source is filled in for the dialog, and the new source
    // and the acceptance are read from it afterwards. Acceptance starts as false, so a dialog that
    // sets nothing changes nothing.
    exchange.oldSource = card->source;
    exchange.accepted = false;
    screen_.leaveAlwaysOnTop();
    screen_.runSourceChange(exchange);
    if (!exchange.accepted)
        return;

    // Each rename reports for itself. If the cards fail and the list succeeds, the user gets a
    // failure message and then the list's status.
    if (store_.RenameSourceInCards(exchange.oldSource, exchange.newSource))
        screen_.showStatus(CardsRenamed + exchange.newSource);
    else
        screen_.showMessage(CardStore::RenameSourceInCardsFailed);
    store_.RefreshLists();

    // The list is renamed even when the cards could not be.
    if (store_.RenameSourceInList(exchange.oldSource, exchange.newSource))
        screen_.showStatus(ListRenamed + exchange.newSource);
    else
        screen_.showMessage(CardStore::RenameSourceInListFailed);
    store_.RefreshLists();
}

void SourceCommands::copySelectedSource() {
    if (TrimControl(store_.SelectedSourceIdx()).isEmpty()) {
        screen_.showMessage(CardStore::NoSourceSelected);
        return;
    }
    const std::optional<Card> entry = store_.LocateSelectedSource();
    if (!entry)
        return;
    screen_.setClipboardText(entry->source);
    // The status reads the clipboard back instead of repeating the entry's source, so it shows
    // what the clipboard now holds.
    screen_.showStatus(Copied + screen_.clipboardText());
}

void SourceCommands::showAllSources() {
    TableView& view = store_.displaySet().sources();
    view.clearFilter();
    // A view that is not open only loses its filter; it is not refreshed, and that is not reported
    // as an error.
    if (view.isOpen() && !view.refresh())
        screen_.showPlatformError(view.errorText());
}

} // namespace quotarium
