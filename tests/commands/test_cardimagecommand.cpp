/*
 * Runs the command that hands the selected card to the image dialog and checks what the recording
 * screen receives. Each case opens a store through the fixture, picks a row in the displayed list,
 * calls the command once and then reads the screen's log and its recorded exchanges. The row must
 * be picked before the call, because the command works on the store's current selection.
 */
#include "app/SettingsRecord.h"
#include "commands/CardImageCommand.h"
#include "store/CardStore.h"
#include "support/FakeScreen.h"
#include "support/StoreFixture.h"

#include <QTest>

using namespace quotarium;

namespace {
struct Fixture : StoreFixture {
    FakeScreen screen;
    SettingsRecord settings;

    bool open(bool withCards = true) {
        if (!withCards)
            return StoreFixture::open();
        if (!StoreFixture::open({{u"사랑은 오래 참고"_qs, u"고린도전서"_qs},
                                 {u"(괄호)"_qs, u"출처 없음?"_qs},
                                 {u""_qs, u"빈 인용"_qs}},
                                {u"고린도전서"_qs}))
            return false;
        // Each setting gets a value of its own, so two fields swapped on the way to the dialog
        // would fail the comparison. The three low bytes of each colour differ too, which would
        // reveal a changed byte order.
        settings.setImageWidth(425);
        settings.setImageFontName(u"나눔명조"_qs);
        settings.setImageFontSize(15);
        settings.setImageFontColor(0x00302010);
        settings.setImageBackColor(0x00E0F8FF);
        settings.setImageFrame(3);
        settings.setImageIndent(true);
        settings.setImageFontQuality(-1);
        return true;
    }
    void select(int row) { store->displaySet().contents().setCurrentRow(row); }
};
} // namespace

class TestCardImageCommand : public QObject {
    Q_OBJECT

private slots:
    // The selected card's text and every image setting go to the dialog; the selection stays.
    void handsTheSelectedCardAndTheSettingsToTheDialog_data() {
        QTest::addColumn<int>("row");
        // The quotation, one space and the source in parentheses, joined into a single string.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("citation");
        QTest::addColumn<QString>("source");
        QTest::newRow("first") << 0 << u"사랑은 오래 참고 (고린도전서)"_qs << u"사랑은 오래 참고"_qs
                               << u"고린도전서"_qs;
        // Parentheses inside the quotation must stay part of it and not be taken for the start of
        // the source.
        QTest::newRow("second") << 1 << u"(괄호) (출처 없음?)"_qs << u"(괄호)"_qs << u"출처 없음?"_qs;
        QTest::newRow("empty quotation") << 2 << u" (빈 인용)"_qs << QString() << u"빈 인용"_qs;
    }
    void handsTheSelectedCardAndTheSettingsToTheDialog() {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, citation);
        QFETCH(QString, source);
        Fixture f;
        QVERIFY(f.open());
        f.select(row);
        const QString selected = f.store->SelectedCardIdx();
        // Starts switched on, so the log can prove that the command turns it off before the dialog
        // appears.
        f.screen.alwaysOnTop = true;

        CardImageCommand(*f.store, f.screen, f.settings).mmSaveThisCitationToImageClick();

        QCOMPARE(f.screen.log, (QStringList{u"ontop:off"_qs, u"cardImage"_qs}));
        QCOMPARE(f.screen.cardImageExchanges.size(), 1);
        const CardImageExchange& e = f.screen.cardImageExchanges.first();
        QCOMPARE(e.text, text);
        // The share sizes set the quotation and its source apart.
        QCOMPARE(e.citation, citation);
        QCOMPARE(e.source, source);
        QCOMPARE(e.width, 425);
        QCOMPARE(e.fontName, u"나눔명조"_qs);
        QCOMPARE(e.fontSize, 15);
        QCOMPARE(e.fontColor, 0x00302010u);
        QCOMPARE(e.backColor, 0x00E0F8FFu);
        QCOMPARE(e.frame, 3);
        QCOMPARE(e.indent, true);
        QCOMPARE(e.fontQuality, -1);
        QCOMPARE(f.store->SelectedCardIdx(), selected);
    }

    void noSelectedCardDoesNothing_data() {
        QTest::addColumn<bool>("withCards");
        QTest::newRow("no current row") << true;
        QTest::newRow("empty list") << false;
    }
    void noSelectedCardDoesNothing() {
        QFETCH(bool, withCards);
        Fixture f;
        QVERIFY(f.open(withCards));
        f.select(-1);
        // Confirms the precondition: both rows of data really leave the store without a selected
        // card.
        QCOMPARE(f.store->SelectedCardIdx(), QString());
        CardImageCommand(*f.store, f.screen, f.settings).mmSaveThisCitationToImageClick();
        QVERIFY(f.screen.log.isEmpty());
    }
};

QTEST_MAIN(TestCardImageCommand)
#include "test_cardimagecommand.moc"
