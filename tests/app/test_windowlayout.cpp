/*
 * Checks that window placement and pane sizes survive a trip through a small text file, and that a
 * bad file costs no more than the values it spoils. The round trip goes through WriteWindowLayout
 * and ReadWindowLayout, while damaged text goes straight to ParseWindowLayout. A
 * default-constructed WindowLayout is the measure for whatever could not be read. The last test
 * makes a write fail and then reads the old file again.
 */
#include "app/WindowLayout.h"
#include "support/ScratchMount.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quotarium;

class TestWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void damagedLinesKeepTheirDefaults_data();
    void damagedLinesKeepTheirDefaults();
    void missingOrUnreadableFileGivesDefaults();
    void failedWriteKeepsTheOldFile();
};

void TestWindowLayout::roundTrip_data() {
    QTest::addColumn<WindowLayout>("layout");
    QTest::newRow("defaults") << WindowLayout{};
    WindowLayout full;
    full.normalGeometry = QRect(-1200, 40, 1024, 700);
    full.maximized = true;
    // The middle pane is 0 wide, which is a legal size for a collapsed pane. Zero is refused for
    // the width of the geometry, and a negative width is refused for a column, as the damaged rows
    // show.
    full.split = {260, 0, 740};
    full.readingSplit = {500, 120};
    full.cardColumns = {64, 520, 180};
    full.sourceColumns = {300};
    full.readingPaneShown = false;
    QTest::newRow("everything set, a pane collapsed, a place left of the first screen") << full;
}

void TestWindowLayout::roundTrip() {
    QFETCH(WindowLayout, layout);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quotarium_window.txt"));
    QCOMPARE(WriteWindowLayout(path, layout), std::nullopt);
    QCOMPARE(ReadWindowLayout(path), layout);
}

void TestWindowLayout::damagedLinesKeepTheirDefaults_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<WindowLayout>("expected");

    // Pairing a bad line with a good split line shows that the bad line is dropped alone: the
    // split still arrives, whether it stands after the damage or, as with the huge number, before
    // it.
    WindowLayout splitOnly;
    splitOnly.split = {200, 600};
    QTest::newRow("geometry with three numbers")
        << QByteArray("geometry=1,2,3\nsplit=200,600\n") << splitOnly;
    QTest::newRow("geometry of zero width") << QByteArray("geometry=1,2,0,5\nsplit=200,600\n") << splitOnly;
    QTest::newRow("negative width of a column")
        << QByteArray("card-columns=10,-4\nsplit=200,600\n") << splitOnly;
    QTest::newRow("flag other than 0 or 1") << QByteArray("maximized=yes\nsplit=200,600\n") << splitOnly;
    QTest::newRow("huge number") << QByteArray("split=200,600\nsource-columns=99999999999\n") << splitOnly;
    // QByteArrayLiteral takes the length from the literal itself, so the text goes on past the
    // NUL; a QByteArray made from a plain char pointer would end there.
    QTest::newRow("unknown keys, blank lines, CR LF and NUL")
        << QByteArrayLiteral("colour=red\r\n\r\nsplit = 200 , 600\r\nx\0y=1\n") << splitOnly;
    QTest::newRow("binary noise") << QByteArrayLiteral("\xff\xfe\x00\x01=\n===\n") << WindowLayout{};
}

void TestWindowLayout::damagedLinesKeepTheirDefaults() {
    QFETCH(QByteArray, text);
    QFETCH(WindowLayout, expected);
    QCOMPARE(ParseWindowLayout(text), expected);
}

void TestWindowLayout::missingOrUnreadableFileGivesDefaults() {
    QTemporaryDir dir;
    QCOMPARE(ReadWindowLayout(dir.filePath(QStringLiteral("none.txt"))), WindowLayout{});
    // A folder in the file's place is not read.
    QCOMPARE(ReadWindowLayout(dir.path()), WindowLayout{});
}

void TestWindowLayout::failedWriteKeepsTheOldFile() {
    WindowLayout old;
    old.split = {1, 2};
    const QByteArray oldText = WindowLayoutText(old);
    // The old file has to be put in place by this callback, because nothing can be written to the
    // folder once the mount is read-only.
    ScratchMount mount = ScratchMount::readOnly([&](const QString& folder) {
        QFile file(folder + QStringLiteral("/quotarium_window.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(oldText);
    });
    if (!mount.ok())
        QSKIP(qPrintable(mount.whyNot()));
    const QString path = mount.filePath(QStringLiteral("quotarium_window.txt"));
    WindowLayout changed;
    changed.split = {3, 4};
    const auto error = WriteWindowLayout(path, changed);
    QVERIFY(error.has_value());
    QVERIFY2(error->contains(QStringLiteral("Read-only file system")), qPrintable(*error));
    QCOMPARE(ReadWindowLayout(path), old);
}

QTEST_GUILESS_MAIN(TestWindowLayout)
#include "test_windowlayout.moc"
