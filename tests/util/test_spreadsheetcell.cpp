/*
 * Checks two functions against each other: a text that could start a formula gets one apostrophe
 * in front, and reading the cell back takes just that one away. Every row runs in both directions,
 * so it also shows that the round trip gives back the text unchanged.
 */
#include "app/util/SpreadsheetCell.h"

#include <QTest>

using namespace quotarium;

class TestSpreadsheetCell : public QObject {
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
};

void TestSpreadsheetCell::cells_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");

    QTest::newRow("plain") << QStringLiteral("사랑은 오래 참고") << QStringLiteral("사랑은 오래 참고");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("=") << QStringLiteral("=HYPERLINK(\"x\")") << QStringLiteral("'=HYPERLINK(\"x\")");
    QTest::newRow("+") << QStringLiteral("+1") << QStringLiteral("'+1");
    QTest::newRow("-") << QStringLiteral("- 책 제목") << QStringLiteral("'- 책 제목");
    QTest::newRow("@") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
    QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
    QTest::newRow("carriage return") << QStringLiteral("\r=1") << QStringLiteral("'\r=1");
    // Leading quotes are passed over when looking for a formula start. Without the added quote,
    // '=1 would be read back as =1 and lose its own.
    QTest::newRow("quote before a formula") << QStringLiteral("'=1") << QStringLiteral("''=1");
    QTest::newRow("quotes before a formula") << QStringLiteral("'''@x") << QStringLiteral("''''@x");
    // No formula start follows the quote, so reading back must keep it.
    QTest::newRow("quote before text") << QStringLiteral("'tis") << QStringLiteral("'tis");
    QTest::newRow("only quotes") << QStringLiteral("''") << QStringLiteral("''");
    QTest::newRow("formula start later") << QStringLiteral("a=1") << QStringLiteral("a=1");
}

void TestSpreadsheetCell::cells() {
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QCOMPARE(InertSpreadsheetCell(text), cell);
    QCOMPARE(SpreadsheetCellText(cell), text);
}

QTEST_APPLESS_MAIN(TestSpreadsheetCell)
#include "test_spreadsheetcell.moc"
