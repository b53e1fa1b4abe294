/*
 * Checks a table model that reads card rows from a store and keeps the texts it has read in a
 * bounded cache. A fixture opens a store with given cards and builds the model over the display
 * set's contents; the tests then read cells through the model and compare them with the texts put
 * in. Three tests watch the cache with texts of different sizes. The last one runs the text import
 * command against a fake screen and counts the row signals that reach the card model and a second
 * model over the sources. A test must confirm that the fixture opened before it reads cells.
 */
#include "commands/TextImportCommand.h"
#include "commands/TextImportExchange.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"
#include "ui/main/TableViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace quotarium;

namespace {
using Cards = QList<std::pair<QString, QString>>;

// A card list model over a store holding these cards.
struct Fixture : StoreFixture {
    // Stays null when the store could not be opened, which is what ok() reports; citation()
    // dereferences it without a check.
    std::unique_ptr<TableViewModel> model;

    explicit Fixture(const Cards& cards, const QStringList& sources = {}) {
        if (!open(cards, sources))
            return;
        // The column order matters here: citation() reads column 1, and the tests read the source
        // from column 2.
        model = std::make_unique<TableViewModel>(
            store->displaySet().contents(),
            QList<TableViewModel::Column>{{TableViewModel::Field::Idx, u"번호"_qs},
                                          {TableViewModel::Field::Citation, u"인용구"_qs},
                                          {TableViewModel::Field::Source, u"출처"_qs}});
    }
    bool ok() const { return model != nullptr; }
    QString citation(int row, int role = Qt::DisplayRole) const {
        return model->data(model->index(row, 1), role).toString();
    }
};

// The leading number and the shifted fill character make texts differ from row to row, so a row
// served in place of another is noticed. For n = 3 and chars = 10 the result is "3 " followed by
// ten equal characters, 12 in all.
QString longText(int n, int chars) {
    return QString::number(n) + u' ' + QString(chars, QChar(u'가' + n));
}

constexpr qsizetype MiB = 1024 * 1024;
} // namespace

class TestTableViewModel : public QObject {
    Q_OBJECT
private slots:
    void cacheIsBoundedByTheSizeOfItsTexts();
    void rowLargerThanTheCacheIsShownWhole();
    void ordinaryRowsStayCached();
    void importedRowsArriveAsOneRange_data();
    void importedRowsArriveAsOneRange();
};

void TestTableViewModel::cacheIsBoundedByTheSizeOfItsTexts() {
    // Quotations of 256 K characters, as another tool may write them: 20 MB of texts in 40 rows.
    Cards cards;
    // One text takes 256 * 1024 characters of 2 bytes, or 512 KiB, so the 40 rows hold five times
    // the 4 MiB allowed below.
    for (int i = 0; i < 40; ++i)
        cards.append({longText(i, 256 * 1024), u"출처"_qs});
    Fixture f(cards);
    QVERIFY(f.ok());
    QAbstractItemModelTester tester(f.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(f.model->rowCount(), 40);
    // The second round returns to row 0 after far more text than the limit has gone by, so rows
    // that were dropped must come back with the right text.
    for (int round = 0; round < 2; ++round) {
        for (int row = 0; row < 40; ++row) {
            QCOMPARE(f.citation(row), cards[row].first);
            // Measured after each read rather than once at the end, so that a passing excess also
            // fails.
            QVERIFY2(f.model->cachedTextBytes() <= 4 * MiB,
                     qPrintable(QString::number(f.model->cachedTextBytes())));
        }
    }
}

void TestTableViewModel::rowLargerThanTheCacheIsShownWhole() {
    // 3 Mi characters take 6 MiB, more than the 4 MiB limit on their own.
    const QString huge = longText(1, 3 * 1024 * 1024);
    Fixture f({{u"짧은 인용구"_qs, u"출처"_qs}, {huge, u"큰 출처"_qs}, {u"또 짧은 인용구"_qs, u"출처"_qs}});
    QVERIFY(f.ok());
    // Small rows are read between the two visits to the huge one, so it may neither be cut short
    // nor spoil the rows around it.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(f.citation(1), huge);
        QCOMPARE(f.citation(1, Qt::ToolTipRole), huge);
        QCOMPARE(f.model->data(f.model->index(1, 2)).toString(), u"큰 출처"_qs);
        QCOMPARE(f.citation(0), u"짧은 인용구"_qs);
        QCOMPARE(f.citation(2), u"또 짧은 인용구"_qs);
    }
}

