/*
 * Records changes to the cards as numbered steps and replays them backwards or forwards with SQL
 * alone. A writer calls begin for a step number, then notes added keys, keeps cards about to
 * change or moves cards to the trash under that number, all in its own transaction. undo and redo
 * pick a step by its `done` flag, move the recorded cards between `contents`, the trash and the
 * kept cards, and flip the flag. ensureTables has to succeed first, since the step lookups and
 * trash listings give nothing until `ready_` is set.
 */
#include "store/CardHistory.h"

#include "store/CardColumns.h"
#include "store/Schema.h"

#include <QDateTime>

namespace quotarium {

namespace {

// Decides what a step's rows in card_history_cards mean: for these actions they are other versions
// of cards still in `contents`, to be swapped; for the rest they are added cards that an undo took
// out, to be inserted again.
bool changesInPlace(CardHistory::Action action) {
    return action == CardHistory::Action::Modify || action == CardHistory::Action::PasteSource ||
           action == CardHistory::Action::RenameSource;
}

// Steps that are done, newest first, and steps undone, oldest first: the first of each is the next
// undo and the next redo.
constexpr char NextUndo[] = "SELECT step, action FROM card_history WHERE done = 1 ORDER BY step DESC LIMIT 1";
constexpr char NextRedo[] = "SELECT step, action FROM card_history WHERE done = 0 ORDER BY step LIMIT 1";

} // namespace

CardHistory::CardHistory(SqliteConnection& db)
    : db_(db)
    , clock_([] { return QDateTime::currentSecsSinceEpoch(); }) {
}

qint64 CardHistory::now() const {
    return clock_();
}

bool CardHistory::ensureTables() {
    const auto present = [this] {
        SqliteStatement find(db_,
                             "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                             "('card_history', 'card_history_cards', 'card_trash', 'card_history_keys')");
        return find.step() == SqliteStatement::Step::Row && find.columnInt64(0) == 4;
    };
    // Looked for before any migration, so a file that already has all four tables is left alone
    // here.
    if (present()) {
        ready_ = true;
        return true;
    }
    // The tables come with the file's layout.
    const SchemaResult schema = MigrateSchema(db_);
    if (schema.state == SchemaResult::State::Failed) {
        error_ = schema.error;
        return false;
    }
    // A migration that did not fail is no proof that the tables exist, so they are counted again
    // before `ready_` is set.
    ready_ = present();
    if (!ready_)
        error_ = QStringLiteral("the history tables are missing from the card file (layout version %1)")
                     .arg(schema.version);
    return ready_;
}

// Binds `values` to ?1, ?2 and so on in order, and `text` to the number after them; a null text
// binds nothing. With one value and a text, the text is ?2, as keepCardsOfSource needs it.
bool CardHistory::exec(const char* sql, std::initializer_list<qint64> values, QStringView text) {
    SqliteStatement stmt(db_, sql);
    int index = 1;
    for (const qint64 value : values)
        stmt.bindInt64(index++, value);
    if (!text.isNull())
        stmt.bindText(index, text);
    if (!stmt.run()) {
        error_ = stmt.errorText();
        return false;
    }
    return true;
}

// `whichSql` must give step numbers in its first column. They are all collected before the first
// delete, so no rows vanish under a running query. The trash is not touched: cards a forgotten
// step moved there stay, but can no longer come back through undo.
bool CardHistory::dropSteps(const char* whichSql, std::initializer_list<qint64> values) {
    QList<qint64> steps;
    SqliteStatement which(db_, whichSql);
    int index = 1;
    for (const qint64 value : values)
        which.bindInt64(index++, value);
    SqliteStatement::Step s;
    while ((s = which.step()) == SqliteStatement::Step::Row)
        steps.append(which.columnInt64(0));
    if (s == SqliteStatement::Step::Error) {
        error_ = which.errorText();
        return false;
    }
    // Step by step, so that the kept cards are found through their key and never by a scan.
    for (const qint64 step : steps) {
        if (!exec("DELETE FROM card_history_cards WHERE step = ?1", {step}) ||
            !exec("DELETE FROM card_history_keys WHERE step = ?1", {step}) ||
            !exec("DELETE FROM card_history WHERE step = ?1", {step}))
            return false;
    }
    return true;
}

// Undone steps go first, because a new change makes their redo meaningless: the kept cards belong
// to a state that no longer follows. The new step is stored as done, which makes it the next undo.
std::optional<qint64> CardHistory::begin(Action action) {
    if (!dropSteps("SELECT step FROM card_history WHERE done = 0", {}))
        return std::nullopt;
    if (!exec("INSERT INTO card_history(action, done, made_at) VALUES(?1, 1, ?2)", {qint64(action), now()}))
        return std::nullopt;
    // Read right after the insert, before another insert on this connection can change it.
    const qint64 step = db_.lastInsertRowId();
    std::optional<qint64> oldest;
    {
        SqliteStatement find(db_, "SELECT step FROM card_history ORDER BY step DESC LIMIT 1 OFFSET ?1");
        // Skips the newest KeptSteps rows and finds the first one too old. With steps 1 to 101 and
        // 100 kept, that is step 1; with 100 steps or fewer there is no row and nothing is
        // dropped.
        find.bindInt64(1, KeptSteps);
        if (find.step() == SqliteStatement::Step::Row)
            oldest = find.columnInt64(0);
    }
    if (oldest && !dropSteps("SELECT step FROM card_history WHERE step <= ?1", {*oldest}))
        return std::nullopt;
    return step;
}

bool CardHistory::noteRun(qint64 step, Keys kind, qint64 from, qint64 to) {
    return exec(
        "INSERT OR REPLACE INTO card_history_keys(step, kind, key_from, key_to) VALUES(?1, ?2, ?3, ?4)",
        {step, qint64(kind), from, to});
}

bool CardHistory::noteAdded(qint64 step, const std::vector<qint64>& keys) {
    // Keys of one transaction are mostly consecutive: they go in as runs.
    for (size_t first = 0; first < keys.size();) {
        // Keys 5, 6, 7, 9 become the runs 5 to 7 and 9 to 9. Keys out of order are still recorded,
        // only in more runs.
        size_t last = first;
        while (last + 1 < keys.size() && keys[last + 1] == keys[last] + 1)
            ++last;
        if (!noteRun(step, Keys::Added, keys[first], keys[last]))
            return false;
        first = last + 1;
    }
    return true;
}

bool CardHistory::keepCard(qint64 step, qint64 idx) {
    // Static, so the column list is expanded once and the text stays valid for each call. OR
    // IGNORE leaves a conflicting row in place, so when a card is kept twice for a step, the
    // earliest version is the one undo brings back.
    static const QByteArray keep = CardSql("INSERT OR IGNORE INTO card_history_cards(step, idx, {card}) "
                                           "SELECT ?1, idx, {card} FROM contents WHERE idx = ?2");
    return exec(keep.constData(), {step, idx});
}

// COLLATE BINARY overrides whatever collation the column has, so sources differing only in case
// are not kept along with this one.
bool CardHistory::keepCardsOfSource(qint64 step, const QString& source) {
    static const QByteArray keep =
        CardSql("INSERT OR IGNORE INTO card_history_cards(step, idx, {card}) "
                "SELECT ?1, idx, {card} FROM contents WHERE source = ?2 COLLATE BINARY");
    return exec(keep.constData(), {step}, source);
}

// Works in a fixed order: count, note the keys, copy, delete. The notes and the copy both read
// `contents`, so the delete has to come last. A failure midway is left for the caller's
// transaction to take back.
bool CardHistory::moveToTrash(qint64 step, std::optional<qint64> idx, qint64* moved) {
    {
        SqliteStatement count(db_, idx ? "SELECT count(*) FROM contents WHERE idx = ?1"
                                       : "SELECT count(*) FROM contents");
        if (idx)
            count.bindInt64(1, *idx);
        if (count.step() != SqliteStatement::Step::Row) {
            error_ = count.errorText();
            return false;
        }
        if (moved)
            *moved = count.columnInt64(0);
        // No card to move is a success: `moved` is already 0, and no keys are noted for the step.
        if (count.columnInt64(0) == 0)
            return true;
    }
    // The keys moved, as runs of consecutive keys (a key minus its rank is the same along a run).
    const bool noted = idx ? noteRun(step, Keys::Removed, *idx, *idx)
                           : exec("INSERT OR REPLACE INTO card_history_keys(step, kind, key_from, key_to) "
                                  "SELECT ?1, ?2, min(idx), max(idx) FROM (SELECT idx, idx - row_number() "
                                  "OVER (ORDER BY idx) AS run FROM contents) GROUP BY run",
                                  {step, qint64(Keys::Removed)});
    // For keys 3, 4, 5 and 9 the ranks are 1 to 4, so key minus rank gives 2, 2, 2 and 5: two
    // groups, noted as 3 to 5 and 9 to 9.
    if (!noted)
        return false;
    // One copy into the trash; the delete without a condition lets the engine drop the table's pages
    // at once instead of row by row.
    static const QByteArray copyOne =
        CardSql("INSERT OR REPLACE INTO card_trash(idx, {card}, deleted_at, step) "
                "SELECT idx, {card}, ?1, ?2 FROM contents WHERE idx = ?3");
    static const QByteArray copyAll =
        CardSql("INSERT OR REPLACE INTO card_trash(idx, {card}, deleted_at, step) "
                "SELECT idx, {card}, ?1, ?2 FROM contents");
    const bool copied =
        idx ? exec(copyOne.constData(), {now(), step, *idx}) : exec(copyAll.constData(), {now(), step});
    if (!copied)
        return false;
    return idx ? exec("DELETE FROM contents WHERE idx = ?1", {*idx}) : exec("DELETE FROM contents", {});
}

std::optional<CardHistory::Step> CardHistory::findStep(const char* sql) {
    if (!ready_)
        return std::nullopt;
    SqliteStatement find(db_, sql);
    if (find.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    return Step{find.columnInt64(0), Action(find.columnInt64(1))};
}

std::optional<CardHistory::Step> CardHistory::undoStep() {
    return findStep(NextUndo);
}

std::optional<CardHistory::Step> CardHistory::redoStep() {
    return findStep(NextRedo);
}

// Copies the old span columns into card_history_keys, then clears them, so a later undo or redo of
// the step has nothing left to adopt. For a step without old spans all three statements change no
// row.
bool CardHistory::adoptOldSpans(qint64 step) {
    return exec("INSERT OR IGNORE INTO card_history_keys(step, kind, key_from, key_to) SELECT step, ?2, "
                "added_from, added_to FROM card_history WHERE step = ?1 AND added_from IS NOT NULL",
                {step, qint64(Keys::Added)}) &&
           exec("INSERT OR IGNORE INTO card_history_keys(step, kind, key_from, key_to) SELECT step, ?2, "
                "removed_from, removed_to FROM card_history WHERE step = ?1 AND removed_from IS NOT NULL",
                {step, qint64(Keys::Removed)}) &&
           exec("UPDATE card_history SET added_from = NULL, added_to = NULL, removed_from = NULL, removed_to "
                "= "
                "NULL WHERE step = ?1 AND (added_from IS NOT NULL OR removed_from IS NOT NULL)",
                {step});
}

// Exchanges the kept versions with those in `contents`, so the same call serves undo and redo. For
// step 7 the present versions are stored under -7, the kept ones written into `contents`, the rows
// of 7 deleted and -7 renamed to 7.
bool CardHistory::swapKept(qint64 step) {
    // The cards' present versions go aside under the negated step while the kept ones take their place.
    static const QByteArray setAside =
        CardSql("INSERT INTO card_history_cards(step, idx, {card}) SELECT -?1, c.idx, {c.card} "
                "FROM card_history_cards h JOIN contents c ON c.idx = h.idx WHERE h.step = ?1");
    static const QByteArray takeKept =
        CardSql("UPDATE contents SET {card = h.card} FROM card_history_cards h "
                "WHERE h.step = ?1 AND h.idx = contents.idx");
    // The order matters: the present versions must be set aside before the update overwrites them,
    // and the old rows must be gone before the negated ones take over their number.
    return exec(setAside.constData(), {step}) && exec(takeKept.constData(), {step}) &&
           exec("DELETE FROM card_history_cards WHERE step = ?1", {step}) &&
           exec("UPDATE card_history_cards SET step = ?1 WHERE step = -?1", {step});
}

// Commits only when `work` returns true. Every other way out leaves the transaction uncommitted
// when the local object ends, so `work` can simply return false at the first failing statement.
bool CardHistory::inTransaction(const std::function<bool()>& work) {
    SqliteTransaction transaction(db_);
    if (!transaction.isActive()) {
        error_ = db_.errorText();
        return false;
    }
    if (!work())
        return false;
    // The commit can fail by itself, for instance when another program holds the file; its text
    // comes from the connection, as no statement of ours failed.
    if (!transaction.commit()) {
        error_ = db_.errorText();
        return false;
    }
    return true;
}

// The cards of `table` whose keys the step recorded as `kind`: the runs are read first (the outer loop of
// the join), each a range of the table's key.
#define STEP_KEYS(kind, table, alias)                                                                        \
    " FROM card_history_keys k CROSS JOIN " table " " alias " ON " alias ".idx BETWEEN k.key_from AND "      \
    "k.key_to WHERE k.step = ?1 AND k.kind = " kind

// Takes out what the step added, then puts back what it removed. The literals "1" and "2" given to
// STEP_KEYS are the values of Keys::Added and Keys::Removed and have to change with them.
bool CardHistory::undo() {
    return inTransaction([&] {
        const std::optional<Step> step = undoStep();
        if (!step)
            return false;
        const qint64 s = step->step;
        if (!adoptOldSpans(s))
            return false;
        // Cards the step added are kept for its redo.
        static const QByteArray keepAdded =
            CardSql("INSERT OR REPLACE INTO card_history_cards(step, idx, {card}) SELECT ?1, c.idx, "
                    "{c.card}" STEP_KEYS("1", "contents", "c"));
        static const QByteArray bringBack =
            CardSql("INSERT INTO contents(idx, {card}) SELECT t.idx, {t.card}" STEP_KEYS(
                "2", "card_trash", "t") " AND t.step = ?1");
        // The added cards leave before the removed ones return, because one step can do both, as
        // when all cards are replaced: a new card may hold the key of an old one, and the insert
        // below needs that key free. Keeping the copies comes before the delete, which would
        // otherwise leave redo nothing to insert.
        if (!exec(keepAdded.constData(), {s}) ||
            !exec("DELETE FROM contents WHERE idx IN (SELECT c.idx" STEP_KEYS("1", "contents", "c") ")", {s}))
            return false;
        // Cards it moved to the trash come back with their keys, unless they have left the trash since.
        if (!exec(bringBack.constData(), {s}) ||
            !exec("DELETE FROM card_trash WHERE idx IN (SELECT t.idx" STEP_KEYS("2", "card_trash",
                                                                                "t") ") AND "
                                                                                     "step = ?1",
                  {s}))
            return false;
        if (changesInPlace(step->action) && !swapKept(s))
            return false;
        return exec("UPDATE card_history SET done = 0 WHERE step = ?1", {s});
    });
}

// Mirrors undo in the opposite order: the removed cards go back to the trash first, which frees
// their keys for the added ones, and those return with the keys they had before.
bool CardHistory::redo() {
    return inTransaction([&] {
        const std::optional<Step> step = redoStep();
        if (!step)
            return false;
        const qint64 s = step->step;
        if (!adoptOldSpans(s))
            return false;
        static const QByteArray trashRemoved = CardSql(
            "INSERT OR REPLACE INTO card_trash(idx, {card}, deleted_at, step) SELECT c.idx, {c.card}, ?2, "
            "?1" STEP_KEYS("2", "contents", "c"));
        static const QByteArray addAgain = CardSql(
            "INSERT INTO contents(idx, {card}) SELECT idx, {card} FROM card_history_cards WHERE step = ?1");
        // The cards are filed under the same step number, so the next undo finds them again, but
        // with the present time: their days in the trash count from the redo.
        if (!exec(trashRemoved.constData(), {s, now()}) ||
            !exec("DELETE FROM contents WHERE idx IN (SELECT c.idx" STEP_KEYS("2", "contents", "c") ")", {s}))
            return false;
        // The cards it added were kept by its undo.
        if (!changesInPlace(step->action) && (!exec(addAgain.constData(), {s}) ||
                                              !exec("DELETE FROM card_history_cards WHERE step = ?1", {s})))
            return false;
        if (changesInPlace(step->action) && !swapKept(s))
            return false;
        // Makes the step the newest done one again, and so the next undo.
        return exec("UPDATE card_history SET done = 1 WHERE step = ?1", {s});
    });
}

#undef STEP_KEYS

QList<CardHistory::TrashedCard> CardHistory::trash(const QString& text, qint64 limit) {
    QList<TrashedCard> cards;
    if (!ready_)
        return cards;
    // instr() finds the text as it stands, so % and _ in it are plain characters.
    static const QByteArray select =
        CardSql("SELECT deleted_at, idx, {card} FROM card_trash WHERE ?1 = '' OR "
                "instr(lower(citation), lower(?1)) > 0 OR instr(lower(source), lower(?1)) > 0 "
                "ORDER BY deleted_at DESC, idx DESC LIMIT ?2");
    // An empty text matches every row through the first condition. A negative `limit` means no
    // limit in SQLite.
    SqliteStatement read(db_, select.constData());
    read.bindText(1, text);
    read.bindInt64(2, limit);
    // Column 0 is the time of deletion, so the card starts at column 1.
    while (read.step() == SqliteStatement::Step::Row)
        cards.append({ReadCard(read, 1), read.columnInt64(0)});
    return cards;
}

qint64 CardHistory::trashCount() {
    if (!ready_)
        return 0;
    SqliteStatement count(db_, "SELECT count(*) FROM card_trash");
    return count.step() == SqliteStatement::Step::Row ? count.columnInt64(0) : 0;
}

// Puts back all of the cards or none: a key meanwhile used in `contents` fails its insert and ends
// the work. A key that is not in the trash changes nothing and is no failure. No step is recorded
// here.
bool CardHistory::restoreFromTrash(const QList<qint64>& keys) {
    static const QByteArray putBack =
        CardSql("INSERT INTO contents(idx, {card}) SELECT idx, {card} FROM card_trash WHERE idx = ?1");
    return inTransaction([&] {
        for (const qint64 key : keys) {
            if (!exec(putBack.constData(), {key}) || !exec("DELETE FROM card_trash WHERE idx = ?1", {key}))
                return false;
        }
        return true;
    });
}

// A card removed here is out of reach for undo too, which brings back only what it still finds in
// the trash.
bool CardHistory::deleteFromTrash(const QList<qint64>& keys) {
    return inTransaction([&] {
        for (const qint64 key : keys) {
            if (!exec("DELETE FROM card_trash WHERE idx = ?1", {key}))
                return false;
        }
        return true;
    });
}

// Must be called with no transaction open: SQLite refuses VACUUM inside one. The delete therefore
// runs as a statement of its own, committed before the file is rebuilt.
bool CardHistory::emptyTrash() {
    if (!exec("DELETE FROM card_trash", {}))
        return false;
    // The space of the cards gone for good goes back to the disk; the trash is empty whether or not
    // that works (another program may be reading).
    db_.execute("VACUUM");
    return true;
}

std::optional<qint64> CardHistory::purgeTrash() {
    // 30 days are 2,592,000 seconds; a card deleted exactly that long ago stays, as only earlier
    // times match.
    if (!exec("DELETE FROM card_trash WHERE deleted_at < ?1", {now() - TrashDays * 24 * 60 * 60}))
        return std::nullopt;
    // Counts the rows of the latest change on the connection, so it has to be read before another
    // statement writes.
    return db_.changes();
}

} // namespace quotarium
