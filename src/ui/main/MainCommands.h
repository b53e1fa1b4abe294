#pragma once

#include "commands/LongRuns.h"

#include <QObject>
#include <memory>
#include <vector>

namespace quotarium {

class BackupCommands;
class CardCommands;
class CardImageCommand;
class ExportCommands;
class OldDataImport;
class SearchCommands;
class SourceCommands;
class StoreCommands;
class TfrmQuotariumMain;
class TfrmConfig;
class TextImportCommand;

// Connects every menu item, button, key and double click of the main window to its command.
// Items whose command the program does not have yet stay in the menus and run nothing.
class MainCommands : public QObject {
    Q_OBJECT
public:
    explicit MainCommands(TfrmQuotariumMain& window);
    ~MainCommands() override;

    CardCommands& cards() { return *cards_; }
    SourceCommands& sources() { return *sources_; }
    SearchCommands& search() { return *search_; }
    ExportCommands& exports() { return *exports_; }
    BackupCommands& backups() { return *backups_; }
    TextImportCommand& textImport() { return *textImport_; }
    OldDataImport& oldData() { return *oldData_; }

    // The restore, text import or source list rebuild in progress.
    LongRuns& runs() { return runs_; }
    // The backups asked for while a run was in progress, once every run has ended.
    void runDeferredBackups();

private:
    void connectAction(const char* name, void (MainCommands::*slot)());
    template <typename Command>
    void connectAction(const char* name, Command& command, void (Command::*run)());
    void showAboutBox();
    void showProductFamilyAbout();
    void showSettings();
    // A backup taken while a run is half done would miss the rest of its cards: it waits for the end.
    void backupWhenNoRun(void (BackupCommands::*command)());

    TfrmQuotariumMain& window_;
    LongRuns runs_;
    std::vector<void (BackupCommands::*)()> deferredBackups_;
    std::unique_ptr<StoreCommands> store_;
    std::unique_ptr<CardCommands> cards_;
    std::unique_ptr<SourceCommands> sources_;
    std::unique_ptr<SearchCommands> search_;
    std::unique_ptr<CardImageCommand> cardImage_;
    std::unique_ptr<ExportCommands> exports_;
    std::unique_ptr<TextImportCommand> textImport_;
    // Kept for the run, so the font and colour dialogs start from the last choice.
    TfrmConfig* config_ = nullptr;
    std::unique_ptr<BackupCommands> backups_;
    std::unique_ptr<OldDataImport> oldData_;
};

} // namespace quotarium
