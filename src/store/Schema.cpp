#include "store/Schema.h"

#include "store/SqliteDb.h"

#include <QFile>

namespace quotarium {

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

} // namespace quotarium
