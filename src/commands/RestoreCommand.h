#pragma once

#include "app/ProgramPaths.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace quotarium {

class BackupCommands;
class CardStore;
class LongRuns;
class Screen;

// "백업에서 복원하기": the cards of a tagged card file (a backup) take the place of the present cards.
// The user sees how many cards the backup holds against the collection and confirms; the present cards
// are first written to a backup of their own, whose name says why, then replaced in one transaction,
// and "실행 취소" takes the whole replacement back.
class RestoreCommand {
public:
    static const QString Caption;
    static const QString FileFilter;
    static const QString Failed;
    static const QString BackupFirstFailed;

    RestoreCommand(CardStore& store, Screen& screen, BackupCommands& backups, const ProgramPaths& paths);

    void run();
    // Restores the file after the question; false when nothing changed.
    bool restoreFile(const QString& path);

    // The question before the replacement; `skipped` damaged records are named when there are any.
    static QString Question(const QString& fileName, qint64 backupCards, qint64 presentCards,
                            qint64 skipped = 0);
    // The refusal of a file that holds no card to restore.
    static QString NotABackup(const QString& fileName);
    // The backup of the present cards: data/quotarium_YYYYMMDD_HHMMSS_복원전.tagdb, never an existing
    // file's name.
    QString SafetyBackupName() const;

    // The window's runs: a restore waits for none, but counts as one while it writes.
    void setRuns(LongRuns* runs) { runs_ = runs; }
    // The clock of the backup's name (tests set their own).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

private:
    CardStore& store_;
    Screen& screen_;
    BackupCommands& backups_;
    const ProgramPaths& paths_;
    LongRuns* runs_ = nullptr;
    std::function<QDateTime()> clock_;
};

} // namespace quotarium
