/*
 * Streams the cards from the store into one tagged file, either under a dated name or under a name
 * the user picks. Each command ends in WriteTaggedFile, which shows its own message for whatever
 * stops it and returns a Written value that the callers act on. The commands first bring the
 * window back to showing all sources and cards.
 */
#include "backup/BackupCommands.h"

#include "app/Screen.h"
#include "app/util/FileWriter.h"
#include "app/util/TextHelpers.h"
#include "backup/TaggedCardFile.h"
#include "store/CardBatchReader.h"
#include "store/CardStore.h"
#include "store/SearchCommands.h"
#include "store/SourceCommands.h"

#include <QElapsedTimer>
#include <optional>
#include <vector>

namespace quotarium {

const QString BackupCommands::NotConnected =
    QStringLiteral("Error : 데이터베이스가 연결되지 않아 자료를 저장하지 않습니다!");
const QString BackupCommands::ContentsNotOpen =
    QStringLiteral("Error : 인용구 자료가 연결되지 않아 저장하지 않습니다!");
const QString BackupCommands::NoCards = QStringLiteral("자료가 없어서 Backup을 하지 않았습니다.");
const QString BackupCommands::SaveFilter = QStringLiteral("tagdb|*.tagdb");

namespace {
// Takes the progress away from the status bar on every way out.
struct ProgressShown {
    Screen& screen;
    ~ProgressShown() { screen.showProgress(0, 0); }
};
} // namespace

BackupCommands::BackupCommands(CardStore& store, Screen& screen, const ProgramPaths& paths)
    : store_(store)
    , screen_(screen)
    , paths_(paths) {
}

QString BackupCommands::BackupReport(const QString& name) {
    return QStringLiteral("자료를 ") + name + QStringLiteral(" 이름으로 Backup 했습니다.");
}

BackupCommands::Written BackupCommands::WriteTaggedFile(const QString& path) {
    TdmQuotarium& set = store_.workingSet();
    if (!set.connection().isOpen()) {
        screen_.showMessage(NotConnected);
        return Written::NotConnected;
    }
    if (!set.contents().isOpen()) {
        screen_.showMessage(ContentsNotOpen);
        return Written::NotConnected;
    }
    store_.ClearFilters();

    // The cards are read a batch at a time and streamed to the file, so a hundred thousand cards need
    // neither a copy of every text nor a read held open while the window handles its events. The file
    // is created with the first card: with none, an existing file of that name stays as it was.
    const qint64 total = set.contents().count();
    // The destructor clears the progress at each return below, after any error message has been
    // shown.
    ProgressShown progress{screen_};
    CardBatchReader reader(set.connection());
    std::optional<FileWriter> file;
    std::vector<CardRow> cards;
    QByteArray buffer;
    qint64 done = 0;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // False means the read failed; the normal end is a true return with no cards. On a failure
        // in a later batch, the FileWriter goes out of scope uncommitted and the old file stays.
        if (!reader.next(cards)) {
            screen_.showPlatformError(reader.errorText());
            return Written::Failed;
        }
        if (cards.empty())
            break;
        if (!file) {
            file.emplace(path);
            if (!file->open()) {
                screen_.showPlatformError(file->result().errorText);
                return Written::Failed;
            }
            // The byte order mark starts the buffer, so it goes out once, in the same write as the
            // first batch.
            buffer = TaggedFileBom().toByteArray();
        }
        for (const CardRow& card : cards)
            AppendTaggedRecord(buffer, card.citation, card.source);
        done += qint64(cards.size());
        if (!file->write(buffer)) {
            screen_.showPlatformError(file->result().errorText);
            return Written::Failed;
        }
        // Without this the next write would repeat the records of this batch.
        buffer.clear();
        if (clock.elapsed() >= eventIntervalMs_) {
            // Cards can be added while events are handled, so done may pass the count taken at the
            // start: with total 1000 and done 1010, the progress shows 1010 of 1010.
            screen_.showProgress(done, std::max(total, done));
            screen_.processEvents();
            // Restarted after the events, so that the time they took doesn't count towards the
            // next interval.
            clock.restart();
        }
    }
    if (!file) {
        screen_.showMessage(NoCards);
        return Written::NoCards;
    }
    // Until this succeeds the target keeps its old content; returning without it would throw away
    // all that was written.
    if (!file->commit()) {
        screen_.showPlatformError(file->result().errorText);
        return Written::Failed;
    }
    return Written::Yes;
}

QString BackupCommands::DatedBackupName() const {
    // The name changes only with the day, so a second backup on 5 March 2024 replaces the first
    // quotarium_20240305.tagdb.
    return paths_.dataDir + QStringLiteral("/quotarium_") + DateStamp() + QStringLiteral(".tagdb");
}

void BackupCommands::showEverything() {
    store_.ClearFilters();
    SourceCommands(store_, screen_).showAllSources();
    SearchCommands(store_, screen_).showAllCards();
}

QString BackupCommands::WriteDatedBackup(Written* written) {
    showEverything();
    // Built once, so the name returned is the one written even when midnight passes during the
    // backup.
    const QString name = DatedBackupName();
    const Written result = WriteTaggedFile(name);
    if (written)
        *written = result;
    return name;
}

void BackupCommands::report(const QString& name) {
    const QString text = BackupReport(name);
    screen_.showStatus(text);
    screen_.showMessage(text);
}

void BackupCommands::saveNow() {
    Written written;
    const QString name = WriteDatedBackup(&written);
    // A file that could not be written ends the command at the error box.
    if (written != Written::Failed)
        report(name);
}

void BackupCommands::saveAs() {
    showEverything();
    QString name = screen_.askSaveFileName(paths_.dataDir, SaveFilter);
    // An empty name ends the command before any file is touched.
    if (name.isEmpty())
        return;
    // The test ignores case: "cards" becomes "cards.tagdb", while "cards.TAGDB" stays as typed.
    if (!name.toLower().contains(QStringLiteral(".tagdb")))
        name += QStringLiteral(".tagdb");
    if (WriteTaggedFile(name) != Written::Failed)
        report(name);
}

bool BackupCommands::backupBeforeExit(bool autoBackupOnExit) {
    if (!autoBackupOnExit)
        return true;
    Written written;
    WriteDatedBackup(&written);
    // Only a failed read or write holds the program open; having no cards or no connection lets it
    // exit.
    return written != Written::Failed;
}

} // namespace quotarium
