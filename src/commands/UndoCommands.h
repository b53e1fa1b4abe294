#pragma once

#include "store/CardHistory.h"

#include <QObject>
#include <QString>
#include <optional>

namespace quotarium {

class CardStore;
class LongRuns;
class Screen;

// "실행 취소" and "다시 실행": the last change to the cards is taken back, or done again, from the
// history the store keeps in the file.
class UndoCommands : public QObject {
    Q_OBJECT
public:
    static const QString UndoCaption;
    static const QString RedoCaption;
    static const QString UndoFailed;
    static const QString RedoFailed;
    static const QString NotDuringRun;

    // What a step of the history did, as the items and the status name it.
    static QString ActionName(CardHistory::Action action);

    UndoCommands(CardStore& store, Screen& screen, QObject* parent = nullptr);

    void undo();
    void redo();

    // The name of the change undo would take back (redo would do again); nothing when there is none.
    std::optional<QString> undoWhat();
    std::optional<QString> redoWhat();
    // The captions of the two menu items: "실행 취소: 인용구 삭제", or the bare caption when there is
    // nothing to undo.
    QString undoItemCaption();
    QString redoItemCaption();

    // A long run (an import, a restore) writes its step batch by batch: no undo until it has ended.
    void setRuns(LongRuns* runs) { runs_ = runs; }

signals:
    // The history may have changed: after every refresh of the lists.
    void changed();

private:
    bool runInProgress();

    CardStore& store_;
    Screen& screen_;
    LongRuns* runs_ = nullptr;
};

} // namespace quotarium
