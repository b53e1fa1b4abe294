#pragma once

#include "commands/ImportCommand.h"

namespace quotarium {

// "이전 버전 자료 가져오기": every record of a tagged card file (the first version's data file or any
// backup) becomes a new card, and its source enters the source list.
class OldDataImport : public ImportCommand {
public:
    OldDataImport(CardStore& store, Screen& screen, const ProgramPaths& paths)
        : ImportCommand(OldDataImporter(), store, screen, paths) {}

    // The generic run, as a member of this class, so that a pointer to it names this class.
    void run() { ImportCommand::run(); }
};

} // namespace quotarium
