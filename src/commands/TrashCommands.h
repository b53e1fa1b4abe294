#pragma once

#include "store/CardHistory.h"

#include <QList>
#include <QString>

namespace quotarium {

class CardStore;
class Screen;

// "휴지통": the deleted and emptied cards, which the user may look through, put back with their own
// numbers, or delete for good. The dialog shows the list and calls these.
class TrashCommands {
public:
    static const QString Caption;
    static const QString RestoreFailed;
    static const QString DeleteFailed;
    static const QString EmptyFailed;
    // The dialog lists at most this many cards, the newest first.
    static constexpr qint64 ListLimit = 1000;

    TrashCommands(CardStore& store, Screen& screen);

    // Opens the trash dialog.
    void showTrash();

    // The cards whose quotation or source holds the text (all for an empty text), newest first.
    QList<CardHistory::TrashedCard> list(const QString& text);
    qint64 count();
    // Each reports in the status bar, or shows its failure; true when the trash changed.
    bool restore(const QList<qint64>& keys);
    bool deleteForGood(const QList<qint64>& keys);
    bool emptyTrash();

private:
    CardStore& store_;
    Screen& screen_;
};

} // namespace quotarium
