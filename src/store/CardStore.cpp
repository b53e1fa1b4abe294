#include "store/CardStore.h"

#include "store/Schema.h"
#include "store/Statements.h"

namespace quotarium {

const QString CardStore::InsertCardFailed = QStringLiteral("Error : 인용구를 저장할 수 없습니다!");
const QString CardStore::UpdateCardFailed = QStringLiteral("Error : 선택한 인용 카드를 수정할 수 없습니다!");
const QString CardStore::UpdateCardSourceFailed =
    QStringLiteral("Error : 선택한 인용 카드의 출처에 붙여 넣을 수 없습니다!");
const QString CardStore::DeleteCardFailed = QStringLiteral("Error : 선택한 인용구를 삭제하기 못했습니다!");
const QString CardStore::RenameSourceInCardsFailed =
    QStringLiteral("Error : 인용구의 출처를 일괄 변경할 수 없습니다!");
const QString CardStore::RenameSourceInListFailed =
    QStringLiteral("Error : <출처 목록>의 출처를 일괄 변경할 수 없습니다!");
const QString CardStore::ClearSourceRowsFailed = QStringLiteral("Error : 출처 목록을 비우지 못했습니다!");
const QString CardStore::EmptyCardsFailed = QStringLiteral("Error : 인용구 목록을 비우지 못했습니다!");
const QString CardStore::EmptySourcesFailed = ClearSourceRowsFailed;
const QString CardStore::NoCardSelected = QStringLiteral("인용구를 선택하지 않았습니다!");
const QString CardStore::NoSourceSelected = QStringLiteral("출처를 선택하지 않았습니다!");

QString StoredText(const QString& text) {
    if (!text.contains(QChar(0)))
        return text;
    QString kept = text;
    kept.remove(QChar(0));
    return kept;
}

CardStore::CardStore(const QString& databaseFile, QObject* parent)
    : QObject(parent)
    , databaseFile_(databaseFile)
    , displaySet_(TableView::Rows::InMemory, this)
    , workingSet_(TableView::Rows::OnDemand, this)
    , history_(workingSet_.connection())
    , searchIndex_(workingSet_.connection()) {
    // As at start: a card list that comes to hold rows with none selected shows its last card.
    displaySet_.contents().setStartRow(TableView::Start::Last);
    for (TableView* view : {&displaySet_.contents(), &displaySet_.sources()})
        connect(view, &TableView::aboutToRefresh, this, &CardStore::followOutsideChanges);
    displaySet_.contents().setIndexedSearch([this](const QString& pattern) { return findIndexed(pattern); });
    // The index's own commits in the background are not another program's writes.
    connect(&searchIndex_, &SearchIndexKeeper::indexWritten, this,
            [this](qint64 before, qint64 after, unsigned fileBefore, unsigned fileAfter) {
                if (dataVersion_ == before)
                    dataVersion_ = after;
                if (fullReadVersion_ == fileBefore)
                    fullReadVersion_ = fileAfter;
            });
}

CardStore::~CardStore() = default;

std::optional<QString> CardStore::OpenCardStore() {
    // A repeated activation closes the open connection with its views before opening it anew.
    if (!workingSet_.connectTo(databaseFile_)) {
        error_ = workingSet_.connection().errorText();
        return QStringLiteral("Error : DB Connection");
    }
    if (!workingSet_.connection().isOpen())
        return QStringLiteral("Database connection error !");
    // The tables and the index of the program's layout come with the first start over a file; a file
    // that cannot take them now (read-only, or another program is writing: the start does not wait)
    // is read without them and gets them before its first change. Old cards leave the trash at every
    // start.
    SqliteConnection& db = workingSet_.connection();
    db.setWaitWhenBusy(false);
    fileIsNewer_ = MigrateSchema(db).state == SchemaResult::State::Unknown;
    if (!fileIsNewer_ && history_.ensureTables())
        history_.purgeTrash();
    db.setWaitWhenBusy(true);
    // A file of a layout this program does not know is only read: nothing sent through either
    // connection can change it, and the search index is neither made nor kept in it.
    const SqliteConnection::Mode mode =
        fileIsNewer_ ? SqliteConnection::Mode::ReadExisting : SqliteConnection::Mode::ReadWrite;
    if (fileIsNewer_) {
        if (!workingSet_.connectTo(databaseFile_, mode)) {
            error_ = workingSet_.connection().errorText();
            return QStringLiteral("Error : DB Connection");
        }
        // Only looks whether the history is there, for the trash and the undo items to read it.
        history_.ensureTables();
    }

    if ((!displaySet_.connection().isOpen() || displaySet_.mode() != mode) &&
        !displaySet_.connectTo(databaseFile_, mode)) {
        error_ = displaySet_.connection().errorText();
        return QStringLiteral("Error : sources DB Connection");
    }
    if (!workingSet_.sources().open()) {
        error_ = workingSet_.sources().errorText();
        return QStringLiteral("Error : sources DB Connection");
    }
    if (!displaySet_.sources().open()) {
        error_ = displaySet_.sources().errorText();
        return QStringLiteral("Error : sources DB Connection");
    }
    if (!workingSet_.contents().open()) {
        error_ = workingSet_.contents().errorText();
        return QStringLiteral("Error : contents DB Connection");
    }
    displaySet_.contents().expectRows(workingSet_.contents().count());
    if (!displaySet_.contents().open()) {
        error_ = displaySet_.contents().errorText();
        return QStringLiteral("Error : contents DB Connection");
    }
    dataVersion_ = workingSet_.connection().dataVersion();
    fullReadVersion_ = workingSet_.connection().fileVersion();
    if (!fileIsNewer_)
        searchIndex_.startSoon();
    return std::nullopt;
}

std::optional<std::vector<qint64>> CardStore::findIndexed(const QString& likePattern) {
    if (fileIsNewer_)
        return std::nullopt;
    return searchIndex_.find(likePattern);
}

void CardStore::noteCard(qint64 idx, qint64 countDelta) {
    workingSet_.contents().noteChanged(idx, countDelta);
    displaySet_.contents().noteChanged(idx, countDelta);
}

void CardStore::noteSource(qint64 idx, qint64 countDelta) {
    workingSet_.sources().noteChanged(idx, countDelta);
    displaySet_.sources().noteChanged(idx, countDelta);
}

void CardStore::noteAllCards() {
    workingSet_.contents().noteAllChanged();
    displaySet_.contents().noteAllChanged();
}

void CardStore::noteAllSources() {
    workingSet_.sources().noteAllChanged();
    displaySet_.sources().noteAllChanged();
}

bool CardStore::noteOutsideChanges() {
    // The workingSet's connection sees a new data version only when another connection committed;
    // the displaySet never writes, so that is another program.
    const qint64 version = workingSet_.connection().dataVersion();
    if (version == dataVersion_)
        return false;
    dataVersion_ = version;
    noteAllCards();
    noteAllSources();
    return true;
}

void CardStore::followOutsideChanges() {
    if (following_ || !workingSet_.connection().isOpen() || !noteOutsideChanges())
        return;
    // The list that asked reads itself right after this.
    const auto* asking = qobject_cast<const TableView*>(sender());
    following_ = true;
    for (TableView* view :
         {&workingSet_.sources(), &displaySet_.sources(), &workingSet_.contents(), &displaySet_.contents()}) {
        if (view != asking && view->isOpen())
            refreshView(*view);
    }
    following_ = false;
    emit countsChanged(workingSet_.sources().count(), workingSet_.contents().count());
}

void CardStore::refreshView(TableView& view) {
    if (!view.refresh())
        emit viewFailed(view.errorText());
}

void CardStore::RefreshLists() {
    noteOutsideChanges();
    if (workingSet_.sources().isOpen()) {
        refreshView(workingSet_.sources());
        refreshView(displaySet_.sources());
    }
    if (workingSet_.contents().isOpen()) {
        refreshView(workingSet_.contents());
        refreshView(displaySet_.contents());
    }
    emit countsChanged(workingSet_.sources().count(), workingSet_.contents().count());
}

void CardStore::ShowLastCard() {
    if (!workingSet_.sources().isOpen())
        return;
    displaySet_.contents().last();
    if (noteOutsideChanges())
        RefreshLists();
    else
        refreshView(displaySet_.contents());
}

void CardStore::ClearFilters() {
    // Everything is read again, unless nothing has written to the file since the views read it in full.
    const bool changed = workingSet_.connection().fileVersion() != fullReadVersion_;
    if (changed) {
        noteAllCards();
        noteAllSources();
    }
    for (TableView* view : {&workingSet_.sources(), &workingSet_.contents()}) {
        if (!changed && view->isOpen() && !view->isFiltered()) {
            // Nothing to read again: as reopened, the view starts at its first row.
            view->first();
            continue;
        }
        view->close();
        view->clearFilter();
        if (!view->open())
            emit viewFailed(view->errorText());
    }
    RefreshLists();
    fullReadVersion_ = workingSet_.connection().fileVersion();
    emit filtersCleared();
}

QString CardStore::SelectedCardIdx() const {
    const auto idx = displaySet_.contents().currentIdx();
    return idx ? QString::number(*idx) : QString();
}

QString CardStore::SelectedSourceIdx() const {
    const auto idx = displaySet_.sources().currentIdx();
    return idx ? QString::number(*idx) : QString();
}

namespace {
std::optional<Card> locateIn(TableView& view, const QString& idxText) {
    bool ok = false;
    const qint64 idx = idxText.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    view.first();
    if (!view.locate(idx))
        return std::nullopt;
    return view.readCurrent();
}
} // namespace

std::optional<Card> CardStore::LocateSelectedCard() {
    return locateIn(workingSet_.contents(), SelectedCardIdx());
}

std::optional<Card> CardStore::LocateSelectedSource() {
    return locateIn(workingSet_.sources(), SelectedSourceIdx());
}

bool CardStore::AddSourceIfAbsent(const QString& text) {
    const QString source = StoredText(text);
    emit aboutToWrite();
    SqliteConnection& db = workingSet_.connection();
    SqliteStatement find(db, sql::FindSource);
    find.bindText(1, source);
    const SqliteStatement::Step s = find.step();
    if (s == SqliteStatement::Step::Error) {
        error_ = find.errorText();
        return false;
    }
    if (s == SqliteStatement::Step::Row)
        return true;
    if (!run(sql::InsertSource, {source}))
        return false;
    const qint64 idx = db.lastInsertRowId();
    noteSource(idx, 1);
    // The appended row becomes the current source entry of the workingSet.
    workingSet_.sources().refresh();
    workingSet_.sources().locate(idx);
    return true;
}

bool CardStore::run(const char* sql, std::initializer_list<QStringView> texts, std::optional<qint64> idx) {
    return runWith(sql, [&](SqliteStatement& stmt) {
        int index = 1;
        for (QStringView text : texts)
            stmt.bindText(index++, text);
        if (idx)
            stmt.bindInt64(index, *idx);
    });
}

bool CardStore::runCard(const char* sql, std::optional<qint64> idx, const Card& card) {
    return runWith(sql, [&](SqliteStatement& stmt) {
        if (idx)
            stmt.bindInt64(1, *idx);
        BindCard(stmt, idx ? 2 : 1, card);
    });
}

bool CardStore::runWith(const char* sql, const std::function<void(SqliteStatement&)>& bind) {
    if (!inChange_)
        emit aboutToWrite();
    SqliteStatement stmt(workingSet_.connection(), sql);
    bind(stmt);
    if (!stmt.run()) {
        error_ = stmt.errorText();
        return false;
    }
    return true;
}

bool CardStore::parseIdx(const QString& text, qint64& idx) {
    // The idx text of the selection stands in the statement as it is: anything but an integer makes
    // the statement fail, as such a statement would.
    bool ok = false;
    idx = text.trimmed().toLongLong(&ok);
    if (!ok) {
        error_ = QStringLiteral("'%1' is not a valid integer value").arg(text);
        return false;
    }
    return true;
}

bool CardStore::recorded(CardHistory::Action action, const std::function<bool(qint64, bool&)>& work) {
    emit aboutToWrite();
    SqliteConnection& db = workingSet_.connection();
    if (!history_.ready() && !history_.ensureTables()) {
        error_ = history_.errorText();
        return false;
    }
    // Inside a caller's transaction (many changes synced once) the change is a savepoint of it.
    const bool nested = db.inTransaction();
    std::optional<SqliteTransaction> transaction;
    if (!nested)
        transaction.emplace(db);
    if (nested ? !db.execute("SAVEPOINT card_change") : !transaction->isActive()) {
        error_ = db.errorText();
        return false;
    }
    inChange_ = true;
    const std::optional<qint64> step = history_.begin(action);
    bool changed = true;
    const bool worked = step && work(*step, changed);
    inChange_ = false;
    if (!step)
        error_ = history_.errorText();
    // Nothing changed: the step goes with the rollback.
    if (!worked || !changed) {
        if (nested && db.inTransaction())
            db.execute("ROLLBACK TO card_change");
        if (nested && db.inTransaction())
            db.execute("RELEASE card_change");
        return worked;
    }
    if (nested ? !db.execute("RELEASE card_change") : !transaction->commit()) {
        error_ = db.errorText();
        return false;
    }
    return true;
}

bool CardStore::kept(bool done) {
    if (!done)
        error_ = history_.errorText();
    return done;
}

bool CardStore::runChange(const char* sql, std::initializer_list<QStringView> texts,
                          std::optional<qint64> idx, bool& changed) {
    return changedRows(run(sql, texts, idx), changed);
}

bool CardStore::changedRows(bool ran, bool& changed) {
    if (!ran)
        return false;
    changed = workingSet_.connection().changes() > 0;
    return true;
}

bool CardStore::InsertCard(const Card& card) {
    qint64 key = 0;
    if (!recorded(CardHistory::Action::Add, [&](qint64 step, bool&) {
            if (!runCard(sql::InsertCard(), std::nullopt, card))
                return false;
            key = workingSet_.connection().lastInsertRowId();
            return kept(history_.noteAdded(step, {key}));
        }))
        return false;
    noteCard(key, 1);
    return true;
}

bool CardStore::UpdateCard(const QString& idx, const Card& card) {
    static const QByteArray update = CardSql("UPDATE contents SET {card = ?2...} WHERE idx = ?1");
    qint64 key = 0;
    if (!parseIdx(idx, key) || !recorded(CardHistory::Action::Modify, [&](qint64 step, bool& changed) {
            return kept(history_.keepCard(step, key)) &&
                   changedRows(runCard(update.constData(), key, card), changed);
        }))
        return false;
    noteCard(key, 0);
    return true;
}

bool CardStore::UpdateCardSource(const QString& idx, const QString& source) {
    qint64 key = 0;
    if (!parseIdx(idx, key) || !recorded(CardHistory::Action::PasteSource, [&](qint64 step, bool& changed) {
            return kept(history_.keepCard(step, key)) &&
                   runChange("UPDATE contents SET source = ?1 WHERE idx = ?2", {StoredText(source)}, key,
                             changed);
        }))
        return false;
    noteCard(key, 0);
    return true;
}

bool CardStore::DeleteCard(const QString& idx) {
    qint64 key = 0;
    qint64 moved = 0;
    // The card goes to the trash with its key; its step can bring it back.
    if (!parseIdx(idx, key) || !recorded(CardHistory::Action::Delete, [&](qint64 step, bool& changed) {
            if (!kept(history_.moveToTrash(step, key, &moved)))
                return false;
            changed = moved > 0;
            return true;
        }))
        return false;
    noteCard(key, -moved);
    return true;
}

bool CardStore::RenameSourceInCards(const QString& oldSource, const QString& newSource) {
    noteAllCards();
    return recorded(CardHistory::Action::RenameSource, [&](qint64 step, bool& changed) {
        // The old text is found as it stands, whatever it holds.
        return kept(history_.keepCardsOfSource(step, oldSource)) &&
               runChange("UPDATE contents SET source = ?1 WHERE source = ?2 COLLATE BINARY",
                         {StoredText(newSource), oldSource}, std::nullopt, changed);
    });
}

bool CardStore::RenameSourceInList(const QString& oldSource, const QString& newSource) {
    noteAllSources();
    return run("UPDATE sources SET source = ?1 WHERE source = ?2 COLLATE BINARY",
               {StoredText(newSource), oldSource});
}

bool CardStore::ClearSourceRows() {
    noteAllSources();
    return run("DELETE FROM sources", {});
}

bool CardStore::emptyTable(const char* deleteSql, const char* sequenceSql) {
    // Each step commits on its own; a failure leaves the steps before it done.
    if (!run(deleteSql, {}) || !run(sequenceSql, {}))
        return false;
    if (!workingSet_.connection().execute("VACUUM")) {
        error_ = workingSet_.connection().errorText();
        return false;
    }
    return true;
}

bool CardStore::EmptyCards() {
    searchIndex_.beforeEmptyingCards();
    noteAllCards();
    // Into the trash, in one transaction. The key counter stays: the keys of the cards in the trash
    // and in the history are never given to new cards. No VACUUM: the trash keeps the pages in use.
    return recorded(CardHistory::Action::Empty, [&](qint64 step, bool& changed) {
        qint64 moved = 0;
        if (!kept(history_.moveToTrash(step, std::nullopt, &moved)))
            return false;
        changed = moved > 0;
        return true;
    });
}

bool CardStore::noteWhole(bool done) {
    if (!kept(done))
        return false;
    noteAllCards();
    return true;
}

bool CardStore::Undo() {
    emit aboutToWrite();
    return noteWhole(history_.undo());
}

bool CardStore::Redo() {
    emit aboutToWrite();
    return noteWhole(history_.redo());
}

bool CardStore::RestoreFromTrash(const QList<qint64>& keys) {
    emit aboutToWrite();
    return noteWhole(history_.restoreFromTrash(keys));
}

bool CardStore::EmptySources() {
    noteAllSources();
    return emptyTable("DELETE FROM sources", "UPDATE sqlite_sequence SET seq = 0 WHERE name = 'sources'");
}

} // namespace quotarium
