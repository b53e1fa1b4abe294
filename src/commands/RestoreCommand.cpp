/*
 * Replaces the collection with the cards of a backup file. A chosen path goes through reading, a
 * check that it holds cards, the user's confirmation, a safety backup of the present cards when
 * there are any, and then the replacement; a step that fails or is declined ends the restore
 * before the next one. Nothing is written before the user agrees, and the replacement starts only
 * once the safety backup is reported as written.
 */
#include "commands/RestoreCommand.h"

#include "backup/TaggedCardFile.h"
#include "commands/BackupCommands.h"
#include "commands/LongRuns.h"
#include "commands/Screen.h"
#include "commands/SourceCommands.h"
#include "store/CardBatchInserter.h"
#include "store/CardStore.h"

#include <QDir>
#include <QFileInfo>

namespace quotarium {

const QString RestoreCommand::Caption = QStringLiteral("백업에서 복원하기");
// The program's backups first; any other file may be chosen too.
const QString RestoreCommand::FileFilter = QStringLiteral("Quotarium 백업|*.tagdb\n모든 파일|*");
const QString RestoreCommand::Failed = QStringLiteral("Error : 백업에서 복원하지 못했습니다!");
const QString RestoreCommand::BackupFirstFailed =
    QStringLiteral("Error : 지금의 인용구를 먼저 Backup하지 못해서 복원하지 않았습니다!");

RestoreCommand::RestoreCommand(CardStore& store, Screen& screen, BackupCommands& backups,
                               const ProgramPaths& paths)
    : store_(store)
    , screen_(screen)
    , backups_(backups)
    , paths_(paths)
    , clock_([] { return QDateTime::currentDateTime(); }) {
}

// With 120 cards in the backup and 100 present, the difference reads 20 more; the reverse reads 20
// fewer, and equal counts get their own wording. Each branch subtracts the smaller count from the
// larger, so no minus sign shows.
QString RestoreCommand::Question(const QString& fileName, qint64 backupCards, qint64 presentCards,
                                 qint64 skipped) {
    QString difference;
    if (backupCards > presentCards)
        difference = QStringLiteral("백업이 %1개 더 많습니다").arg(backupCards - presentCards);
    else if (backupCards < presentCards)
        difference = QStringLiteral("백업이 %1개 더 적습니다").arg(presentCards - backupCards);
    else
        difference = QStringLiteral("수가 같습니다");
    // The damaged records are named beside the counts they are missing from.
    const QString damaged =
        skipped > 0 ? QStringLiteral("\n손상된 기록 %1개는 건너뜁니다.").arg(skipped) : QString();
    return QStringLiteral("%1\n\n백업의 인용구: %2개\n지금의 인용구: %3개 (%4)%5\n\n지금의 인용구를 먼저 "
                          "Backup한 뒤 휴지통으로 옮기고, 이 백업의 인용구로 바꾸시겠습니까?")
        // One pass: a "%2" in the file's name stays as it is.
        .arg(fileName, QString::number(backupCards), QString::number(presentCards), difference, damaged);
}

QString RestoreCommand::NotABackup(const QString& fileName) {
    return QStringLiteral("백업 파일이 아닙니다: ") + fileName;
}

QString RestoreCommand::SafetyBackupName() const {
    const QString name =
        QDir(paths_.dataDir)
            .filePath(QStringLiteral("quotarium_") + clock_().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                      QStringLiteral("_복원전.tagdb"));
    QString free = name;
    // Two restores within the same second would share a name, so numbers from 1 up are tried until
    // no file has the name; each try starts again from the plain name, not from the last one
    // tried.
    for (int number = 1; QFileInfo::exists(free); ++number)
        free = BackupCommands::KeptName(name, number);
    return free;
}

void RestoreCommand::run() {
    screen_.leaveAlwaysOnTop();
    screen_.selectCardPage();
    const QString path = screen_.askOpenFileName(paths_.dataDir, FileFilter);
    if (!path.isEmpty())
        restoreFile(path);
}

bool RestoreCommand::restoreFile(const QString& path) {
    TaggedBackup backup;
    QString errorText;
    if (!ReadTaggedBackup(path, backup, errorText)) {
        screen_.showPlatformError(errorText);
        return false;
    }
    const QList<Card>& cards = backup.cards;
    const QString fileName = QFileInfo(path).fileName();
    // A file without one whole record is no backup (a text file, a file of zeros), and restoring no
    // cards would only empty the collection.
    if (cards.isEmpty()) {
        screen_.showMessage(NotABackup(fileName));
        return false;
    }
    const qint64 present = store_.workingSet().contents().count();
    if (!screen_.askYesNo(QStringLiteral("확인"), Question(fileName, cards.size(), present, backup.skipped),
                          Screen::Icon::Question))
        return false;

    // Begins after the question, so a dialog still waiting for its answer does not count as a run,
    // and ends when the function returns, after the last message.
    LongRuns::Scope runScope(runs_, LongRuns::Kind::Restore);
    QString kept;
    // An empty collection has nothing to save; `kept` then stays empty, which later leaves the
    // backup's name out of the report.
    if (present > 0) {
        kept = SafetyBackupName();
        // Any answer but Yes stops here, while the present cards are still untouched.
        if (backups_.WriteTaggedFile(kept) != BackupCommands::Written::Yes) {
            screen_.showMessage(BackupFirstFailed);
            return false;
        }
    }
    CardBatchInserter inserter(store_, screen_);
    inserter.setAddSources(true);
    // A source that could not be added is told in the status bar alone, so no message box
    // interrupts the replacement.
    inserter.onSourceFailed = [this](qint64) { screen_.showStatus(SourceCommands::AddSourceFailed); };
    if (inserter.replace(cards).failed) {
        screen_.showMessage(Failed);
        store_.RefreshLists();
        return false;
    }
    store_.ClearFilters();
    QString report = QStringLiteral("백업의 인용구 %1개로 바꾸었습니다.").arg(cards.size());
    if (!kept.isEmpty())
        report += QStringLiteral(" 지금까지의 인용구는 %1 이름으로 Backup 했습니다.")
                      .arg(QFileInfo(kept).fileName());
    screen_.showStatus(report);
    screen_.showMessage(report);
    screen_.offerUndo(Caption);
    return true;
}

} // namespace quotarium
