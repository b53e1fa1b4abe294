#pragma once

#include <QString>

namespace quotarium {

class CardStore;
class LongRuns;
class Screen;

// The commands that maintain the source list: rebuild it from the cards, change one source in the
// cards and in the list at once, copy a listed source, and show the whole list again.
class SourceCommands {
public:
    static const QString RebuildQuestion;
    static const QString AddSourceFailed;
    static const QString Rebuilt;
    static const QString CardsRenamed;
    static const QString ListRenamed;
    static const QString Copied;

    SourceCommands(CardStore& store, Screen& screen);

    void rebuildSourceList();
    void changeSourceEverywhere();
    void copySelectedSource();
    void showAllSources();

    // How often the rebuild lets the window handle its events; 0 is after every card.
    void setEventIntervalMs(int ms) { eventIntervalMs_ = ms; }
    // The window's runs, which the rebuild joins for its whole length.
    void setRuns(LongRuns* runs) { runs_ = runs; }

private:
    CardStore& store_;
    Screen& screen_;
    int eventIntervalMs_;
    LongRuns* runs_ = nullptr;
};

} // namespace quotarium
