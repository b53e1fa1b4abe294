/*
 * Builds card databases from generated text that is the same on each call with the same counts.
 * Both public functions go through fill, which recreates the file, writes the cards and then the
 * source list, and commits once at the end.
 */
#include "BenchDatabase.h"

#include "store/SqliteDb.h"

#include <QFile>
#include <QStringList>

using namespace quotarium;

QString BenchSource(int n) {
    return QStringLiteral("출처 %1권").arg(n);
}

namespace {
bool fill(const QString& file, int cards, int sources, bool ownSources) {
    QFile::remove(file);
    SqliteConnection db;
    if (!db.open(file) ||
        !db.execute(
            "CREATE TABLE contents (idx INTEGER PRIMARY KEY AUTOINCREMENT, citation TEXT, source TEXT)") ||
        !db.execute("CREATE TABLE sources (idx INTEGER PRIMARY KEY AUTOINCREMENT, source TEXT)"))
        return false;
    const QStringList words{u"사랑은"_qs,   u"오래"_qs,     u"참고"_qs,     u"온유하며"_qs, u"시기하지"_qs,
                            u"아니하며"_qs, u"자랑하지"_qs, u"교만하지"_qs, u"Love"_qs,     u"patience"_qs,
                            u"시간이"_qs,   u"흐르면"_qs,   u"기억은"_qs,   u"남는다"_qs,   u"우리는"_qs,
                            u"moment"_qs,   u"책을"_qs,     u"읽는다"_qs};
    SqliteTransaction tx(db);
    SqliteStatement insert(db, "INSERT INTO contents(citation, source) VALUES(?1, ?2)");
    // The fixed seed makes the cards repeatable. The generator relies on unsigned 32-bit
    // wraparound, and the shift drops the lowest bits, which vary least in such a generator.
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < cards; ++i) {
        QString citation;
        // Gives 8 to 31 words.
        const int length = 8 + int(next() % 24);
        for (int w = 0; w < length; ++w) {
            if (w)
                citation += u' ';
            citation += words[int(next() % words.size())];
        }
        citation += u'.';
        insert.bindText(1, citation);
        // With ownSources, card 7 gets source number 7. Otherwise the number is drawn from 0 to
        // sources - 1, so sources must not be 0.
        insert.bindText(2, BenchSource(ownSources ? i : int(next() % quint32(sources))));
        if (!insert.run())
            return false;
    }
    SqliteStatement entry(db, "INSERT INTO sources(source) VALUES(?1)");
    // Source number 0 is inserted first and gets idx 1. Drawn sources are listed even if no card
    // happened to use them.
    for (int s = 0; s < sources; ++s) {
        entry.bindText(1, BenchSource(s));
        if (!entry.run())
            return false;
    }
    return tx.commit();
}
} // namespace

bool FillCardDatabase(const QString& file, int cards, int sources) {
    return fill(file, cards, sources, false);
}

bool FillDistinctSourceDatabase(const QString& file, int cards) {
    return fill(file, cards, cards, true);
}
