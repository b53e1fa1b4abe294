#pragma once

#include "store/Card.h"
#include "store/SqliteDb.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace quotarium {

// The history of changes to the cards (for undo and redo) and the trash, kept in the card file in
// tables of their own (made by the layout's first step, see Schema), so that both outlive the
// program's run. They are plain tables with plain
// columns: other programs that open the file may read or ignore them, and `contents` stays as it was.
//
// - `card_history`: one row per step, newest last.
// - `card_history_keys`: the keys of the cards a step added and of the cards it moved to the trash, as
//   runs of consecutive keys. Other programs write the same file, and their cards may take keys between
//   two batches of an import: a step names exactly the keys it touched, never a span around them. (Steps
//   written before this table existed name one span in `card_history` itself; they are read as one run.)
// - `card_history_cards`: for a step that changed cards in place, the other version of each card it
//   changed; for an undone step that had added cards, those cards, kept for its redo.
// - `card_trash`: deleted and emptied cards with their own keys, the time they were deleted, and the
//   step that moved them there.
//
// Every function that writes runs inside the transaction the caller opened for the change itself, so a
// change and its step are stored together or not at all; undo, redo and the trash functions open their
// own.
class CardHistory {
public:
    enum class Action {
        Add = 1,
        Modify,
        PasteSource,
        Delete,
        RenameSource,
        Empty,
        Import,
        TextImport,
        Restore
    };
    // The steps kept; older ones are forgotten when a new one is made.
    static constexpr int KeptSteps = 100;
    // Cards older than this leave the trash at start-up.
    static constexpr qint64 TrashDays = 30;

    struct Step {
        qint64 step = 0;
        Action action = Action::Add;
    };
    struct TrashedCard {
        Card card;            // with the key it had, and will have again when it comes back
        qint64 deletedAt = 0; // seconds since 1970 (UTC)
    };

    explicit CardHistory(SqliteConnection& db);

    // Brings a file that lacks the tables to the program's layout (Schema), which makes them; false
    // when they cannot be made (a read-only file, a newer program's file).
    bool ensureTables();
    bool ready() const { return ready_; }

    // The clock of the trash (tests set their own).
    void setClock(std::function<qint64()> secondsSinceEpoch) { clock_ = std::move(secondsSinceEpoch); }

    // Inside the caller's transaction: a new step. Steps undone before are dropped (their redo is gone),
    // and only the newest KeptSteps stay.
    std::optional<qint64> begin(Action action);
    // The step added the cards with these keys; a step may add more later (an import in several
    // transactions).
    bool noteAdded(qint64 step, const std::vector<qint64>& keys);
    // Keeps the card's present version for the step, before it changes in place.
    bool keepCard(qint64 step, qint64 idx);
    // The same for every card of this source (compared byte for byte).
    bool keepCardsOfSource(qint64 step, const QString& source);
    // Moves the card with this key (every card when none is given) to the trash for the step; the count
    // moved comes back through `moved`.
    bool moveToTrash(qint64 step, std::optional<qint64> idx, qint64* moved = nullptr);

    // The step undo would take back, and the one redo would do again.
    std::optional<Step> undoStep();
    std::optional<Step> redoStep();
    // Each in a transaction of its own; false with the engine's text when nothing changed.
    bool undo();
    bool redo();

    // The trash, newest first: at most `limit` cards whose quotation or source contains `text` (all
    // when it is empty).
    QList<TrashedCard> trash(const QString& text, qint64 limit);
    qint64 trashCount();
    // Puts these cards back among the cards with their own keys.
    bool restoreFromTrash(const QList<qint64>& keys);
    bool deleteFromTrash(const QList<qint64>& keys);
    bool emptyTrash();
    // Cards deleted more than TrashDays ago leave the trash; the count removed, or nullopt on failure.
    std::optional<qint64> purgeTrash();

    const QString& errorText() const { return error_; }

private:
    bool exec(const char* sql, std::initializer_list<qint64> values, QStringView text = {});
    bool dropSteps(const char* whichSql, std::initializer_list<qint64> values);
    bool swapKept(qint64 step);
    // Runs `work` in a transaction of its own, committed when it succeeds.
    bool inTransaction(const std::function<bool()>& work);
    std::optional<Step> findStep(const char* sql);
    // What a run of keys in card_history_keys records.
    enum class Keys { Added = 1, Removed = 2 };
    bool noteRun(qint64 step, Keys kind, qint64 from, qint64 to);
    // A step written before card_history_keys existed gets its span there, so every step is read alike.
    bool adoptOldSpans(qint64 step);
    qint64 now() const;

    SqliteConnection& db_;
    std::function<qint64()> clock_;
    QString error_;
    bool ready_ = false;
};

} // namespace quotarium
