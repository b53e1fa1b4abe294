#include "ui/dialogs/HighlightImportPreview.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace quotarium;

namespace {

HighlightImportRow Row(const QString& citation, const QString& source, bool checked = true,
                       const QString& mark = QString()) {
    return {citation, source, mark, QString(), checked};
}

struct Preview {
    HighlightImportPreview dialog;
    HighlightImportExchange exchange;
    QStringList messages;
    QAbstractItemModelTester tester{dialog.model(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    explicit Preview(const QList<HighlightImportRow>& rows) {
        exchange.caption = u"CSV 가져오기 - /x.csv"_qs;
        exchange.rows = rows;
        dialog.setMessageFunction([this](const QString& text) { messages << text; });
        dialog.setExchange(&exchange);
    }
    QPushButton* button(const char* name) {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QLineEdit* sourceAll() { return dialog.findChild<QLineEdit*>(u"edSourceAll"_qs); }
    void tick(int row, bool on) {
        dialog.model()->setData(dialog.model()->index(row, HighlightRowsModel::CitationColumn),
                                on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
};

} // namespace

class TestHighlightImportPreview : public QObject {
    Q_OBJECT

private slots:
    void showsTheRowsAndCountsTheTicks() {
        Preview p({Row(u"하나\n둘"_qs, u"책"_qs), Row(u"같은 것"_qs, u"책"_qs, false, u"1행과 같음"_qs),
                   Row(u"<b>셋</b>"_qs, u"책"_qs)});
        QCOMPARE(p.dialog.windowTitle(), u"CSV 가져오기 - /x.csv"_qs);
        QCOMPARE(p.button("btnImport")->text(), u"2장 가져오기"_qs);
        QAbstractItemModel* model = p.dialog.model();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->data(model->index(0, 0)).toString(), u"하나 ⏎ 둘"_qs);
        QCOMPARE(model->data(model->index(1, 2)).toString(), u"1행과 같음"_qs);
        QCOMPARE(model->data(model->index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        // Only the source may be edited.
        QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
        p.tick(1, true);
        QCOMPARE(p.button("btnImport")->text(), u"3장 가져오기"_qs);
        p.tick(0, false);
        p.tick(0, false);
        QCOMPARE(p.button("btnImport")->text(), u"2장 가져오기"_qs);
        QVERIFY(model->setData(model->index(2, 1), u"고친 책"_qs, Qt::EditRole));
        p.button("btnImport")->click();
        QVERIFY(p.exchange.confirmed);
        QCOMPARE(p.exchange.rows.at(0).checked, false);
        QCOMPARE(p.exchange.rows.at(1).checked, true);
        QCOMPARE(p.exchange.rows.at(2).source, u"고친 책"_qs);
        QVERIFY(p.messages.isEmpty());
    }

    void oneSourceForAll() {
        Preview p({Row(u"a"_qs, u"책"_qs), Row(u"b"_qs, QString())});
        p.sourceAll()->setText(u"  모두의 출처 "_qs);
        p.button("btnApplySource")->click();
        QCOMPARE(p.dialog.model()->data(p.dialog.model()->index(0, 1)).toString(), u"모두의 출처"_qs);
        QCOMPARE(p.dialog.model()->data(p.dialog.model()->index(1, 1)).toString(), u"모두의 출처"_qs);
    }

    // A source typed but not applied is the source of the rows that have none.
    void typedSourceFillsTheEmptyOnes() {
        Preview p({Row(u"a"_qs, u"책"_qs), Row(u"b"_qs, QString())});
        p.sourceAll()->setText(u"입력한 출처"_qs);
        p.button("btnImport")->click();
        QVERIFY(p.exchange.confirmed);
        QCOMPARE(p.exchange.rows.at(0).source, u"책"_qs);
        QCOMPARE(p.exchange.rows.at(1).source, u"입력한 출처"_qs);
    }

    void refusals_data() {
        QTest::addColumn<bool>("tickAny");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing ticked") << false << u"내용이 없습니다!"_qs;
        QTest::newRow("a ticked row without a source") << true << u"출처가 없습니다!"_qs;
    }
    void refusals() {
        QFETCH(bool, tickAny);
        QFETCH(QString, message);
        Preview p({Row(u"a"_qs, QString(), tickAny), Row(u"b"_qs, u"책"_qs, false)});
        p.button("btnImport")->click();
        QCOMPARE(p.messages, QStringList{message});
        QVERIFY(!p.exchange.confirmed);
        QVERIFY(p.dialog.result() != QDialog::Accepted);
    }

    void cancelLeavesTheExchangeUnconfirmed() {
        Preview p({Row(u"a"_qs, u"책"_qs)});
        p.tick(0, false);
        p.button("btnCancel")->click();
        QVERIFY(!p.exchange.confirmed);
        QVERIFY(p.exchange.rows.at(0).checked);
    }

    void splitChoiceOnlyForPastedText() {
        Preview file({Row(u"a"_qs, u"책"_qs)});
        QVERIFY(file.dialog.findChild<QRadioButton*>(u"rbEveryLine"_qs)->isHidden());

        HighlightImportPreview dialog;
        HighlightImportExchange exchange;
        exchange.offersSplit = true;
        exchange.resplit = [](bool everyLine) {
            return everyLine ? QList<HighlightImportRow>{Row(u"1"_qs, QString()), Row(u"2"_qs, u"S"_qs)}
                             : QList<HighlightImportRow>{Row(u"1\n2"_qs, u"S"_qs)};
        };
        exchange.rows = exchange.resplit(false);
        dialog.setExchange(&exchange);
        auto* everyLine = dialog.findChild<QRadioButton*>(u"rbEveryLine"_qs);
        QVERIFY(!everyLine->isHidden());
        QCOMPARE(dialog.model()->rowCount(), 1);
        dialog.findChild<QLineEdit*>(u"edSourceAll"_qs)->setText(u"T"_qs);
        everyLine->setChecked(true);
        QCOMPARE(dialog.model()->rowCount(), 2);
        QCOMPARE(dialog.model()->data(dialog.model()->index(0, 1)).toString(), u"T"_qs);
        QCOMPARE(dialog.model()->data(dialog.model()->index(1, 1)).toString(), u"S"_qs);
        QCOMPARE(dialog.findChild<QPushButton*>(u"btnImport"_qs)->text(), u"2장 가져오기"_qs);
        QVERIFY(exchange.everyLine);
    }
};

QTEST_MAIN(TestHighlightImportPreview)
#include "test_highlightimportpreview.moc"
