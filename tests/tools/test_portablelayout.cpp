#include "app/SettingsFile.h"
#include "app/SettingsRecord.h"
#include "layout/PortableLayout.h"
#include "store/CardStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

namespace {
QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

class TestPortableLayout : public QObject {
    Q_OBJECT
private slots:
    void freshFolderOpensAsAnEmptyStore();
    void existingFilesAreNeverReplaced();
    void firstStartSettingsAreInsideDialogRanges();
};

void TestPortableLayout::freshFolderOpensAsAnEmptyStore() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"새 폴더"_qs);
    const QString program = dir.filePath(u"program-file"_qs);
    QVERIFY(writeFile(program, "binary"));
    const auto result = LayOutPortableFolder(folder, program);
    QVERIFY2(result.ok, qPrintable(result.errorText));
    QCOMPARE(result.created, (QStringList{u"data/"_qs, u"images/"_qs, u"quotarium.ini"_qs,
                                          u"data/quotarium.db"_qs, u"data/quotarium_foot.txt"_qs}));
    QCOMPARE(readAll(folder + u"/quotarium"_qs), QByteArray("binary"));
    QVERIFY(QFile::permissions(folder + u"/quotarium"_qs) & QFileDevice::ExeOwner);
    QCOMPARE(readAll(folder + u"/data/quotarium_foot.txt"_qs), QByteArray("\xEF\xBB\xBF"));
    QCOMPARE(QFileInfo(folder + u"/quotarium.ini"_qs).size(), 300);
    QVERIFY(QFileInfo(folder + u"/images"_qs).isDir());

    CardStore store(folder + u"/data/quotarium.db"_qs);
    QCOMPARE(store.OpenCardStore(), std::nullopt);
    QVERIFY(store.InsertCard(u"첫 인용구"_qs, u"출처"_qs));
    QVERIFY(store.AddSourceIfAbsent(u"출처"_qs));
    store.RefreshLists();
    store.ShowLastCard();
    QCOMPARE(store.SelectedCardIdx(), u"1"_qs);
    QVERIFY(!QFile::exists(folder + u"/data/quotarium.db.new"_qs));
}

void TestPortableLayout::existingFilesAreNeverReplaced() {
    QTemporaryDir dir;
    QVERIFY(LayOutPortableFolder(dir.path(), QString()).ok);
    const QString db = dir.filePath(u"data/quotarium.db"_qs);
    {
        CardStore store(db);
        QCOMPARE(store.OpenCardStore(), std::nullopt);
        QVERIFY(store.InsertCard(u"십 년의 기록"_qs, u"나"_qs));
    }
    QVERIFY(writeFile(dir.filePath(u"quotarium.ini"_qs), QByteArray(300, '\x01')));
    QVERIFY(writeFile(dir.filePath(u"data/quotarium_foot.txt"_qs), "my footer"));
    QVERIFY(writeFile(dir.filePath(u"data/quotarium_20240305.tagdb"_qs), "backup"));
    const QByteArray dbBytes = readAll(db);

    const auto again = LayOutPortableFolder(dir.path(), QString());
    QVERIFY(again.ok);
    QVERIFY(again.created.isEmpty());
    QCOMPARE(readAll(db), dbBytes);
    QCOMPARE(readAll(dir.filePath(u"quotarium.ini"_qs)), QByteArray(300, '\x01'));
    QCOMPARE(readAll(dir.filePath(u"data/quotarium_foot.txt"_qs)), QByteArray("my footer"));
    QCOMPARE(readAll(dir.filePath(u"data/quotarium_20240305.tagdb"_qs)), QByteArray("backup"));

    // An empty database file, as a start without a database leaves it, holds nothing: it becomes the
    // delivered database.
    QVERIFY(QFile::remove(db));
    QVERIFY(writeFile(db, QByteArray()));
    QCOMPARE(LayOutPortableFolder(dir.path(), QString()).created, QStringList{u"data/quotarium.db"_qs});
    CardStore store(db);
    QCOMPARE(store.OpenCardStore(), std::nullopt);
}

void TestPortableLayout::firstStartSettingsAreInsideDialogRanges() {
    QTemporaryDir dir;
    QVERIFY(LayOutPortableFolder(dir.path(), QString()).ok);
    SettingsRecord s;
    QVERIFY(LoadSettings(dir.filePath(u"quotarium.ini"_qs), s).ok);
    QVERIFY(!s.citationEditFontName().isEmpty());
    QVERIFY(s.citationEditFontSize() >= 2 && s.citationEditFontSize() <= 30);
    QVERIFY(s.browserFontSize() >= 2 && s.browserFontSize() <= 30);
    QVERIFY(s.imageWidth() >= 100 && s.imageWidth() <= 800 && s.imageWidth() % 25 == 0);
    QVERIFY(s.imageFontSize() >= 8 && s.imageFontSize() <= 64);
    QVERIFY(s.showSourceInContents());
    QVERIFY(s.autoBackupOnExit());
    QVERIFY(!s.maximizeAtStart());
    QVERIFY(s.imageFrame() >= 0 && s.imageFrame() <= 4);
    QVERIFY(s.imageFontQuality() >= 0 && s.imageFontQuality() <= 4);
    QVERIFY(s.imageFontColor() != s.imageBackColor());
}

QTEST_GUILESS_MAIN(TestPortableLayout)
#include "test_portablelayout.moc"
