/*
 * Checks that every path of the program is built from the folder it runs in. Each row gives a
 * folder, its cleaned form and the full database path, and the remaining paths are derived from
 * the cleaned form in the test body.
 */
#include "app/ProgramPaths.h"

#include <QTest>

using namespace quotarium;

class TestPaths : public QObject {
    Q_OBJECT

private slots:
    void entriesFollowTheProgramFolder_data();
    void entriesFollowTheProgramFolder();
};

void TestPaths::entriesFollowTheProgramFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("databaseFile");

    QTest::newRow("ordinary folder") << QStringLiteral("/opt/Tools") << QStringLiteral("/opt/Tools")
                                     << QStringLiteral("/opt/Tools/data/quotarium.db");
    QTest::newRow("trailing slash") << QStringLiteral("/opt/Tools/") << QStringLiteral("/opt/Tools")
                                    << QStringLiteral("/opt/Tools/data/quotarium.db");
    // Without its trailing slash the root becomes an empty string, so appending /data gives
    // /data/quotarium.db rather than a path with two slashes.
    QTest::newRow("root") << QStringLiteral("/") << QString() << QStringLiteral("/data/quotarium.db");
    QTest::newRow("Korean folder") << QStringLiteral(u"/home/사용자/인용구")
                                   << QStringLiteral(u"/home/사용자/인용구")
                                   << QStringLiteral(u"/home/사용자/인용구/data/quotarium.db");
}

void TestPaths::entriesFollowTheProgramFolder() {
    QFETCH(QString, folder);
    QFETCH(QString, programDir);
    QFETCH(QString, databaseFile);

    // The raw folder goes in, but the expectations use the cleaned programDir, so a slash left in
    // place would show in every path.
    const ProgramPaths p = ProgramPaths::fromProgramDir(folder);
    QCOMPARE(p.programDir, programDir);
    QCOMPARE(p.imagesDir, programDir + QStringLiteral("/images"));
    QCOMPARE(p.dataDir, programDir + QStringLiteral("/data"));
    QCOMPARE(p.databaseFile, databaseFile);
    QCOMPARE(p.footerFile, programDir + QStringLiteral("/data/quotarium_foot.txt"));
    QCOMPARE(p.viewerFile, programDir + QStringLiteral("/data/temp.html"));
    // listPrefix and quotePrefix are beginnings of file names, not folders, and so end in an
    // underscore.
    QCOMPARE(p.listPrefix, programDir + QStringLiteral("/data/list_"));
    QCOMPARE(p.quotePrefix, programDir + QStringLiteral("/data/quote_"));
    QCOMPARE(p.settingsFile, programDir + QStringLiteral("/quotarium.ini"));
}

QTEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
