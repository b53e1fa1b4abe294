#pragma once

#include "store/SqliteDb.h"

#include <QSet>
#include <QString>
#include <optional>

namespace quotarium {

// The texts of the source list, kept in memory so that a long run (an import, a restore, the source
// list rebuild) looks each source up without a scan of the table.
//
// It answers exactly as the lookup of AddSourceIfAbsent does (`source = ?1 COLLATE BINARY`, whatever
// collation the column declares): a row counts when it holds the same text, byte for byte as the engine
// stores it; a NULL, a number or a blob in the column never equals a text. Where memory cannot tell
// the same, the file is asked:
// - a column whose declared type gives it a numeric affinity compares "0123" equal to "123";
// - a row that is not valid UTF-8 reads back with U+FFFD in place of its bytes, so a text holding U+FFFD
//   is looked up in the file once such a row has been seen.
class ListedSources {
public:
    explicit ListedSources(SqliteConnection& db);
    ListedSources(const ListedSources&) = delete;
    ListedSources& operator=(const ListedSources&) = delete;

    // Reads the list again when something may have changed it since it was read: the file changed
    // (another program, a command run meanwhile), or forget() was called. False when the list cannot be
    // read.
    bool sync();
    // The texts in memory are wrong (a transaction that added some was rolled back).
    void forget() { valid_ = false; }
    // This connection has written to the file and the memory followed every write (add()).
    void wrote();

    // Whether the list holds the text; nullopt when it cannot be told (the list cannot be read).
    std::optional<bool> contains(const QString& source);
    // True when memory alone knows the list holds the text; false says nothing.
    bool knownListed(const QString& source) const;
    // The text has just been appended to the list through this connection.
    void add(const QString& source);

private:
    bool read();
    // Memory answers for the text as the engine receives it.
    bool answersFor(const QString& text) const;

    SqliteConnection& db_;
    QSet<QString> texts_;
    unsigned version_ = 0;
    bool valid_ = false;
    // The texts of the column are compared as they stand (no numeric affinity).
    bool comparedAsText_ = true;
    // A row read back with U+FFFD, which may stand for bytes that are not UTF-8.
    bool replacementSeen_ = false;
    SqliteStatement lookup_;
};

} // namespace quotarium
