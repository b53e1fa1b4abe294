/*
 * Takes back or repeats a step of the store's history and words the menu items for it. undo() and
 * redo() mirror each other: they get the step's name, hold back during a long run, change the
 * store, then refresh the lists and report. changed() tells listeners that captions they have read
 * may be out of date.
 */
#include "commands/UndoCommands.h"

#include "commands/LongRuns.h"
#include "commands/Screen.h"
#include "store/CardStore.h"

namespace quotarium {

const QString UndoCommands::UndoCaption = QStringLiteral("실행 취소");
const QString UndoCommands::RedoCaption = QStringLiteral("다시 실행");
const QString UndoCommands::UndoFailed = QStringLiteral("Error : 실행 취소를 하지 못했습니다!");
const QString UndoCommands::RedoFailed = QStringLiteral("Error : 다시 실행을 하지 못했습니다!");
const QString UndoCommands::NotDuringRun =
    QStringLiteral("작업이 끝난 뒤에 실행 취소와 다시 실행을 할 수 있습니다.");

QString UndoCommands::ActionName(CardHistory::Action action) {
    // There is no default case, so a compiler can warn about an action that has no name here. A
    // value outside the cases gives an empty string.
    switch (action) {
    case CardHistory::Action::Add:
        return QStringLiteral("인용구 추가");
    case CardHistory::Action::Modify:
        return QStringLiteral("인용구 수정");
    case CardHistory::Action::PasteSource:
        return QStringLiteral("[출처]에 붙여넣기");
    case CardHistory::Action::Delete:
        return QStringLiteral("인용구 삭제");
    case CardHistory::Action::RenameSource:
        return QStringLiteral("[출처] 일괄 변경");
    case CardHistory::Action::Empty:
        return QStringLiteral("인용구 비우기");
    case CardHistory::Action::Import:
        return QStringLiteral("자료 가져오기");
    case CardHistory::Action::TextImport:
        return QStringLiteral("텍스트 파일에서 추가하기");
    case CardHistory::Action::Restore:
        return QStringLiteral("백업에서 복원하기");
    }
    return QString();
}

UndoCommands::UndoCommands(CardStore& store, Screen& screen, QObject* parent)
    : QObject(parent)
    , store_(store)
    , screen_(screen) {
    // Signal to signal: the store's countsChanged is passed on as changed(), with no slot between.
    connect(&store_, &CardStore::countsChanged, this, &UndoCommands::changed);
}

bool UndoCommands::runInProgress() {
    // With no runs set, nothing counts as running. Otherwise this does more than test: it also
    // writes the refusal in the status bar.
    if (!runs_ || !runs_->isRunning())
        return false;
    screen_.showStatus(NotDuringRun);
    return true;
}

void UndoCommands::undo() {
    // The name is fetched before Undo(), because the step on top is a different one afterwards.
    // With a delete on top of an add, asking later would name the add.
    const std::optional<QString> what = undoWhat();
    // The run is checked only when there is a step, so with nothing to undo the command ends
    // silently, without the refusal in the status bar.
    if (!what || runInProgress())
        return;
    if (!store_.Undo()) {
        screen_.showMessage(UndoFailed);
        // The lists are not refreshed on this path, so changed() is sent directly to have the
        // captions read again.
        emit changed();
        return;
    }
    store_.RefreshLists();
    screen_.showStatus(UndoCaption + QStringLiteral("했습니다: ") + *what);
}

void UndoCommands::redo() {
    // Fetched first for the same reason as in undo(): after Redo() this step is no longer the one
    // to redo.
    const std::optional<QString> what = redoWhat();
    if (!what || runInProgress())
        return;
    if (!store_.Redo()) {
        screen_.showMessage(RedoFailed);
        emit changed();
        return;
    }
    store_.RefreshLists();
    screen_.showStatus(RedoCaption + QStringLiteral("했습니다: ") + *what);
}

// Nothing is cached: each caption and each command asks the history anew.
std::optional<QString> UndoCommands::undoWhat() {
    if (const auto step = store_.history().undoStep())
        return ActionName(step->action);
    return std::nullopt;
}

std::optional<QString> UndoCommands::redoWhat() {
    if (const auto step = store_.history().redoStep())
        return ActionName(step->action);
    return std::nullopt;
}

QString UndoCommands::undoItemCaption() {
    const std::optional<QString> what = undoWhat();
    return what ? UndoCaption + QStringLiteral(": ") + *what : UndoCaption;
}

QString UndoCommands::redoItemCaption() {
    const std::optional<QString> what = redoWhat();
    return what ? RedoCaption + QStringLiteral(": ") + *what : RedoCaption;
}

} // namespace quotarium
