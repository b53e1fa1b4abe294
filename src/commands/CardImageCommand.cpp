/*
 * Copies the selected card and the image settings into one local exchange value and runs the card
 * image dialog on it.
 */
#include "commands/CardImageCommand.h"

#include "app/SettingsRecord.h"
#include "commands/Screen.h"
#include "store/CardStore.h"

namespace quotarium {

CardImageCommand::CardImageCommand(CardStore& store, Screen& screen, const SettingsRecord& settings)
    : store_(store)
    , screen_(screen)
    , settings_(settings) {
}

CardImageExchange CardImageCommand::MakeExchange(const Card& card, const SettingsRecord& settings) {
    CardImageExchange exchange;
    // The citation "A" with the source "B" gives "A (B)"; an empty source still leaves " ()" at
    // the end.
    exchange.text = card.citation + QStringLiteral(" (") + card.source + QLatin1Char(')');
    exchange.citation = card.citation;
    exchange.source = card.source;
    exchange.width = settings.imageWidth();
    exchange.fontName = settings.imageFontName();
    exchange.fontSize = settings.imageFontSize();
    exchange.fontColor = settings.imageFontColor();
    exchange.backColor = settings.imageBackColor();
    exchange.frame = settings.imageFrame();
    exchange.indent = settings.imageIndent();
    exchange.fontQuality = settings.imageFontQuality();
    return exchange;
}

void CardImageCommand::mmSaveThisCitationToImageClick() {
    // With no card found the command ends without a message, and before the window's always-on-top
    // state is touched.
    const std::optional<Card> card = store_.LocateSelectedCard();
    if (!card)
        return;
    CardImageExchange exchange = MakeExchange(*card, settings_);
    screen_.leaveAlwaysOnTop();
    screen_.runCardImage(exchange);
}

} // namespace quotarium
