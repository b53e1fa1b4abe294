#pragma once

#include "app/ProgramPaths.h"

#include <QString>

namespace quotarium {

class CardStore;
class Screen;

// The backups of all cards to a tagged card file: on demand, under a chosen name and at exit.
class BackupCommands {
public:
    static const QString NotConnected;
    static const QString ContentsNotOpen;
    static const QString NoCards;
    static const QString SaveFilter;

    enum class Written { Yes, NotConnected, NoCards, Failed };

    BackupCommands(CardStore& store, Screen& screen, const ProgramPaths& paths);

    // Writes every card of the workingSet, in idx order, to the file; shows its own messages. The file
    // is replaced only once it is whole; with no cards nothing is written.
    Written WriteTaggedFile(const QString& path);
    // data/quotarium_YYYYMMDD.tagdb with today's date.
    QString DatedBackupName() const;
    // Shows every card and source, then writes the dated backup; gives the name used.
    QString WriteDatedBackup(Written* written = nullptr);

    // "자료를 지금 Backup"
    void saveNow();
    // "자료를 다른 이름으로 Backup"
    void saveAs();
    // The backup of both exit paths when the settings ask for it; false when the file could not be
    // written, and the program must stay open with the error shown.
    bool backupBeforeExit(bool autoBackupOnExit);

    // Time of writing between two rounds of event handling (tests shorten it).
    void setEventIntervalMs(qint64 ms) { eventIntervalMs_ = ms; }

    // "자료를 " + name + " 이름으로 Backup 했습니다."
    static QString BackupReport(const QString& name);

private:
    void showEverything();
    void report(const QString& name);

    CardStore& store_;
    Screen& screen_;
    const ProgramPaths& paths_;
    qint64 eventIntervalMs_ = 50;
};

} // namespace quotarium
