#include "store/Schema.h"

#include "store/SqliteDb.h"

#include <QFile>
#include <iterator>

namespace quotarium {

namespace {

// The layouts, oldest first. A new layout is one more row here (and its line in the README).
constexpr SchemaStep Steps[] = {
    // The history and the trash (see CardHistory), and the narrow index over the card keys, so that
    // counting and walking the keys read no quotations. Files of earlier layouts may hold some of them
    // already: earlier programs made them as they went.
    {1, "CREATE TABLE IF NOT EXISTS card_history (step INTEGER PRIMARY KEY AUTOINCREMENT, action INTEGER "
        "NOT NULL, done INTEGER NOT NULL, added_from INTEGER, added_to INTEGER, removed_from INTEGER, "
        "removed_to INTEGER, made_at INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS card_history_cards (step INTEGER NOT NULL, idx INTEGER NOT NULL, "
        "citation TEXT, source TEXT, PRIMARY KEY (step, idx)) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS card_trash (idx INTEGER PRIMARY KEY, citation TEXT, source TEXT, "
        "deleted_at INTEGER NOT NULL, step INTEGER);"
        "CREATE TABLE IF NOT EXISTS card_history_keys (step INTEGER NOT NULL, kind INTEGER NOT NULL, "
        "key_from INTEGER NOT NULL, key_to INTEGER NOT NULL, PRIMARY KEY (step, kind, key_from)) WITHOUT "
        "ROWID;"
        "CREATE INDEX IF NOT EXISTS contents_keys ON contents(idx)"},
};

constexpr bool NumberedOneByOne() {
    for (size_t i = 0; i < std::size(Steps); ++i) {
        if (Steps[i].version != int(i) + 1)
            return false;
    }
    return true;
}
static_assert(NumberedOneByOne(), "each step's version is the one after the step before it");

bool readVersion(SqliteConnection& db, int& version, QString& error) {
    SqliteStatement read(db, "PRAGMA user_version");
    if (read.step() != SqliteStatement::Step::Row) {
        error = read.errorText();
        return false;
    }
    version = int(read.columnInt64(0));
    return true;
}

} // namespace

bool CreateCardDatabase(const QString& file, QString& error) {
    const QString partial = file + QStringLiteral(".new");
    QFile::remove(partial);
    {
        SqliteConnection db;
        if (!db.open(partial) ||
            !db.execute("CREATE TABLE contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, citation TEXT, source "
                        "TEXT)") ||
            !db.execute("CREATE TABLE sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source TEXT)")) {
            error = db.errorText();
            db.close();
            QFile::remove(partial);
            return false;
        }
    }
    if (!QFile::rename(partial, file)) {
        error = QStringLiteral("cannot move %1 into place").arg(partial);
        QFile::remove(partial);
        return false;
    }
    return true;
}

std::span<const SchemaStep> SchemaSteps() {
    return Steps;
}

int CurrentSchemaVersion() {
    return Steps[std::size(Steps) - 1].version;
}

SchemaResult MigrateSchema(SqliteConnection& db, std::span<const SchemaStep> steps) {
    SchemaResult result;
    const int target = steps.empty() ? 0 : steps.back().version;
    // Looked at before any lock is taken: a file of the program's layout, or one it must not touch, is
    // only read.
    if (!readVersion(db, result.version, result.error))
        return result;
    const auto settled = [&] {
        if (result.version < 0 || result.version > target) {
            result.state = SchemaResult::State::Unknown;
            return true;
        }
        if (result.version == target) {
            result.state = SchemaResult::State::Current;
            return true;
        }
        return false;
    };
    if (settled())
        return result;
    SqliteTransaction transaction(db);
    // Another copy of the program may have brought the file on while this one waited for the lock.
    if (!transaction.isActive() || !readVersion(db, result.version, result.error)) {
        if (result.error.isEmpty())
            result.error = db.errorText();
        return result;
    }
    if (settled())
        return result;
    for (const SchemaStep& step : steps) {
        if (step.version > result.version && !db.execute(step.sql)) {
            result.error = db.errorText();
            return result;
        }
    }
    const QByteArray number = "PRAGMA user_version = " + QByteArray::number(target);
    if (!db.execute(number.constData()) || !transaction.commit()) {
        result.error = db.errorText();
        return result;
    }
    result.state = SchemaResult::State::Migrated;
    result.version = target;
    return result;
}

} // namespace quotarium