void TestTableViewModel::ordinaryRowsStayCached() {
    // A few screens of ordinary rows fit: they are not read again while they are scrolled over.
    Cards cards;
    qsizetype bytes = 0;
    for (int i = 0; i < 1000; ++i) {
        cards.append({longText(i, 200), u"출처 "_qs + QString::number(i)});
        // Counts UTF-16 storage without any overhead. Row 0 has 202 characters of citation and 4
        // of source, which makes 412 bytes; all 1000 rows come to about 410 KiB.
        bytes += (cards.last().first.size() + cards.last().second.size()) * qsizetype(sizeof(QChar));
    }
    Fixture f(cards);
    QVERIFY(f.ok());
    for (int row = 0; row < 1000; ++row)
        QCOMPARE(f.citation(row), cards[row].first);
    // Equality fails both when a row was dropped and when a text was counted twice.
    QCOMPARE(f.model->cachedTextBytes(), bytes);
}

void TestTableViewModel::importedRowsArriveAsOneRange_data() {
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("source");
    // The number of listed cards and the kind of source go together: the test takes "no listed
    // cards" to mean "new source", so a further data row has to keep that pairing.
    QTest::newRow("into an empty list, a new source") << 0 << u"새 출처"_qs;
    QTest::newRow("after listed cards, a listed source") << 3 << u"출처"_qs;
}

void TestTableViewModel::importedRowsArriveAsOneRange() {
    // Each row signal is work for the list and for the accessibility bridge: a batch of new cards
    // reaches the lists as one range, not as a signal per card.
    QFETCH(int, listed);
    QFETCH(QString, source);
    Cards cards;
    for (int i = 0; i < listed; ++i)
        cards.append({longText(i, 10), u"출처"_qs});
    // The source is listed even when there are no cards, so the first data row still starts with a
    // source list that lacks only the new name.
    Fixture f(cards, {u"출처"_qs});
    QVERIFY(f.ok());
    TableViewModel sources(f.store->displaySet().sources(), {{TableViewModel::Field::Idx, u"번호"_qs},
                                                             {TableViewModel::Field::Source, u"출처"_qs}});
    QAbstractItemModelTester cardTester(f.model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester sourceTester(&sources, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int listedSources = sources.rowCount();
    // The spies are attached after the models are filled and before the import, so they count
    // nothing but the import's own signals.
    QSignalSpy cardRows(f.model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy cardResets(f.model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy sourceRows(&sources, &QAbstractItemModel::rowsInserted);

    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << u"가져온 인용구 "_qs + QString::number(i);
    FakeScreen screen;
    // Plays the user's part in the import dialog. The lambda holds lines and source by reference,
    // so both must live until the command returns.
    screen.onTextImport = [&](TextImportExchange& exchange) {
        exchange.lines = lines;
        exchange.source = source;
        exchange.confirmed = true;
    };
    TextImportCommand(*f.store, screen).mmOpenCitationTextFileClick();

    QCOMPARE(f.model->rowCount(), listed + 1000);
    // A reset would give the right row count as well, so it is ruled out separately.
    QCOMPARE(cardResets.size(), 0);
    QCOMPARE(cardRows.size(), 1);
    // rowsInserted carries the parent, the first row and the last row, the last one included. With
    // 3 listed cards the range is 3 to 1002.
    QCOMPARE(cardRows.at(0).at(1).toInt(), listed);
    QCOMPARE(cardRows.at(0).at(2).toInt(), listed + 999);
    QCOMPARE(f.citation(listed + 999), lines.last());
    const bool newSource = listed == 0;
    // A source that is already listed must add no row and send no signal.
    QCOMPARE(sources.rowCount(), listedSources + (newSource ? 1 : 0));
    QCOMPARE(sourceRows.size(), newSource ? 1 : 0);
}

QTEST_MAIN(TestTableViewModel)
#include "test_tableviewmodel.moc"
