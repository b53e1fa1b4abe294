#include "store/SqliteDb.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <new>
#include <sqlite3.h>
#include <utility>

namespace quotarium {

namespace {
QString engineText(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// The type of the list a statement binds for collect_int64s: a value of any other kind, or from any
// other place (a column, a literal), reads as no list and fails the statement.
constexpr const char* Int64ListType = "quotarium-int64-list";

void collectInt64Step(sqlite3_context* context, int, sqlite3_value** values) {
    auto* out = static_cast<std::vector<qint64>*>(sqlite3_value_pointer(values[0], Int64ListType));
    if (!out) {
        sqlite3_result_error(context, "collect_int64s: no list bound", -1);
        return;
    }
    try {
        out->push_back(sqlite3_value_int64(values[1]));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

void collectInt64Final(sqlite3_context* context) {
    sqlite3_result_null(context);
}
} // namespace

SqliteConnection::~SqliteConnection() {
    close();
}

void SqliteConnection::setWaitWhenBusy(bool wait) {
    if (db_)
        sqlite3_busy_timeout(db_, wait ? BusyTimeoutMs : 0);
}

bool SqliteConnection::open(const QString& databaseFile, Mode mode) {
    close();
    fileName_ = databaseFile;
    const QByteArray path = databaseFile.toUtf8();
    sqlite3* db = nullptr;
    const int flags =
        mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int rc = sqlite3_open_v2(path.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error_ = engineText(db);
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    // Only for the program's own statements: never from the file's triggers or views.
    sqlite3_create_function_v2(db_, "collect_int64s", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr,
                               collectInt64Step, collectInt64Final, nullptr);
    // A second running copy of the program must not make a command fail at once.
    sqlite3_busy_timeout(db_, mode == Mode::ReadExistingWithoutWaiting ? 0 : BusyTimeoutMs);
    // Touching the schema makes the engine open the file for real, so a missing folder or an
    // unreadable file fails here and not at the first statement.
    if (!execute("PRAGMA encoding = 'UTF-8'") || !execute("PRAGMA synchronous = FULL") ||
        !execute("PRAGMA locking_mode = NORMAL") || !execute("SELECT count(*) FROM sqlite_master")) {
        const QString reason = error_;
        close();
        error_ = reason;
        return false;
    }
    return true;
}

bool SqliteConnection::isReadOnly() const {
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

void SqliteConnection::close() {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SqliteConnection::execute(const char* sql) {
    if (!db_) {
        error_ = QStringLiteral("database is not open");
        return false;
    }
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error_ = message ? QString::fromUtf8(message) : engineText(db_);
        sqlite3_free(message);
        return false;
    }
    return true;
}

qint64 SqliteConnection::changes() const {
    return db_ ? sqlite3_changes64(db_) : 0;
}

qint64 SqliteConnection::lastInsertRowId() const {
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

bool SqliteConnection::inTransaction() const {
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

qint64 SqliteConnection::dataVersion() {
    if (!db_)
        return -1;
    sqlite3_stmt* stmt = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

unsigned SqliteConnection::fileVersion() const {
    unsigned version = 0;
    if (db_)
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, const char* sql)
    : connection_(&connection) {
    if (!connection.isOpen()) {
        error_ = QStringLiteral("database is not open");
        connection.setErrorText(error_);
        return;
    }
    if (sqlite3_prepare_v3(connection.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
        SQLITE_OK) {
        recordError();
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    finalize();
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr))
    , stmt_(std::exchange(other.stmt_, nullptr))
    , error_(std::move(other.error_))
    , busy_(other.busy_) {
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        finalize();
        connection_ = std::exchange(other.connection_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        error_ = std::move(other.error_);
        busy_ = other.busy_;
    }
    return *this;
}

void SqliteStatement::finalize() {
    if (stmt_) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

void SqliteStatement::recordError() {
    error_ = connection_ ? engineText(connection_->handle()) : QStringLiteral("no connection");
    const int code = connection_ && connection_->handle() ? sqlite3_errcode(connection_->handle()) & 0xFF : 0;
    busy_ = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    if (connection_)
        connection_->setErrorText(error_);
}

void SqliteStatement::bindText(int index, QStringView text) {
    if (!stmt_)
        return;
    // Qt's encoder turns a lone surrogate into U+FFFD and changes nothing around it, and a leading
    // U+FEFF or U+FFFE is a character like any other. (The engine's UTF-16 entry point reads them as
    // byte-order marks and pairs surrogates its own way; QString::toUtf8 writes "?".)
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray utf8 = encoder.encode(text);
    // An empty text must be '' rather than NULL: a QByteArray always gives a valid pointer.
    sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void SqliteStatement::bindUtf8(int index, QByteArrayView utf8) {
    if (stmt_)
        sqlite3_bind_text64(stmt_, index, utf8.empty() ? "" : utf8.data(), sqlite3_uint64(utf8.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::bindInt64(int index, qint64 value) {
    if (stmt_)
        sqlite3_bind_int64(stmt_, index, value);
}

SqliteStatement::Step SqliteStatement::step() {
    if (!stmt_) {
        if (error_.isEmpty())
            error_ = QStringLiteral("statement is not prepared");
        return Step::Error;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    recordError();
    sqlite3_reset(stmt_);
    return Step::Error;
}

bool SqliteStatement::run() {
    Step s;
    while ((s = step()) == Step::Row) {
    }
    const bool ok = s == Step::Done;
    reset();
    return ok;
}

bool SqliteStatement::appendInt64s(std::vector<qint64>& out) {
    Step s;
    while ((s = step()) == Step::Row)
        out.push_back(columnInt64(0));
    return s == Step::Done;
}

bool SqliteStatement::collectInt64s(int listIndex, std::vector<qint64>& out) {
    if (stmt_)
        sqlite3_bind_pointer(stmt_, listIndex, &out, Int64ListType, nullptr);
    const bool ok = step() == Step::Row;
    // The pointer goes with the bindings: a later step does not reach a list that may be gone.
    reset();
    return ok;
}

void SqliteStatement::reset() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

qint64 SqliteStatement::columnInt64(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

QString SqliteStatement::columnText(int column) const {
    if (!stmt_)
        return {};
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!data)
        return {};
    // A leading U+FEFF is a character of the text, not a byte-order mark to drop.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, sqlite3_column_bytes(stmt_, column)));
}

QByteArrayView SqliteStatement::columnUtf8(int column) const {
    if (!stmt_)
        return {};
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!data)
        return {};
    return QByteArrayView(data, sqlite3_column_bytes(stmt_, column));
}

bool SqliteStatement::columnIsNull(int column) const {
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection)
    : connection_(connection) {
    active_ = connection_.execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (active_)
        connection_.execute("ROLLBACK");
}

bool SqliteTransaction::commit() {
    if (!active_)
        return false;
    active_ = false;
    if (connection_.execute("COMMIT"))
        return true;
    connection_.execute("ROLLBACK");
    return false;
}

SqliteReadTransaction::SqliteReadTransaction(SqliteConnection& connection)
    : connection_(connection)
    , active_(connection.execute("BEGIN")) {
}

SqliteReadTransaction::~SqliteReadTransaction() {
    if (active_)
        connection_.execute("COMMIT");
}

} // namespace quotarium
