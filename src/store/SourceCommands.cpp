#include "store/SourceCommands.h"

#include "app/Exchanges.h"
#include "app/Screen.h"
#include "app/util/TextHelpers.h"
#include "store/CardStore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <limits>
#include <vector>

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
    , screen_(screen) {
}

namespace {

// Sources found during the walk are written in batches of about this many milliseconds of walking:
// every commit costs a full sync of the file, once per new source would take seconds.
constexpr qint64 FlushIntervalMs = 250;
// Cards read with one statement: reading them one by one would lock the file for every card.
constexpr int BatchSize = 512;

} // namespace

// Walks the cards in idx order, letting the window handle its events after each card, and adds each
// card's source to the list when it is not there yet.
//
// Speed matters with a hundred thousand cards, so the cards are read a batch at a time, a source
// already added in this walk is not looked up again, and new sources are added in short transactions
// (every commit costs a full sync of the file). No transaction or read stays open while the window
// handles events, so a command started meanwhile runs and commits on its own as always; when it
// changes the file, the walk re-reads the cards after the current one and looks every source up again.
void SourceCommands::walkCards() {
    SqliteConnection& db = store_.workingSet().connection();
    SqliteStatement batch(db, "SELECT idx, source FROM contents WHERE idx >= ?1 ORDER BY idx LIMIT ?2");
    // Sources known to be in the list since the file last changed behind the walk's back.
    QSet<QString> listed;
    // Sources waiting to be added, in order, with the number of cards that brought each.
    QStringList pending;
    QHash<QString, int> pendingCards;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    unsigned version = db.fileVersion();

    const auto flush = [&] {
        QStringList failed;
        {
            SqliteTransaction transaction(db);
            for (const QString& source : std::as_const(pending)) {
                if (store_.AddSourceIfAbsent(source))
                    listed.insert(source);
                else
                    failed << source;
            }
            if (transaction.isActive() && !transaction.commit()) {
                failed = pending;
                for (const QString& source : std::as_const(pending))
                    listed.remove(source);
            }
        }
        version = db.fileVersion();
        sinceFlush.restart();
        // One message for every card whose source could not be saved, as when each card adds its own;
        // a later card with the same source tries again.
        for (const QString& source : std::as_const(failed))
            for (int i = pendingCards.value(source); i > 0; --i)
                screen_.showMessage(AddSourceFailed);
        pending.clear();
        pendingCards.clear();
    };

    struct Card {
        qint64 idx;
        QString source;
    };
    std::vector<Card> cards;
    qint64 from = std::numeric_limits<qint64>::min();
    bool more = true;
    while (more) {
        cards.clear();
        batch.bindInt64(1, from);
        batch.bindInt64(2, BatchSize);
        SqliteStatement::Step step;
        while ((step = batch.step()) == SqliteStatement::Step::Row)
            cards.push_back({batch.columnInt64(0), batch.columnText(1)});
        batch.reset();
        if (step == SqliteStatement::Step::Error) {
            screen_.showPlatformError(batch.errorText());
            break;
        }
        more = cards.size() == size_t(BatchSize);

        for (const Card& card : cards) {
            screen_.processEvents();
            const bool changed = db.fileVersion() != version;
            if (changed) {
                if (!pending.isEmpty())
                    flush();
                listed.clear();
                version = db.fileVersion();
            }

            if (!listed.contains(card.source)) {
                int& count = pendingCards[card.source];
                if (count++ == 0)
                    pending << card.source;
            }
            if (!pending.isEmpty() && sinceFlush.elapsed() >= FlushIntervalMs)
                flush();

            if (card.idx == std::numeric_limits<qint64>::max()) {
                more = false;
                break;
            }
            from = card.idx + 1;
            // A command run meanwhile changed the file: the cards read after this one may be stale.
            if (changed) {
                more = true;
                break;
            }
        }
    }
    if (!pending.isEmpty())
        flush();
}

void SourceCommands::rebuildSourceList() {
    store_.ClearFilters();
    if (TrimControl(store_.SelectedCardIdx()).isEmpty()) {
        screen_.showMessage(CardStore::NoCardSelected);
        return;
    }
    if (!screen_.askYesNo(QStringLiteral("확인"), RebuildQuestion, Screen::Icon::Question)) {
        store_.RefreshLists();
        return;
    }
    if (!store_.ClearSourceRows()) {
        screen_.showMessage(CardStore::ClearSourceRowsFailed);
        return;
    }

    walkCards();
    screen_.showStatus(Rebuilt);
    store_.RefreshLists();
}

void SourceCommands::changeSourceEverywhere() {
    if (TrimControl(store_.SelectedCardIdx()).isEmpty()) {
        screen_.showMessage(CardStore::NoCardSelected);
        return;
    }
    const std::optional<CardRow> card = store_.LocateSelectedCard();
    if (!card)
        return;

    SourceChangeExchange exchange;
    exchange.oldSource = card->source;
    exchange.accepted = false;
    screen_.leaveAlwaysOnTop();
    screen_.runSourceChange(exchange);
    if (!exchange.accepted)
        return;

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
    const std::optional<CardRow> entry = store_.LocateSelectedSource();
    if (!entry)
        return;
    screen_.setClipboardText(entry->source);
    screen_.showStatus(Copied + screen_.clipboardText());
}

void SourceCommands::showAllSources() {
    TableView& view = store_.displaySet().sources();
    view.clearFilter();
    if (view.isOpen() && !view.refresh())
        screen_.showPlatformError(view.errorText());
}

} // namespace quotarium
