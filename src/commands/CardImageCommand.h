#pragma once

#include "commands/CardImageExchange.h"

namespace quotarium {

class CardStore;
class Screen;
class SettingsRecord;
struct Card;

// "선택한 인용 카드를 이미지로 저장하기 (JPG)": hands the selected card and the image settings to the
// card image dialog. Nothing comes back to the settings, and the card list's selection stays.
class CardImageCommand {
public:
    CardImageCommand(CardStore& store, Screen& screen, const SettingsRecord& settings);

    // Does nothing when no card is selected.
    void mmSaveThisCitationToImageClick();

    static CardImageExchange MakeExchange(const Card& card, const SettingsRecord& settings);

private:
    CardStore& store_;
    Screen& screen_;
    const SettingsRecord& settings_;
};

} // namespace quotarium
