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
    // is replaced only once it is whole; with no cards nothing is written. An existing file that holds
    // more cards than the new one is not lost: it is kept beside it under KeptName's first free name.
    Written WriteTaggedFile(const QString& path);
    // The name an older file at path is kept under: "quotarium_20261217.tagdb" with the number 1 gives
    // "quotarium_20261217.1.tagdb"; a name that does not end in ".tagdb" gets ".1.tagdb" appended.
    static QString KeptName(const QString& path, int number);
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
    struct Kept {
        QString from; // the file moved away
        QString as;   // its kept name; empty when nothing was moved
        QString error;
    };
    // Moves the file at path to its first free kept name when it holds more than `cards` cards.
    Kept keepOlderBackup(const QString& path, qint64 cards);
    void report(const QString& name);

    CardStore& store_;
    Screen& screen_;
    const ProgramPaths& paths_;
    qint64 eventIntervalMs_ = 50;
};

} // namespace quotarium
