#include "commands/SearchCommands.h"

#include "app/util/TextHelpers.h"
#include "commands/Screen.h"
#include "store/CardStore.h"

namespace quotarium {

const QString SearchCommands::EmptySearchText = QStringLiteral("검색할 출처나 인용구를 입력하세요!");
const QString SearchCommands::SearchResult = QStringLiteral("검색 결과입니다.");
const QString SearchCommands::AllCards = QStringLiteral("인용구 전체 목록입니다.");

SearchCommands::SearchCommands(CardStore& store, Screen& screen)
    : store_(store)
    , screen_(screen) {
}

QString SearchCommands::WithCount(const QString& status, qint64 cards) {
    return status + QStringLiteral(" (%1장)").arg(cards);
}

QString SearchCommands::SearchPattern(const QString& text) {
    return u'%' + text + u'%';
}

void SearchCommands::refreshCards() {
    TableView& view = store_.displaySet().contents();
    if (view.isOpen() && !view.refresh())
        screen_.showPlatformError(view.errorText());
}

void SearchCommands::search() {
    runSearch();
}

SearchCommands::Outcome SearchCommands::runSearch() {
    const QString text = TrimControl(screen_.searchText());
    if (text.isEmpty()) {
        screen_.showMessage(EmptySearchText);
        return Outcome::Blank;
    }
    // The pattern is bound as a value, so an apostrophe is only a character; the connection's LIKE
    // ignores letter case in every script.
    TableView& view = store_.displaySet().contents();
    const std::optional<QString> before = view.filter();
    view.setFilter(SearchPattern(text));
    if (view.isOpen() && !view.refresh()) {
        // The engine refused the search (a pattern past its length limit): the list keeps the filter it
        // had, so later refreshes do not fail again, and nothing speaks of results.
        const QString reason = view.errorText();
        if (before)
            view.setFilter(*before);
        else
            view.clearFilter();
        view.refresh();
        screen_.showPlatformError(reason);
        return Outcome::Refused;
    }
    screen_.setSearchActive(true);
    screen_.showStatus(WithCount(SearchResult, view.count()));
    return Outcome::Done;
}

void SearchCommands::clearSearchBox() {
    screen_.setSearchText(QString());
    screen_.focusSearchBox();
}

void SearchCommands::goToSearchBox() {
    screen_.selectCardPage();
    screen_.setSearchText(QString());
    screen_.focusSearchBox();
}

void SearchCommands::showSelectedSourceCards() {
    const std::optional<Card> entry = store_.LocateSelectedSource();
    if (!entry)
        return;
    screen_.setSearchText(entry->source);
    // Shown even when an empty source made the search refuse, but not when the engine refused it.
    const Outcome outcome = runSearch();
    if (outcome == Outcome::Refused)
        return;
    const QString status = u'<' + entry->source + QStringLiteral(">의 인용구 모음입니다.");
    screen_.showStatus(outcome == Outcome::Done ? WithCount(status, store_.displaySet().contents().count())
                                                : status);
}

void SearchCommands::showAllCards() {
    store_.displaySet().contents().clearFilter();
    refreshCards();
    screen_.setSearchActive(false);
    screen_.showStatus(AllCards);
    screen_.setSearchText(QString());
}

} // namespace quotarium
