#include "commands/BackupCommands.h"

#include "app/util/FileReader.h"
#include "app/util/FileWriter.h"
#include "app/util/TextHelpers.h"
#include "backup/TaggedCardFile.h"
#include "commands/Screen.h"
#include "commands/SearchCommands.h"
#include "commands/SourceCommands.h"
#include "store/CardBatchReader.h"
#include "store/CardStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// Whether the file at path may be replaced by a backup of `cards` cards: not when it holds more
// records than that (a file that cannot be read counts as holding more).
bool holdsNoMoreThan(const QString& path, qint64 cards) {
    if (!QFileInfo(path).isFile())
        return true;
    TaggedRecordCounter counter;
    const FileReadResult old =
        ReadRegularFileInPieces(path, [&](QByteArrayView piece) { counter.add(piece); });
    return old.ok && counter.finish() <= cards;
}
} // namespace

BackupCommands::BackupCommands(CardStore& store, Screen& screen, const ProgramPaths& paths)
    : store_(store)
    , screen_(screen)
    , paths_(paths) {
}

QString BackupCommands::BackupReport(const QString& name) {
    return QStringLiteral("자료를 ") + name + QStringLiteral(" 이름으로 Backup 했습니다.");
}

QString BackupCommands::KeptName(const QString& path, int number) {
    const qsizetype stem =
        path.endsWith(QStringLiteral(".tagdb"), Qt::CaseInsensitive) ? path.size() - 6 : path.size();
    const QString extension = stem < path.size() ? path.mid(stem) : QStringLiteral(".tagdb");
    return path.left(stem) + u'.' + QString::number(number) + extension;
}

BackupCommands::Kept BackupCommands::keepOlderBackup(const QString& path, qint64 cards) {
    Kept kept;
    if (holdsNoMoreThan(path, cards))
        return kept;
    // The writer replaces the file a link points to, so that file is the one kept.
    const QFileInfo info(path);
    kept.from = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : path;
    // The first free number; a rename never replaces a file that is there.
    QFile old(kept.from);
    for (int number = 1;; ++number) {
        const QString name = KeptName(kept.from, number);
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            continue;
        if (old.rename(name)) {
            kept.as = name;
            return kept;
        }
        if (!QFileInfo::exists(name)) {
            kept.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), old.errorString());
            return kept;
        }
    }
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
    ProgressShown progress{screen_};
    CardBatchReader reader(set.connection());
    std::optional<FileWriter> file;
    std::vector<Card> cards;
    QByteArray buffer;
    qint64 done = 0;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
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
            buffer = TaggedFileBom().toByteArray();
        }
        for (const Card& card : cards)
            AppendTaggedRecord(buffer, card.citation, card.source);
        done += qint64(cards.size());
        if (!file->write(buffer)) {
            screen_.showPlatformError(file->result().errorText);
            return Written::Failed;
        }
        buffer.clear();
        if (clock.elapsed() >= eventIntervalMs_) {
            screen_.showProgress(done, std::max(total, done));
            screen_.processEvents();
            clock.restart();
        }
    }
    if (!file) {
        screen_.showMessage(NoCards);
        return Written::NoCards;
    }
    // A file of that name with more cards (the day's first backup, before a mistaken deletion) is
    // kept beside the new one.
    const Kept kept = keepOlderBackup(path, done);
    if (!kept.error.isEmpty()) {
        screen_.showPlatformError(kept.error);
        return Written::Failed;
    }
    if (!file->commit()) {
        // Nothing took its place: the older file goes back to its name.
        if (!kept.as.isEmpty())
            QFile::rename(kept.as, kept.from);
        screen_.showPlatformError(file->result().errorText);
        return Written::Failed;
    }
    return Written::Yes;
}

QString BackupCommands::DatedBackupName() const {
    return paths_.dataDir + QStringLiteral("/quotarium_") + DateStamp() + QStringLiteral(".tagdb");
}

void BackupCommands::showEverything() {
    store_.ClearFilters();
    SourceCommands(store_, screen_).showAllSources();
    SearchCommands(store_, screen_).showAllCards();
}

QString BackupCommands::WriteDatedBackup(Written* written) {
    showEverything();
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
    // Only a file that was written is reported; the writer has said why any other was not.
    if (written == Written::Yes)
        report(name);
}

void BackupCommands::saveAs() {
    showEverything();
    QString name = screen_.askSaveFileName(paths_.dataDir, SaveFilter);
    if (name.isEmpty())
        return;
    if (!name.toLower().contains(QStringLiteral(".tagdb")))
        name += QStringLiteral(".tagdb");
    if (WriteTaggedFile(name) == Written::Yes)
        report(name);
}

bool BackupCommands::backupBeforeExit(bool autoBackupOnExit) {
    if (!autoBackupOnExit)
        return true;
    Written written;
    WriteDatedBackup(&written);
    return written != Written::Failed;
}

} // namespace quotarium
