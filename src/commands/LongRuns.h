#pragma once

#include <QObject>
#include <QString>
#include <vector>

namespace quotarium {

// The long runs of the program (a restore, a text import, the source list rebuild) write batch after
// batch and let the window handle its events in between, so the window may be closed, or a backup
// asked for, while one is half done. Each run announces itself here for its whole length, up to and
// with its last message. The window then waits for the end of the runs, or asks them to stop, which
// they do between two batches: what they stored stays, and nothing is half written.
class LongRuns : public QObject {
    Q_OBJECT
public:
    enum class Kind { Restore, TextImport, SourceListRebuild };

    // Announces a run for as long as it lives. Without a LongRuns (a command used on its own) it
    // announces nothing and is never asked to stop.
    class Scope {
    public:
        Scope(LongRuns* runs, Kind kind);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // The run ends after the batch in hand.
        bool stopRequested() const { return runs_ && runs_->stop_; }

    private:
        LongRuns* runs_;
    };

    bool isRunning() const { return !running_.empty(); }
    // The run that began first; a run started meanwhile runs inside it.
    Kind kind() const { return running_.front(); }
    // A rebuild is not stopped: a list half made is of no use, and the rebuild ends within seconds.
    bool canStop() const;
    // Every run in progress stops after its batch in hand.
    void requestStop() { stop_ = true; }

    // What the run is doing, for the window's messages: "… 작업".
    static QString WorkOf(Kind kind);

signals:
    // The last run has ended, its last message shown.
    void allEnded();

private:
    std::vector<Kind> running_;
    bool stop_ = false;
};

} // namespace quotarium
