/*
 * Drives the citation editor dialog and checks the hint it shows about cards like the text being
 * typed. A hint source is hooked into an exchange, the dialog takes that exchange by pointer, and
 * typing keeps a pause timer running until the label is filled in. The tests therefore wait for
 * the timer to go idle before they read the label. One store, filled before the first test, serves
 * the tests that look cards up, and the card numbers they expect depend on the order in which it
 * was filled.
 */
#include "commands/SimilarCardHint.h"
#include "store/CardStore.h"
#include "store/TableView.h"
#include "store/TdmQuotarium.h"
#include "support/StoreFixture.h"
#include "ui/editor/CardEditorDialog.h"
#include "ui/editor/CitationEdit.h"
#include "ui/widgets/ReadableColours.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace quotarium;
using namespace Qt::StringLiterals;

namespace {

// Position decides the card number: StoredCards[2] is card 3. Reordering or inserting entries
// breaks the numbers in the expected hints and the row selected in editedCardNotHinted, so new
// cards belong at the end.
const QList<std::pair<QString, QString>> StoredCards{
    {u"사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며"_s, u"고린도전서"_s},                // 1
    {u"우리는 오늘도 책을 읽으며 지난날의 기억을 천천히 떠올린다"_s, u"일기"_s},               // 2
    {u"시간이 흐르면 기억은 남는다"_s, u"수필"_s},                                             // 3
    {u"Love is patient, love is kind."_s, u"Corinthians"_s},                                   // 4
    {u"<b>굵게</b> 쓰인 문장도 글자 그대로 보여 준다"_s, u"HTML"_s},                           // 5
    {u"바다는 잠들지 않는다 파도가 밤새 모래를 쓸어 가고 또 쓸어 온다 새벽이 오면"_s, u"S"_s}, // 6
};

EditorExchange Exchange(int mode, const QString& citation = QString()) {
    EditorExchange exchange;
    exchange.mode = mode;
    exchange.card.source = u"출처"_s;
    exchange.card.citation = citation;
    exchange.editFontName = u"DejaVu Sans"_s;
    exchange.editFontSize = 12;
    return exchange;
}

} // namespace

class TestSimilarCardHint : public QObject {
    Q_OBJECT

    StoreFixture fixture;

    QLabel* hintLabel(TfrmAddModifyCitation& dialog) { return dialog.controls().lbSimilarCard; }

    // Types the text into the quotation a few characters at a time, as keys would.
    static void type(TfrmAddModifyCitation& dialog, const QString& text) {
        // Fourteen characters go in as five inserts, the last one shorter because mid stops at the
        // end of the text. No event loop runs between the inserts, so the pause timer cannot fire
        // on a partial text.
        for (qsizetype at = 0; at < text.size(); at += 3)
            dialog.controls().memoCitation->insertPlainText(text.mid(at, 3));
    }

    // Returns the result instead of checking it here, because a failing QVERIFY inside a helper
    // would leave only the helper and let the test run on.
    static bool open(TfrmAddModifyCitation& dialog) {
        dialog.show();
        dialog.activateWindow();
        return QTest::qWaitForWindowActive(&dialog);
    }

private slots:
    void initTestCase() {
        QList<std::pair<QString, QString>> cards = StoredCards;
        // These fillers take numbers 7 to 206, so a hint has to pick its card out of a larger
        // store. If opening fails, Qt Test runs none of the test functions.
        for (int i = 0; i < 200; ++i)
            cards.append({u"관계없는 카드 %1번: 오늘의 날씨는 맑음"_s.arg(i), u"S"_s});
        QVERIFY(fixture.open(cards));
    }

