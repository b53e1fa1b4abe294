#pragma once

namespace quotarium {

class CardStore;
class Screen;

// The two emptying commands of "기타" › "특수 기능" › "자료 비우기".
class StoreCommands {
public:
    StoreCommands(CardStore& store, Screen& screen);

    void emptyCards();
    void emptySources();

private:
    CardStore& store_;
    Screen& screen_;
};

} // namespace quotarium
