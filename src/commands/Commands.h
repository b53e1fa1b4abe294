#pragma once

#include "commands/LongRuns.h"

#include <QString>
#include <memory>
#include <vector>

namespace quotarium {

class BackupCommands;
class CardCommands;
class CardImageCommand;
class CardStore;
class ExportCommands;
class HighlightImportCommand;
class SimilarCardHint;
class OldDataImport;
class Screen;
class SearchCommands;
class SettingsRecord;
class SourceCommands;
class StoreCommands;
class TextImportCommand;
class RestoreCommand;
class TrashCommands;
class UndoCommands;
struct ProgramPaths;

// Every command of the program, made once over one store and one screen. The menus, the buttons and
// the exit path all reach the same objects, so a command keeps its state (the continuous input, the
// backups that wait for a run) whichever way it was asked for.
class Commands {
public:
    // The footer text is the one read at start-up; a footer edited later is used after a restart.
    Commands(CardStore& store, Screen& screen, const SettingsRecord& settings, const ProgramPaths& paths,
             const QString& footerText);
    ~Commands();
    Commands(const Commands&) = delete;
    Commands& operator=(const Commands&) = delete;

    StoreCommands& store() { return *store_; }
    CardCommands& cards() { return *cards_; }
    SourceCommands& sources() { return *sources_; }
    SearchCommands& search() { return *search_; }
    CardImageCommand& cardImage() { return *cardImage_; }
    ExportCommands& exports() { return *exports_; }
    TextImportCommand& textImport() { return *textImport_; }
    BackupCommands& backups() { return *backups_; }
    OldDataImport& oldData() { return *oldData_; }
    UndoCommands& undo() { return *undo_; }
    TrashCommands& trash() { return *trash_; }
    RestoreCommand& restore() { return *restore_; }
    HighlightImportCommand& highlightImport() { return *highlightImport_; }
    // The card editor's hint of a stored card that the quotation being typed repeats.
    SimilarCardHint& similarCardHint() { return *similarCardHint_; }

    // The one command object of a kind, for tables that name a command by its member function.
    template <typename Part> Part& part();

    // The restore, text import or source list rebuild in progress.
    LongRuns& runs() { return runs_; }

    // "자료를 지금 Backup" and "자료를 다른 이름으로 Backup": a backup taken while a run is half done
    // would miss the rest of its cards, so it waits for the end of the runs.
    void saveNow();
    void saveAs();
    // The backups asked for while a run was in progress, once every run has ended.
    void runDeferredBackups();

private:
    void backupWhenNoRun(void (BackupCommands::*command)());

    Screen& screen_;
    LongRuns runs_;
    std::vector<void (BackupCommands::*)()> deferredBackups_;
    std::unique_ptr<StoreCommands> store_;
    std::unique_ptr<CardCommands> cards_;
    std::unique_ptr<SourceCommands> sources_;
    std::unique_ptr<SearchCommands> search_;
    std::unique_ptr<CardImageCommand> cardImage_;
    std::unique_ptr<ExportCommands> exports_;
    std::unique_ptr<TextImportCommand> textImport_;
    std::unique_ptr<BackupCommands> backups_;
    std::unique_ptr<OldDataImport> oldData_;
    std::unique_ptr<UndoCommands> undo_;
    std::unique_ptr<TrashCommands> trash_;
    std::unique_ptr<RestoreCommand> restore_;
    std::unique_ptr<HighlightImportCommand> highlightImport_;
    std::unique_ptr<SimilarCardHint> similarCardHint_;
};

template <> inline Commands& Commands::part<Commands>() {
    return *this;
}
template <> inline StoreCommands& Commands::part<StoreCommands>() {
    return store();
}
template <> inline CardCommands& Commands::part<CardCommands>() {
    return cards();
}
template <> inline SourceCommands& Commands::part<SourceCommands>() {
    return sources();
}
template <> inline SearchCommands& Commands::part<SearchCommands>() {
    return search();
}
template <> inline CardImageCommand& Commands::part<CardImageCommand>() {
    return cardImage();
}
template <> inline ExportCommands& Commands::part<ExportCommands>() {
    return exports();
}
template <> inline TextImportCommand& Commands::part<TextImportCommand>() {
    return textImport();
}
template <> inline BackupCommands& Commands::part<BackupCommands>() {
    return backups();
}
template <> inline OldDataImport& Commands::part<OldDataImport>() {
    return oldData();
}
template <> inline UndoCommands& Commands::part<UndoCommands>() {
    return undo();
}
template <> inline TrashCommands& Commands::part<TrashCommands>() {
    return trash();
}
template <> inline RestoreCommand& Commands::part<RestoreCommand>() {
    return restore();
}
template <> inline HighlightImportCommand& Commands::part<HighlightImportCommand>() {
    return highlightImport();
}

} // namespace quotarium