    // The hint under the quotation, once the typing pauses: the first card the text repeats, its
    // number, the start of its quotation and how alike; nothing when no card is.
    void hintWhileTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hint");
        QTest::newRow("exact")
            << u"사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며"_s
            << u"비슷한 카드가 있습니다: 1번 \"사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며\" (같음)"_s;
        QTest::newRow("other spacing and punctuation")
            << u"사랑은, 오래 참고  사랑은 온유하며.\n시기하지아니하며!"_s
            << u"비슷한 카드가 있습니다: 1번 \"사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며\" (같음)"_s;
        QTest::newRow("other letter case")
            << u"LOVE IS PATIENT - love is kind"_s
            << u"비슷한 카드가 있습니다: 4번 \"Love is patient, love is kind.\" (같음)"_s;
        QTest::newRow("contained")
            << u"온유하며 시기하지 아니하며"_s
            << u"비슷한 카드가 있습니다: 1번 \"사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며\" (겹침)"_s;
        QTest::newRow("holds a card")
            << u"그래도 시간이 흐르면 기억은 남는다고 믿는다"_s
            << u"비슷한 카드가 있습니다: 3번 \"시간이 흐르면 기억은 남는다\" (겹침)"_s;
        // One syllable differs, 책은 for 책을. The hint quotes the stored card, not the typed text,
        // and cuts it after 30 characters: card 2 has 32 and loses its last two, while card 4 has
        // exactly 30 and is quoted whole.
        QTest::newRow("similar")
            << u"우리는 오늘도 책은 읽으며 지난날의 기억을 천천히 떠올린다"_s
            << u"비슷한 카드가 있습니다: 2번 \"우리는 오늘도 책을 읽으며 지난날의 기억을 천천히 떠올…\" (비슷함)"_s;
        QTest::newRow("long quotation cut")
            << u"바다는 잠들지 않는다. 파도가 밤새 모래를 쓸어 가고, 또 쓸어 온다. 새벽이 오면"_s
            << u"비슷한 카드가 있습니다: 6번 \"바다는 잠들지 않는다 파도가 밤새 모래를 쓸어 가고 또…\" (같음)"_s;
        QTest::newRow("card text shown as written")
            << u"<b>굵게</b> 쓰인 문장도, 글자 그대로 보여 준다"_s
            << u"비슷한 카드가 있습니다: 5번 \"<b>굵게</b> 쓰인 문장도 글자 그대로 보여 준다\" (같음)"_s;
        QTest::newRow("none") << u"전혀 다른 이야기를 적어 본다"_s << QString();
        // Card 1 does contain this word, but three letters are too few to count as an overlap. The
        // "contained" row above has twelve letters without its spaces and is reported.
        QTest::newRow("too short to be held") << u"사랑은"_s << QString();
    }
    void hintWhileTyping() {
        QFETCH(QString, typed);
        QFETCH(QString, hint);
        SimilarCardHint hints(*fixture.store);
        EditorExchange exchange = Exchange(EditorExchange::Add);
        // With -1 no card is left out: the rows above expect hints for all six stored cards.
        hints.attach(exchange, -1);
        // Declared after the hint source and the exchange, so it is destroyed first and its
        // pointer to the exchange never dangles.
        TfrmAddModifyCitation dialog;
        dialog.setExchange(&exchange);
        QVERIFY(open(dialog));
        // With automatic format detection, the tags in card 5 could be taken for markup and vanish
        // from the hint.
        QCOMPARE(hintLabel(dialog)->textFormat(), Qt::PlainText);
        type(dialog, typed);
        QTRY_VERIFY(!dialog.controls().TimerSimilarCard->isActive());
        QCOMPARE(hintLabel(dialog)->text(), hint);
        // Holds for the rows without a hint too: the label is emptied, not hidden.
        QVERIFY(hintLabel(dialog)->isVisible());
    }

    // Typing asks nothing until it pauses, then asks once about the whole text.
    void asksOnceTypingPauses() {
        EditorExchange exchange = Exchange(EditorExchange::Add);
        QStringList asked;
        // Stands in for the store lookup and records what was asked. The list is captured by
        // reference, so it has to outlive the dialog that makes the call.
        exchange.similarCards = [&asked](const QString& citation) {
            asked << citation;
            return u"비슷한 카드가 있습니다: 7번"_s;
        };
        TfrmAddModifyCitation dialog;
        dialog.setExchange(&exchange);
        QVERIFY(open(dialog));
        type(dialog, u"우리는 오늘도 책을 읽으며"_s);
        QVERIFY(asked.isEmpty());
        // Compares the whole list, so a question about a partial text or a second question
        // recorded by then would not match.
        QTRY_COMPARE(asked, QStringList{u"우리는 오늘도 책을 읽으며"_s});
        QCOMPARE(hintLabel(dialog)->text(), u"비슷한 카드가 있습니다: 7번"_s);
        // The next opening starts without the last card's hint.
        dialog.btnCancelClick();
        // The same dialog object is opened again, so the old hint has to be cleared by the dialog
        // itself.
        QVERIFY(open(dialog));
        QCOMPARE(hintLabel(dialog)->text(), QString());
    }

    // In modify mode the card being edited is not a card like itself; another copy of it is.
    void editedCardNotHinted() {
        SimilarCardHint hints(*fixture.store);
        EditorExchange exchange = Exchange(EditorExchange::Modify, StoredCards[2].first);
        // Modifying card 3, as the card commands hand it over: the selected card.
        fixture.store->displaySet().contents().setCurrentRow(2);
        // The exchange is given no card number, so the selection must be in place before prepare
        // is called. Row 2 counts from zero and is card 3.
        QCOMPARE(fixture.store->SelectedCardIdx(), u"3"_s);
        hints.prepare(exchange);
        TfrmAddModifyCitation dialog;
        dialog.setExchange(&exchange);
        QVERIFY(open(dialog));
        // Opening with the card's own text asks too, after the pause.
        QTRY_VERIFY(!dialog.controls().TimerSimilarCard->isActive());
        // The quotation equals card 3 word for word, so an empty hint shows that the edited card
        // was left out.
        QCOMPARE(hintLabel(dialog)->text(), QString());
        // The text now holds all of card 1 among other words, which makes it an overlap and not an
        // equal card.
        type(dialog, u" 그리고 사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며"_s);
        QTRY_VERIFY(!dialog.controls().TimerSimilarCard->isActive());
        QCOMPARE(
            hintLabel(dialog)->text(),
            u"비슷한 카드가 있습니다: 1번 \"사랑은 오래 참고 사랑은 온유하며 시기하지 아니하며\" (겹침)"_s);

        // In add mode the selected card counts like any other.
        EditorExchange adding = Exchange(EditorExchange::Add);
        // Card 3 is still selected from the steps above, so only the mode differs from the first
        // half.
        hints.prepare(adding);
        TfrmAddModifyCitation addDialog;
        addDialog.setExchange(&adding);
        QVERIFY(open(addDialog));
        type(addDialog, StoredCards[2].first);
        QTRY_VERIFY(!addDialog.controls().TimerSimilarCard->isActive());
        QCOMPARE(hintLabel(addDialog)->text(),
                 u"비슷한 카드가 있습니다: 3번 \"시간이 흐르면 기억은 남는다\" (같음)"_s);
    }

    // The hint reads on a dark theme as on a light one.
    void hintReadsUnderDarkPalette() {
        TfrmAddModifyCitation dialog;
        QPalette dark = dialog.palette();
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
        dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x1A));
        dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        // The light palette comes first, so the second pass also checks that the label's colour
        // follows a palette change on an existing dialog.
        for (const QPalette& palette : {QPalette(QColor(0xF0, 0xF0, 0xF0)), dark}) {
            dialog.setPalette(palette);
            const QColor text = hintLabel(dialog)->palette().color(QPalette::Active, QPalette::WindowText);
            QVERIFY2(ContrastRatio(text, palette.color(QPalette::Window)) >= MinimumContrast,
                     qPrintable(text.name()));
        }
    }
};

// The class is defined in a source file, so its moc output has to be included below it, or the
// meta-object code is missing at link time.
QTEST_MAIN(TestSimilarCardHint)
#include "test_similarcardhint.moc"
