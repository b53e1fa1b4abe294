#pragma once

#include "store/Card.h"
#include "store/CardHistory.h"
#include "store/SearchIndexKeeper.h"
#include "store/TdmQuotarium.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quotarium {

// A text as the store writes it: without U+0000, which other programs and the tagged files take for
// the end of the text; every other character stays.
QString StoredText(const QString& text);

// The card store: both table sets over one database file, the operations the commands share and
// every statement the program sends. Nothing here asks the user anything; failures come back as
// results, and the callers show their own messages.
class CardStore : public QObject {
    Q_OBJECT
public:
    // Messages of the named statements, shown by whichever command runs them.
    static const QString InsertCardFailed;
    static const QString UpdateCardFailed;
    static const QString UpdateCardSourceFailed;
    static const QString DeleteCardFailed;
    static const QString RenameSourceInCardsFailed;
    static const QString RenameSourceInListFailed;
    static const QString ClearSourceRowsFailed;
    static const QString EmptyCardsFailed;
    static const QString EmptySourcesFailed;
    // Shown by every command that needs a selected card or source and finds none.
    static const QString NoCardSelected;
    static const QString NoSourceSelected;

    explicit CardStore(const QString& databaseFile, QObject* parent = nullptr);
    ~CardStore() override;

    TdmQuotarium& displaySet() { return displaySet_; }
    TdmQuotarium& workingSet() { return workingSet_; }
    SearchIndexKeeper& searchIndex() { return searchIndex_; }
    const QString& databaseFile() const { return databaseFile_; }

    // Opens the store; on failure returns the one message the user sees before the program ends.
    std::optional<QString> OpenCardStore();
    // The open file is of a layout this program does not know (a newer version's): it is open for
    // reading only, every change fails, and nothing is written to it.
    bool fileIsNewer() const { return fileIsNewer_; }

    // The keys of the cards the search's LIKE pattern lets through, from the search index; nothing when
    // the table must be read for them.
    std::optional<std::vector<qint64>> findIndexed(const QString& likePattern);

    void RefreshLists();
    void ShowLastCard();
    void ClearFilters();

    // The idx of the card and the source selected in the lists; empty when none is.
    QString SelectedCardIdx() const;
    QString SelectedSourceIdx() const;
    // Finds the selected row in the workingSet and reads it.
    std::optional<Card> LocateSelectedCard();
    std::optional<Card> LocateSelectedSource();

    bool AddSourceIfAbsent(const QString& source);
    // The source list rebuild writes the list itself: both source views read it again.
    void noteSourceListChanged() { noteAllSources(); }

    // A new card with the next free key (the card's own key is left aside).
    bool InsertCard(const Card& card);
    // The card with key `idx` takes this card's columns (its key is left aside).
    bool UpdateCard(const QString& idx, const Card& card);
    bool UpdateCardSource(const QString& idx, const QString& source);
    bool DeleteCard(const QString& idx);
    bool RenameSourceInCards(const QString& oldSource, const QString& newSource);
    bool RenameSourceInList(const QString& oldSource, const QString& newSource);
    bool ClearSourceRows();
    bool EmptyCards();
    bool EmptySources();

    // The history of the card changes above (one step each) and the trash.
    CardHistory& history() { return history_; }
    bool Undo();
    bool Redo();
    bool RestoreFromTrash(const QList<qint64>& keys);

    // The engine's text of the last failure.
    const QString& errorText() const { return error_; }

signals:
    // The totals of both tables, after every refresh.
    void countsChanged(qint64 sources, qint64 cards);
    // ClearFilters has run: the lists take the window colour.
    void filtersCleared();
    // A view could not be read or refreshed; the text names the reason.
    void viewFailed(const QString& text);
    // A statement is about to run through the workingSet, or AddSourceIfAbsent to look for a source:
    // whatever waits to be written before it (the sources a rebuild has found) is written now.
    void aboutToWrite();

private:
    bool run(const char* sql, std::initializer_list<QStringView> texts,
             std::optional<qint64> idx = std::nullopt);
    // A statement of a card's columns: the key, when given, bound as ?1 and the card's columns after it.
    bool runCard(const char* sql, std::optional<qint64> idx, const Card& card);
    // Runs a statement whose values `bind` binds.
    bool runWith(const char* sql, const std::function<void(SqliteStatement&)>& bind);
    bool parseIdx(const QString& text, qint64& idx);
    bool emptyTable(const char* deleteSql, const char* sequenceSql);
    // Runs one change of the cards and its history step in one transaction. `work` returns false when
    // it failed and clears `changed` when it found nothing to change (no step is kept then).
    bool recorded(CardHistory::Action action, const std::function<bool(qint64 step, bool& changed)>& work);
    // A statement of a change; `changed` tells whether it touched a row.
    bool runChange(const char* sql, std::initializer_list<QStringView> texts, std::optional<qint64> idx,
                   bool& changed);
    bool changedRows(bool ran, bool& changed);
    // Takes the history's failure as the store's own.
    bool kept(bool done);
    // The cards as a whole have changed (an undo, a redo, cards back from the trash).
    bool noteWhole(bool done);
    void refreshView(TableView& view);
    // Notes a change of one row in both views of a table, or of anything in it.
    void noteCard(qint64 idx, qint64 countDelta);
    void noteSource(qint64 idx, qint64 countDelta);
    void noteAllCards();
    void noteAllSources();
    // Another program (or a second copy of this one) has written to the file: everything is read again.
    // True when it has.
    bool noteOutsideChanges();
    // A list is about to be read again on its own (a search, all cards shown again): when another
    // program has written meanwhile, every view and the counts follow in the same refresh.
    void followOutsideChanges();
    qint64 dataVersion_ = -1;
    // The file's version when the views were last read in full.
    unsigned fullReadVersion_ = 0;
    bool following_ = false;
    bool fileIsNewer_ = false;

    QString databaseFile_;
    TdmQuotarium displaySet_;
    TdmQuotarium workingSet_;
    CardHistory history_;
    // A change is running in its transaction: its statements do not announce themselves one by one.
    bool inChange_ = false;
    // Over the workingSet's connection; goes before the sets do.
    SearchIndexKeeper searchIndex_;
    QString error_;
};

} // namespace quotarium
