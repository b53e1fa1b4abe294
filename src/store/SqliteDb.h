#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quotarium {

// One SQLite connection. Opened with the settings every connection of the program uses: created when
// missing, UTF-8, synchronous FULL, normal locking mode and a 10-second busy timeout.
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    enum class Mode {
        ReadWrite, // made when missing; waits BusyTimeoutMs for another program's lock
        // Only an existing file, only for reading, waiting for a lock as ReadWrite does: nothing sent
        // through the connection can change the file.
        ReadExisting,
        // Only an existing file, only for reading, and never waiting for a lock: for a second reader
        // beside a connection that holds a read transaction, which a writer waiting to commit would
        // otherwise wait for in turn.
        ReadExistingWithoutWaiting,
    };
    bool open(const QString& databaseFile, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // Opened for reading only: by its mode, or because the file or its folder cannot be written.
    bool isReadOnly() const;
    const QString& fileName() const { return fileName_; }

    // Runs statements without parameters (pragmas, VACUUM).
    bool execute(const char* sql);
    qint64 changes() const;
    qint64 lastInsertRowId() const;
    // How long a statement waits for another program's lock before it fails.
    static constexpr int BusyTimeoutMs = 10000;
    // Off: a statement fails at once when the file is locked (for work that may be skipped).
    void setWaitWhenBusy(bool wait);
    // Whether a transaction is open (a failing statement may have rolled it back).
    bool inTransaction() const;
    // Changes whenever another connection has committed to the file since the last call.
    qint64 dataVersion();
    // Changes whenever the file changes, through this connection or (seen at its next read) another.
    unsigned fileVersion() const;

    // The engine's text for the last failure on this connection.
    const QString& errorText() const { return error_; }
    void setErrorText(const QString& text) { error_ = text; }

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    QString fileName_;
    QString error_;
};

// A prepared statement: prepared once, re-run with reset(), finalized by the destructor.
class SqliteStatement {
public:
    enum class Step { Row, Done, Error };

    SqliteStatement() = default;
    SqliteStatement(SqliteConnection& connection, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;

    bool isValid() const { return stmt_ != nullptr; }

    // Text is bound as UTF-8 converted by Qt; an empty text is '' and never NULL.
    void bindText(int index, QStringView text);
    void bindInt64(int index, qint64 value);
    // UTF-8 bytes bound as they are.
    void bindUtf8(int index, QByteArrayView utf8);
    Step step();
    // Runs the statement to its end; false (with the engine's text) when it fails.
    bool run();
    // Steps to the end, appending the first column of each row to `out`; false (with the engine's
    // text) when it fails.
    bool appendInt64s(std::vector<qint64>& out);
    // Runs a statement that hands its rows' integers to the aggregate `collect_int64s(?N, value)`,
    // which appends them to `out` (bound at ?N = listIndex) in the order the rows come. The rows stay
    // inside the engine, without a step each: a search's hundreds of thousands of keys come sooner.
    bool collectInt64s(int listIndex, std::vector<qint64>& out);
    void reset();

    qint64 columnInt64(int column) const;
    QString columnText(int column) const;
    bool columnIsNull(int column) const;
    // The column's text as the engine holds it (NULL reads as empty), valid until the next step or reset.
    QByteArrayView columnUtf8(int column) const;

    const QString& errorText() const { return error_; }
    // True when the last failure was the file staying locked by another connection past the timeout.
    bool failedBusy() const { return busy_; }

private:
    void finalize();
    void recordError();

    SqliteConnection* connection_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString error_;
    bool busy_ = false;
};

// Rolls back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool isActive() const { return active_; }
    bool commit();

private:
    SqliteConnection& connection_;
    bool active_ = false;
};

// One read transaction (a deferred BEGIN, committed when it goes out of scope) for a walk over many
// rows: without it every row read takes and releases the file's lock on its own, which makes a walk
// of many rows an order of magnitude slower.
class SqliteReadTransaction {
public:
    explicit SqliteReadTransaction(SqliteConnection& connection);
    ~SqliteReadTransaction();
    SqliteReadTransaction(const SqliteReadTransaction&) = delete;
    SqliteReadTransaction& operator=(const SqliteReadTransaction&) = delete;

private:
    SqliteConnection& connection_;
    const bool active_;
};

} // namespace quotarium
