/*
 * Does the work behind the trash dialog, which is given this object and calls back into it.
 * Restoring goes through the store and refreshes the card lists, because cards return to them.
 * Deleting for good and emptying go straight to the history and leave those lists alone, but ask
 * the user first.
 */
#include "commands/TrashCommands.h"

#include "commands/Screen.h"
#include "store/CardStore.h"

namespace quotarium {

const QString TrashCommands::Caption = QStringLiteral("휴지통");
const QString TrashCommands::RestoreFailed = QStringLiteral("Error : 휴지통의 인용구를 복원하지 못했습니다!");
const QString TrashCommands::DeleteFailed = QStringLiteral("Error : 휴지통의 인용구를 삭제하지 못했습니다!");
const QString TrashCommands::EmptyFailed = QStringLiteral("Error : 휴지통을 비우지 못했습니다!");

TrashCommands::TrashCommands(CardStore& store, Screen& screen)
    : store_(store)
    , screen_(screen) {
}

void TrashCommands::showTrash() {
    screen_.leaveAlwaysOnTop();
    screen_.runTrash(*this);
}

QList<CardHistory::TrashedCard> TrashCommands::list(const QString& text) {
    // The list is cut at ListLimit while count() passes no limit, so the count can be higher than
    // the number of cards listed.
    return store_.history().trash(text, ListLimit);
}

qint64 TrashCommands::count() {
    return store_.history().trashCount();
}

bool TrashCommands::restore(const QList<qint64>& keys) {
    if (keys.isEmpty())
        return false;
    if (!store_.RestoreFromTrash(keys)) {
        screen_.showMessage(RestoreFailed);
        return false;
    }
    store_.RefreshLists();
    // The number is that of the keys passed in, not one reported by the store.
    screen_.showStatus(QStringLiteral("휴지통에서 인용구 %1개를 복원했습니다.").arg(keys.size()));
    return true;
}

bool TrashCommands::deleteForGood(const QList<qint64>& keys) {
    // The test for no keys comes first and short-circuits, so the user is never asked about
    // deleting 0 cards.
    if (keys.isEmpty() ||
        !screen_.askYesNo(
            QStringLiteral("삭제 확인"),
            QStringLiteral("선택한 인용구 %1개를 휴지통에서 완전히 삭제하시겠습니까?").arg(keys.size()),
            Screen::Icon::Question))
        return false;
    if (!store_.history().deleteFromTrash(keys)) {
        screen_.showMessage(DeleteFailed);
        return false;
    }
    screen_.showStatus(QStringLiteral("휴지통에서 인용구 %1개를 완전히 삭제했습니다.").arg(keys.size()));
    return true;
}

bool TrashCommands::emptyTrash() {
    // Counted before the question, which names the number; an empty trash returns false without
    // asking.
    const qint64 cards = count();
    if (cards == 0 ||
        !screen_.askYesNo(QStringLiteral("확인"),
                          QStringLiteral("휴지통의 인용구 %1개를 모두 완전히 삭제하시겠습니까?").arg(cards),
                          Screen::Icon::Question))
        return false;
    if (!store_.history().emptyTrash()) {
        screen_.showMessage(EmptyFailed);
        return false;
    }
    screen_.showStatus(QStringLiteral("휴지통을 비웠습니다."));
    return true;
}

} // namespace quotarium
