/*
 * Empties the cards or the source list after a yes/no question. Both commands take the same path:
 * a refusal changes nothing, a failure shows its message and leaves the filters alone, and a
 * success clears them.
 */
#include "commands/StoreCommands.h"

#include "app/Captions.h"
#include "commands/Screen.h"
#include "commands/UndoCommands.h"
#include "store/CardStore.h"

namespace quotarium {

StoreCommands::StoreCommands(CardStore& store, Screen& screen)
    : store_(store)
    , screen_(screen) {
}

void StoreCommands::emptyCards() {
    if (!screen_.askYesNo(ConfirmCaption,
                          QStringLiteral("Quotarium의 모든 인용구 목록을 지금 비우시겠습니까?"),
                          Screen::Icon::Question))
        return;
    if (!store_.EmptyCards()) {
        screen_.showMessage(CardStore::EmptyCardsFailed);
        return;
    }
    store_.ClearFilters();
    // Offered only once the emptying has succeeded, under the same name the undo menu item uses;
    // emptySources() makes no such offer.
    screen_.offerUndo(UndoCommands::ActionName(CardHistory::Action::Empty));
}

void StoreCommands::emptySources() {
    if (!screen_.askYesNo(ConfirmCaption, QStringLiteral("Quotarium의 모든 출처 목록을 지금 비우시겠습니까?"),
                          Screen::Icon::Question))
        return;
    if (!store_.EmptySources()) {
        screen_.showMessage(CardStore::EmptySourcesFailed);
        return;
    }
    store_.ClearFilters();
}

} // namespace quotarium
