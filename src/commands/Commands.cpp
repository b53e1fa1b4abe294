/*
 * Builds the command objects over one store and one screen, and keeps backups from starting while
 * a long run is going on. A backup asked for during a run is put in a list, and the status bar
 * says so; runDeferredBackups later makes what the list holds.
 */
#include "commands/Commands.h"

#include "commands/BackupCommands.h"
#include "commands/CardCommands.h"
#include "commands/CardImageCommand.h"
#include "commands/ExportCommands.h"
#include "commands/HighlightImportCommand.h"
#include "commands/OldDataImport.h"
#include "commands/RestoreCommand.h"
#include "commands/Screen.h"
#include "commands/SearchCommands.h"
#include "commands/SimilarCardHint.h"
#include "commands/SourceCommands.h"
#include "commands/StoreCommands.h"
#include "commands/TextImportCommand.h"
#include "commands/TrashCommands.h"
#include "commands/UndoCommands.h"

#include <algorithm>
#include <utility>

namespace quotarium {

namespace {
// After the work a run is doing (LongRuns::WorkOf).
const QString BackupAfterRun = QStringLiteral("이 끝나면 Backup 합니다.");
} // namespace

// Members are initialised in the order the class declares them, not the order written here, so
// cards_ must be declared before exports_ and backups_ before restore_, which dereference them.
Commands::Commands(CardStore& store, Screen& screen, const SettingsRecord& settings,
                   const ProgramPaths& paths, const QString& footerText)
    : screen_(screen)
    , store_(std::make_unique<StoreCommands>(store, screen))
    , cards_(std::make_unique<CardCommands>(store, screen, settings))
    , sources_(std::make_unique<SourceCommands>(store, screen))
    , search_(std::make_unique<SearchCommands>(store, screen))
    , cardImage_(std::make_unique<CardImageCommand>(store, screen, settings))
    , exports_(std::make_unique<ExportCommands>(store, screen, *cards_, settings, paths, footerText))
    , textImport_(std::make_unique<TextImportCommand>(store, screen))
    , backups_(std::make_unique<BackupCommands>(store, screen, paths))
    , oldData_(std::make_unique<OldDataImport>(store, screen, paths))
    , undo_(std::make_unique<UndoCommands>(store, screen))
    , trash_(std::make_unique<TrashCommands>(store, screen))
    , restore_(std::make_unique<RestoreCommand>(store, screen, *backups_, paths))
    , highlightImport_(std::make_unique<HighlightImportCommand>(store, screen, paths))
    , similarCardHint_(std::make_unique<SimilarCardHint>(store)) {
    // These commands share the one runs_ that backupWhenNoRun asks, so a run any of them registers
    // there defers a backup.
    sources_->setRuns(&runs_);
    textImport_->setRuns(&runs_);
    oldData_->setRuns(&runs_);
    undo_->setRuns(&runs_);
    restore_->setRuns(&runs_);
    highlightImport_->setRuns(&runs_);
}

Commands::~Commands() = default;

void Commands::saveNow() {
    backupWhenNoRun(&BackupCommands::saveNow);
}

void Commands::saveAs() {
    backupWhenNoRun(&BackupCommands::saveAs);
}

// The member pointer also serves as the key against duplicates: saveNow, saveAs, saveNow during
// one run leave two entries, in that order.
void Commands::backupWhenNoRun(void (BackupCommands::*command)()) {
    if (!runs_.isRunning()) {
        ((*backups_).*command)();
        return;
    }
    // Asked twice, it is made once.
    if (std::find(deferredBackups_.begin(), deferredBackups_.end(), command) == deferredBackups_.end())
        deferredBackups_.push_back(command);
    screen_.showStatus(LongRuns::WorkOf(runs_.kind()) + BackupAfterRun);
}

void Commands::runDeferredBackups() {
    // The list is emptied before the first backup starts: writing a backup handles window events,
    // and a request arriving then must not change the list being walked. runs_ is not asked again
    // here, so the call belongs after the run's end.
    for (const auto command : std::exchange(deferredBackups_, {}))
        ((*backups_).*command)();
}

} // namespace quotarium
