#include "commands/OldDataImport.h"

#include "commands/Screen.h"
#include "app/util/FileReader.h"
#include "backup/TaggedCardFile.h"
#include "store/CardBatchInserter.h"
#include "store/CardStore.h"
#include "commands/LongRuns.h"
#include "commands/SourceCommands.h"

namespace quotarium {

const QString OldDataImport::OpenFilter = QStringLiteral("Quotarium V1|quotarium.tagdb");
const QString OldDataImport::Question =
    QStringLiteral("Quotarium V1의 자료를 지금 불러와서 입력하시겠습니까?");
const QString OldDataImport::Loaded = QStringLiteral("개 인용구를 불러왔습니다.");

OldDataImport::OldDataImport(CardStore& store, Screen& screen, const ProgramPaths& paths)
    : store_(store)
    , screen_(screen)
    , paths_(paths) {
}

void OldDataImport::run() {
    screen_.leaveAlwaysOnTop();
    screen_.selectCardPage();
    const QString path = screen_.askOpenFileName(paths_.dataDir, OpenFilter);
    if (path.isEmpty())
        return;
    if (!screen_.askYesNo(QStringLiteral("확인"), Question, Screen::Icon::Question))
        return;
    importFile(path);
}

bool OldDataImport::importFile(const QString& path) {
    QList<ImportCard> cards;
    {
        const FileReadResult file = ReadRegularFile(path);
        if (!file.ok) {
            screen_.showPlatformError(file.errorText);
            return false;
        }
        const QStringList records = TaggedFileRecords(file.bytes);
        cards.reserve(records.size());
        for (const QString& record : records)
            cards.append(TaggedRecordCard(record));
    }
    const qint64 total = cards.size();

    // The run lasts until its count is shown and the lists are refreshed; asked to stop, it stops
    // between two batches and counts the cards stored.
    LongRuns::Scope runScope(runs_, LongRuns::Kind::Restore);
    CardBatchInserter inserter(store_, screen_);
    inserter.setAddSources(true);
    inserter.setMaxBatchCards(maxBatchCards_);
    inserter.stopRequested = [&runScope] { return runScope.stopRequested(); };
    // The card last stored and the count so far show while the window handles its events.
    inserter.onProgress = [&](qint64 done) {
        if (done > 0) {
            const ImportCard& card = cards.at(done - 1);
            screen_.showStatus(card.citation + QStringLiteral(" / ") + card.source);
        }
        screen_.showProgress(done, total);
    };
    inserter.onSourceFailed = [this](qint64) {
        screen_.showMessage(SourceCommands::AddSourceFailed);
        screen_.showStatus(SourceCommands::AddSourceFailed);
    };
    const CardBatchInserter::Result result = inserter.insert(cards);
    screen_.showProgress(0, 0);
    if (result.failed) {
        // The cards stored so far stay; the lists are not refreshed.
        screen_.showMessage(CardStore::InsertCardFailed);
        screen_.showStatus(CardStore::InsertCardFailed);
        return false;
    }
    const QString text = QString::number(result.inserted) + Loaded;
    screen_.showMessage(text);
    screen_.showStatus(text);
    store_.RefreshLists();
    return true;
}

} // namespace quotarium
