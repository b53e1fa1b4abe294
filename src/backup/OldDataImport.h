#pragma once

#include "app/ProgramPaths.h"

#include <QString>

namespace quotarium {

class CardStore;
class Screen;

// "이전 버전 자료 가져오기": every record of a tagged card file (the first version's data file or any
// backup) becomes a new card, and its source enters the source list.
class OldDataImport {
public:
    static const QString OpenFilter;
    static const QString Question;
    static const QString Loaded;

    OldDataImport(CardStore& store, Screen& screen, const ProgramPaths& paths);

    void run();
    // Imports the file without asking; false when it stopped at a failure.
    bool importFile(const QString& path);

private:
    CardStore& store_;
    Screen& screen_;
    const ProgramPaths& paths_;
};

} // namespace quotarium
