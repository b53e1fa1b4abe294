/*
 * Tests the dialog that previews highlights before they are imported. Rows go in through an
 * exchange object, are ticked and given sources in a table model, and come back to the same object
 * when the import is confirmed. Giving the dialog the exchange loads the rows at once, so most
 * tests never show a window, while those about keys and drawing must. Pasted text can also be
 * split anew by a function in the exchange, which may return no rows and then changes nothing. Two
 * helpers measure how well the tick boxes and split buttons stand out under a dark palette.
 */
#include "ui/dialogs/HighlightImportPreview.h"
#include "ui/widgets/ReadableColours.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTableView>
#include <QTest>

using namespace quotarium;

namespace {

// Makes a row as an importer would, ticked unless told otherwise. The member between the mark and
// the tick is left empty, and the order must follow the struct, since the outer braces fill it by
// position.
HighlightImportRow Row(const QString& citation, const QString& source, bool checked = true,
                       const QString& mark = QString()) {
    return {{.citation = citation, .source = source}, mark, QString(), checked};
}

// A dialog wired to its own exchange, with messages collected instead of shown. The dialog gets
// the address of the exchange, so a Preview must not be copied or moved.
struct Preview {
    HighlightImportPreview dialog;
    HighlightImportExchange exchange;
    QStringList messages;
    // Watches the model through every change and reports a broken model rule as a failure of the
    // running test. It is declared after the dialog because it takes the dialog's model while
    // being built.
    QAbstractItemModelTester tester{dialog.model(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    explicit Preview(const QList<HighlightImportRow>& rows) {
        exchange.caption = u"CSV 가져오기 - /x.csv"_qs;
        exchange.rows = rows;
        dialog.setMessageFunction([this](const QString& text) { messages << text; });
        // Comes last, since the caption and rows are read from the exchange at this point.
        dialog.setExchange(&exchange);
    }
    QPushButton* button(const char* name) {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QLineEdit* sourceAll() { return dialog.findChild<QLineEdit*>(u"edSourceAll"_qs); }
    // Sets the tick through the model, as the view does on a click, so no window is needed. Row
    // numbers start at 0.
    void tick(int row, bool on) {
        dialog.model()->setData(dialog.model()->index(row, HighlightRowsModel::CitationColumn),
                                on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
};

// A dark theme as Adwaita's dark variant gives it.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xEE, 0xEE, 0xEC);
    // Both groups are set because a test window may or may not be the active one. The disabled
    // group keeps its default colours.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
        p.setColor(group, QPalette::AlternateBase, QColor(0x3A, 0x3A, 0x3A));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        // Mid and Dark lie close to the window colour, so an outline drawn in either of them would
        // hardly show. That is the situation the dark theme test needs.
        p.setColor(group, QPalette::Mid, QColor(0x40, 0x40, 0x40));
        p.setColor(group, QPalette::Dark, QColor(0x23, 0x23, 0x23));
        p.setColor(group, QPalette::Highlight, QColor(0x15, 0x53, 0x9E));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return p;
}

// The most contrast any pixel of `area` has with `background`: how well what is drawn there shows.
double MostContrast(const QImage& image, const QRect& area, const QColor& background) {
    // 1.0 is the ratio of a colour with itself and the least there is, so an area with nothing
    // drawn in it, or wholly outside the image, gives 1.0. The highest value counts, not the
    // average, because an outline covers few pixels.
    double most = 1.0;
    // The area is cut to the image, since callers may widen it past the edge and pixelColor()
    // needs a valid position.
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            most = std::max(most, ContrastRatio(image.pixelColor(x, y), background));
    return most;
}

} // namespace

class TestHighlightImportPreview : public QObject {
    Q_OBJECT

private slots:
    void showsTheRowsAndCountsTheTicks() {
        Preview p({Row(u"하나\n둘"_qs, u"책"_qs), Row(u"같은 것"_qs, u"책"_qs, false, u"1행과 같음"_qs),
                   Row(u"<b>셋</b>"_qs, u"책"_qs)});
        QCOMPARE(p.dialog.windowTitle(), u"CSV 가져오기 - /x.csv"_qs);
        // Three rows, of which two are ticked: the button counts ticks, not rows.
        QCOMPARE(p.button("btnImport")->text(), u"2장 가져오기"_qs);
        QAbstractItemModel* model = p.dialog.model();
        QCOMPARE(model->rowCount(), 3);
        // A line break would not fit a single table line, so it is shown as a sign between spaces.
        // The card itself keeps its text.
        QCOMPARE(model->data(model->index(0, 0)).toString(), u"하나 ⏎ 둘"_qs);
        QCOMPARE(model->data(model->index(1, 2)).toString(), u"1행과 같음"_qs);
        QCOMPARE(model->data(model->index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        // Only the source may be edited.
        QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
        p.tick(1, true);
        QCOMPARE(p.button("btnImport")->text(), u"3장 가져오기"_qs);
        // The row is unticked twice in a row. The count has to go from 3 to 2 and stay there, so
        // it must follow real changes and not calls.
        p.tick(0, false);
        p.tick(0, false);
        QCOMPARE(p.button("btnImport")->text(), u"2장 가져오기"_qs);
        QVERIFY(model->setData(model->index(2, 1), u"고친 책"_qs, Qt::EditRole));
        p.button("btnImport")->click();
        QVERIFY(p.exchange.confirmed);
        // The ticks and the edited source reach the exchange on confirming, unticked rows
        // included, so whoever reads it has to look at checked.
        QCOMPARE(p.exchange.rows.at(0).checked, false);
        QCOMPARE(p.exchange.rows.at(1).checked, true);
        QCOMPARE(p.exchange.rows.at(2).card.source, u"고친 책"_qs);
        QVERIFY(p.messages.isEmpty());
    }

    void oneSourceForAll() {
        Preview p({Row(u"a"_qs, u"책"_qs), Row(u"b"_qs, QString())});
        // The spaces around the typed text are removed, and applying replaces the source a row
        // already had as well as filling the empty one.
        p.sourceAll()->setText(u"  모두의 출처 "_qs);
        p.button("btnApplySource")->click();
        QCOMPARE(p.dialog.model()->data(p.dialog.model()->index(0, 1)).toString(), u"모두의 출처"_qs);
        QCOMPARE(p.dialog.model()->data(p.dialog.model()->index(1, 1)).toString(), u"모두의 출처"_qs);
    }

    // A source typed but not applied is the source of the rows that have none.
    void typedSourceFillsTheEmptyOnes() {
        Preview p({Row(u"a"_qs, u"책"_qs), Row(u"b"_qs, QString())});
        // The button that applies the source is not pressed, so only the import can have filled
        // the second row. The first keeps its own source.
        p.sourceAll()->setText(u"입력한 출처"_qs);
        p.button("btnImport")->click();
        QVERIFY(p.exchange.confirmed);
        QCOMPARE(p.exchange.rows.at(0).card.source, u"책"_qs);
        QCOMPARE(p.exchange.rows.at(1).card.source, u"입력한 출처"_qs);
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
        // The second row has a source but is never ticked, so it must not save either case. The
        // first has none and is ticked only in the second case, which brings up the other message.
        Preview p({Row(u"a"_qs, QString(), tickAny), Row(u"b"_qs, u"책"_qs, false)});
        p.button("btnImport")->click();
        QCOMPARE(p.messages, QStringList{message});
        // A refusal leaves the exchange unconfirmed and the dialog unaccepted, so the user can
        // correct the rows and try again.
        QVERIFY(!p.exchange.confirmed);
        QVERIFY(p.dialog.result() != QDialog::Accepted);
    }

    void cancelLeavesTheExchangeUnconfirmed() {
        Preview p({Row(u"a"_qs, u"책"_qs)});
        p.tick(0, false);
        p.button("btnCancel")->click();
        QVERIFY(!p.exchange.confirmed);
        // The row was unticked in the dialog but is still ticked here, because the model works on
        // its own copy until the import.
        QVERIFY(p.exchange.rows.at(0).checked);
    }

    void splitChoiceOnlyForPastedText() {
        Preview file({Row(u"a"_qs, u"책"_qs)});
        // isHidden() is asked and not isVisible(), since no child of an unshown dialog is visible.
        // isHidden() is true only for a widget that was hidden itself.
        QVERIFY(file.dialog.findChild<QRadioButton*>(u"rbEveryLine"_qs)->isHidden());

        HighlightImportPreview dialog;
        HighlightImportExchange exchange;
        exchange.offersSplit = true;
        // The same two lines of text come back as one row or as two. In the split by lines the
        // first row has no source, which lets the typed one be seen filling it.
        exchange.resplit = [](bool everyLine) -> std::optional<QList<HighlightImportRow>> {
            return everyLine ? QList<HighlightImportRow>{Row(u"1"_qs, QString()), Row(u"2"_qs, u"S"_qs)}
                             : QList<HighlightImportRow>{Row(u"1\n2"_qs, u"S"_qs)};
        };
        exchange.rows = exchange.resplit(false).value();
        dialog.setExchange(&exchange);
        auto* everyLine = dialog.findChild<QRadioButton*>(u"rbEveryLine"_qs);
        QVERIFY(!everyLine->isHidden());
        QCOMPARE(dialog.model()->rowCount(), 1);
        // Typed before the split changes, so the new rows are the ones that take it: the first
        // gets T and the second keeps S.
        dialog.findChild<QLineEdit*>(u"edSourceAll"_qs)->setText(u"T"_qs);
        everyLine->setChecked(true);
        QCOMPARE(dialog.model()->rowCount(), 2);
        QCOMPARE(dialog.model()->data(dialog.model()->index(0, 1)).toString(), u"T"_qs);
        QCOMPARE(dialog.model()->data(dialog.model()->index(1, 1)).toString(), u"S"_qs);
        QCOMPARE(dialog.findChild<QPushButton*>(u"btnImport"_qs)->text(), u"2장 가져오기"_qs);
        // The choice is noted in the exchange as soon as the split succeeds, without waiting for
        // the import.
        QVERIFY(exchange.everyLine);
    }

    // Enter in the source box, or "모두에 적용", with the box empty takes no row's source away, and
    // Enter never imports or closes the dialog; with a source typed, both give it to every row.
    void emptySourceBoxAppliesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QStringList>("sources");
        const QStringList unchanged{u"책"_qs, u"다른 책"_qs};
        QTest::newRow("Enter, empty") << QString() << true << unchanged;
        QTest::newRow("Enter, spaces") << u"   "_qs << true << unchanged;
        QTest::newRow("button, empty") << QString() << false << unchanged;
        QTest::newRow("button, spaces") << u"  "_qs << false << unchanged;
        QTest::newRow("Enter, a source") << u" 새 책 "_qs << true << QStringList{u"새 책"_qs, u"새 책"_qs};
        QTest::newRow("button, a source") << u"새 책"_qs << false << QStringList{u"새 책"_qs, u"새 책"_qs};
    }
    void emptySourceBoxAppliesNothing() {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QStringList, sources);
        Preview p({Row(u"a"_qs, u"책"_qs), Row(u"b"_qs, u"다른 책"_qs)});
        p.dialog.show();
        // The keys need a window that is really on screen with the focus in the box, so that
        // Return takes its usual way through the dialog.
        QVERIFY(QTest::qWaitForWindowExposed(&p.dialog));
        p.sourceAll()->setFocus();
        p.sourceAll()->setText(typed);
        if (enter)
            QTest::keyClick(p.sourceAll(), Qt::Key_Return);
        else
            p.button("btnApplySource")->click();
        QAbstractItemModel* model = p.dialog.model();
        QCOMPARE((QStringList{model->data(model->index(0, 1)).toString(),
                              model->data(model->index(1, 1)).toString()}),
                 sources);
        // In a plain dialog Return can press the default button. Here the dialog must still be
        // open and nothing confirmed, whichever way the source was applied.
        QVERIFY(p.dialog.isVisible());
        QVERIFY(!p.exchange.confirmed);
        QVERIFY(p.messages.isEmpty());
        // The rows still import with their sources.
        p.button("btnImport")->click();
        QVERIFY(p.exchange.confirmed);
        QCOMPARE(p.exchange.rows.at(1).card.source, sources.at(1));
    }

    // Under a dark theme an unticked row's box and an unchosen split button show: their outline
    // stands out from what is around them.
    void uncheckedBoxesShowUnderADarkTheme() {
        // Set before the dialog is built, so that anything its widgets work out from the palette
        // while being built already uses the dark colours.
        QApplication::setPalette(DarkPalette());
        HighlightImportPreview dialog;
        HighlightImportExchange exchange;
        exchange.offersSplit = true;
        exchange.resplit = [](bool) -> std::optional<QList<HighlightImportRow>> { return std::nullopt; };
        // The citations are empty so that no letters are drawn in the cell, where they could pass
        // for the background.
        exchange.rows = {Row(QString(), u"책"_qs, false), Row(QString(), u"책"_qs, true)};
        dialog.setExchange(&exchange);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* grid = dialog.findChild<QTableView*>(u"gridRows"_qs);
        // A selected or current row would be painted in the highlight colour, and the contrast
        // would be measured against that.
        grid->clearSelection();
        grid->setCurrentIndex(QModelIndex());
        const QImage cells = grid->viewport()->grab().toImage();
        for (const int row : {0, 1}) {
            // Rebuilds the option a view passes to its style, to ask that style where the tick box
            // lies. The cell's rectangle is in viewport coordinates, as the grabbed image is.
            QStyleOptionViewItem cell;
            cell.initFrom(grid->viewport());
            cell.widget = grid;
            cell.rect = grid->visualRect(dialog.model()->index(row, HighlightRowsModel::CitationColumn));
            cell.features = QStyleOptionViewItem::HasCheckIndicator;
            cell.checkState = row == 0 ? Qt::Unchecked : Qt::Checked;
            // Widened by one pixel on every side, so an outline drawn on the very edge is measured
            // too.
            const QRect box = grid->style()
                                  ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, grid)
                                  .adjusted(-1, -1, 1, 1);
            // Guards the measurement: a box outside the cell would mean that something else is
            // being looked at.
            QVERIFY(cell.rect.contains(box.center()));
            // Taken near the right end at half height, away from the box at the other end of the
            // cell.
            const QColor background = cells.pixelColor(cell.rect.right() - 4, cell.rect.center().y());
            const double contrast = MostContrast(cells, box, background);
            QVERIFY2(contrast >= 3.0,
                     qPrintable(u"row %1: %2 on %3"_qs.arg(row).arg(contrast).arg(background.name())));
        }
        for (const char* name : {"rbBlankLines", "rbEveryLine"}) {
            auto* button = dialog.findChild<QRadioButton*>(QString::fromLatin1(name));
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect circle =
                button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
            const QImage image = button->grab().toImage();
            // The corner pixel lies outside the circle and shows what the button stands on. The
            // rectangle and the image both use the button's own coordinates.
            const QColor background = image.pixelColor(0, 0);
            const double contrast = MostContrast(image, circle, background);
            QVERIFY2(contrast >= 3.0, qPrintable(QString::fromLatin1(name) +
                                                 u": %1 on %2"_qs.arg(contrast).arg(background.name())));
        }
        // The palette belongs to the whole application, so it is put back for the tests that
        // follow.
        QApplication::setPalette(QPalette());
    }

    // The marking of a new split stopped or failed: the rows and the choice stay as they were.
    void splitKeptWhenItsMarkingStops() {
        HighlightImportPreview dialog;
        HighlightImportExchange exchange;
        exchange.offersSplit = true;
        // Splitting by lines gives nothing, as when marking is stopped, while the first split
        // still works and supplies the rows to begin with.
        exchange.resplit = [](bool everyLine) -> std::optional<QList<HighlightImportRow>> {
            if (everyLine)
                return std::nullopt;
            return QList<HighlightImportRow>{Row(u"1\n2"_qs, u"S"_qs)};
        };
        exchange.rows = exchange.resplit(false).value();
        dialog.setExchange(&exchange);
        auto* everyLine = dialog.findChild<QRadioButton*>(u"rbEveryLine"_qs);
        // A press checks the button at once, so after the failed split the dialog has to set the
        // choice back to the other button by itself. The checks below want buttons, exchange and
        // rows to agree.
        everyLine->click();
        QVERIFY(!everyLine->isChecked());
        QVERIFY(dialog.findChild<QRadioButton*>(u"rbBlankLines"_qs)->isChecked());
        QVERIFY(!exchange.everyLine);
        QCOMPARE(dialog.model()->rowCount(), 1);
    }
};

QTEST_MAIN(TestHighlightImportPreview)
#include "test_highlightimportpreview.moc"
