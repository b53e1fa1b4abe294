#include "app/ProgramPaths.h"
#include "layout/PortableLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

namespace {
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

class TestPaths : public QObject {
    Q_OBJECT

private slots:
    void pathsFindTheFilesOfTheProgramFolder_data();
    void pathsFindTheFilesOfTheProgramFolder();
    void programInTheRootFolder();
};

void TestPaths::pathsFindTheFilesOfTheProgramFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("given"); // how the folder is handed to the program
    QTest::newRow("ordinary folder") << QStringLiteral("Quotarium") << QString();
    QTest::newRow("trailing slash") << QStringLiteral("Quotarium") << QStringLiteral("/");
    QTest::newRow("Hangul and spaces") << QStringLiteral(u"내 인용 카드") << QString();
}

void TestPaths::pathsFindTheFilesOfTheProgramFolder() {
    QFETCH(QString, name);
    QFETCH(QString, given);
    // A folder as the layout step leaves it: the paths must lead to its files, whatever its name.
    QTemporaryDir dir;
    const QString folder = dir.filePath(name);
    QVERIFY(LayOutPortableFolder(folder, QString()).ok);
    const QDir root(folder);
    const ProgramPaths p = ProgramPaths::fromProgramDir(folder + given);

    QCOMPARE(QFileInfo(p.programDir), QFileInfo(folder));
    QCOMPARE(QFileInfo(p.settingsFile).size(), 300);
    QVERIFY(QFileInfo(p.databaseFile).isFile());
    QCOMPARE(QFileInfo(p.databaseFile), QFileInfo(root.filePath(QStringLiteral("data/quotarium.db"))));
    QFile footer(p.footerFile);
    QVERIFY(footer.open(QIODevice::ReadOnly));
    QCOMPARE(footer.readAll(), QByteArray("\xEF\xBB\xBF"));
    QVERIFY(QFileInfo(p.dataDir).isDir());
    QVERIFY(QFileInfo(p.imagesDir).isDir());
    QCOMPARE(QFileInfo(p.imagesDir), QFileInfo(root.filePath(QStringLiteral("images"))));

    // The files the exports write land in data/ under the names a user looks for.
    QVERIFY(writeFile(p.viewerFile, "<html>"));
    QVERIFY(writeFile(p.listPrefix + QStringLiteral(u"논어.txt"), "list"));
    QVERIFY(writeFile(p.quotePrefix + QStringLiteral(u"논어.html"), "quote"));
    QVERIFY(root.exists(QStringLiteral("data/temp.html")));
    QVERIFY(root.exists(QStringLiteral(u"data/list_논어.txt")));
    QVERIFY(root.exists(QStringLiteral(u"data/quote_논어.html")));

    // Messages show these paths: none carries a doubled separator.
    for (const QString& path : {p.programDir, p.dataDir, p.imagesDir, p.databaseFile, p.footerFile,
                                p.viewerFile, p.listPrefix, p.quotePrefix, p.settingsFile})
        QVERIFY2(!path.contains(QStringLiteral("//")), qPrintable(path));
}

void TestPaths::programInTheRootFolder() {
    // A program in "/" has an empty program folder; its files are the root's.
    const ProgramPaths p = ProgramPaths::fromProgramDir(QStringLiteral("/"));
    QCOMPARE(p.programDir, QString());
    QCOMPARE(p.databaseFile, QStringLiteral("/data/quotarium.db"));
    QCOMPARE(p.settingsFile, QStringLiteral("/quotarium.ini"));
    QCOMPARE(p.imagesDir, QStringLiteral("/images"));
}

QTEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
