#include "commands/CardCommands.h"

#include "app/SettingsRecord.h"
#include "app/util/TextHelpers.h"
#include "commands/Exchanges.h"
#include "commands/Screen.h"
#include "commands/SourceCommands.h"
#include "commands/UndoCommands.h"
#include "store/CardStore.h"

namespace quotarium {

const QString CardCommands::AddSourceFailed = QStringLiteral("Error : 새로운 출처를 저장할 수 없습니다!");

namespace {
constexpr int ContinuousInputInterval = 2000;
// The source box of the editor takes no more than this, and a pasted source is cut to the same.
constexpr qsizetype SourceMaxLength = 60;
} // namespace

CardCommands::CardCommands(CardStore& store, Screen& screen, const SettingsRecord& settings, QObject* parent)
    : QObject(parent)
    , store_(store)
    , screen_(screen)
    , settings_(settings) {
    timerContinurousInput_.setObjectName(QStringLiteral("TimerContinurousInput"));
    timerContinurousInput_.setInterval(ContinuousInputInterval);
    connect(&timerContinurousInput_, &QTimer::timeout, this, &CardCommands::continuousInputTick);
}

CardCommands::~CardCommands() = default;

void CardCommands::AddThroughEditor(const QString& source) {
    // Ticks while the editor is open must not open it a second time.
    inputPaused_ = true;

    EditorExchange exchange;
    exchange.saved = false;
    exchange.mode = EditorExchange::Add;
    exchange.card.source = source;
    exchange.editFontName = settings_.citationEditFontName();
    exchange.editFontSize = settings_.citationEditFontSize();
    exchange.continuousInput = screen_.continuousInputChecked();
    for (;;) {
        screen_.runCardEditor(exchange);
        // A cancelled editor leaves the pause set: that is how the user ends the cycle.
        if (!exchange.saved)
            return;
        if (store_.InsertCard(exchange.card))
            break;
        screen_.showMessage(CardStore::InsertCardFailed);
        // The card was not stored (a locked file, a full disk): give the typed texts back in the
        // editor, so the user can try again or cancel, instead of losing them.
        exchange.saved = false;
        exchange.givenBack = true;
    }
    if (!store_.AddSourceIfAbsent(exchange.card.source))
        screen_.showMessage(AddSourceFailed);
    store_.RefreshLists();
    if (screen_.continuousInputChecked())
        inputPaused_ = false;
}

void CardCommands::addCard() {
    screen_.leaveAlwaysOnTop();
    screen_.selectCardPage();
    AddThroughEditor(QString());
}

void CardCommands::addWithSelectedSource() {
    screen_.leaveAlwaysOnTop();
    screen_.selectCardPage();
    if (TrimControl(store_.SelectedCardIdx()).isEmpty()) {
        AddThroughEditor(QString());
    } else if (const auto card = store_.LocateSelectedCard()) {
        AddThroughEditor(card->source);
    }
    // After a save the new card has the highest idx, so it becomes the selected one.
    store_.ShowLastCard();
}

void CardCommands::modifySelected() {
    screen_.leaveAlwaysOnTop();
    const auto card = selectedCard();
    if (!card)
        return;

    EditorExchange exchange;
    exchange.saved = false;
    exchange.mode = EditorExchange::Modify;
    exchange.card = *card;
    exchange.editFontName = settings_.citationEditFontName();
    exchange.editFontSize = settings_.citationEditFontSize();
    exchange.continuousInput = screen_.continuousInputChecked();
    inputPaused_ = true;
    screen_.runCardEditor(exchange);

    if (!exchange.saved)
        return;
    if (!store_.UpdateCard(store_.SelectedCardIdx(), exchange.card))
        screen_.showMessage(CardStore::UpdateCardFailed);
    store_.RefreshLists();
    if (screen_.continuousInputChecked())
        inputPaused_ = false;
}

void CardCommands::deleteSelected() {
    if (!screen_.askYesNo(QStringLiteral("삭제 확인"), QStringLiteral("이 인용카드를 삭제하시겠습니까?"),
                          Screen::Icon::Information))
        return;
    const QString idx = store_.SelectedCardIdx();
    if (TrimControl(idx).isEmpty()) {
        screen_.showMessage(CardStore::NoCardSelected);
        return;
    }
    if (!store_.DeleteCard(idx)) {
        screen_.showMessage(CardStore::DeleteCardFailed);
        return;
    }
    // The refresh moves the selection to the card that took the deleted one's place.
    store_.RefreshLists();
    screen_.offerUndo(UndoCommands::ActionName(CardHistory::Action::Delete));
}

void CardCommands::copySource() {
    copySelected(CopyWhat::Source);
}

void CardCommands::copyCitation() {
    copySelected(CopyWhat::Citation);
}

void CardCommands::copyAsBlogTitle() {
    copySelected(CopyWhat::BlogTitle);
}

std::optional<Card> CardCommands::selectedCard() {
    if (TrimControl(store_.SelectedCardIdx()).isEmpty()) {
        screen_.showMessage(CardStore::NoCardSelected);
        return std::nullopt;
    }
    // A card that can no longer be found ends the command silently.
    return store_.LocateSelectedCard();
}

void CardCommands::copySelected(CopyWhat what) {
    const auto card = selectedCard();
    if (!card)
        return;
    QString text;
    QString report;
    switch (what) {
    case CopyWhat::Source:
        text = card->source;
        report = SourceCommands::Copied;
        break;
    case CopyWhat::Citation:
        text = card->citation;
        report = QStringLiteral("인용구를 복사했습니다. : ");
        break;
    case CopyWhat::BlogTitle:
        text = QStringLiteral("[인용 카드] ") + card->citation;
        report = QStringLiteral("블로그용 제목으로 복사했습니다. : ");
        break;
    }
    screen_.setClipboardText(text);
    // The status shows what the clipboard really holds now.
    screen_.showStatus(report + screen_.clipboardText());
}

void CardCommands::pasteAsSource() {
    QString source = TrimControl(screen_.clipboardText()).left(SourceMaxLength);
    // Never keep half of a character that takes two UTF-16 units (an emoji at the cut).
    if (!source.isEmpty() && source.back().isHighSurrogate())
        source.chop(1);
    // No selection test: without a selected card the statement has no idx and fails with its message.
    if (!store_.UpdateCardSource(store_.SelectedCardIdx(), source))
        screen_.showMessage(CardStore::UpdateCardSourceFailed);
    store_.RefreshLists();
}

void CardCommands::setContinuousInput(bool checked) {
    if (checked) {
        // Nothing happens until the next card is saved through the editor.
        inputPaused_ = true;
        timerContinurousInput_.start();
    } else {
        timerContinurousInput_.stop();
        inputPaused_ = false;
    }
}

void CardCommands::continuousInputTick() {
    if (!inputPaused_)
        addWithSelectedSource();
}

} // namespace quotarium
