/*
 * Checks how pasted text becomes cards: RecogniseTrailer tells whether one line is a date, a page
 * or a source, and SplitPastedCards cuts the whole text and moves such lines off the citation, the
 * source into its own field and the full line into the note. Qt Test calls a slot once for each
 * row its _data twin adds, and QFETCH reads the cells by column name. Two pairs of slots feed the
 * same line to both functions, so that recognising and splitting are held to agree. The slots
 * share no state and can run in any order.
 */
#include "import/PastedCards.h"

#include <QTest>

using namespace quotarium;

// addColumn and QFETCH look up a cell's type through the meta-type system. The macro must stand
// outside any namespace, hence the full names.
Q_DECLARE_METATYPE(quotarium::PasteSplit)
Q_DECLARE_METATYPE(quotarium::TrailerKind)

namespace {

// Each card as "citation|source|what was taken off".
QStringList Describe(const QList<HighlightEntry>& cards) {
    QStringList out;
    // The bars stay even when a field is empty, so a card with nothing taken off ends in "||".
    for (const HighlightEntry& e : cards)
        out << e.card.citation + QLatin1Char('|') + e.card.source + QLatin1Char('|') + e.note;
    return out;
}

QStringList Lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

} // namespace

class TestPastedCards : public QObject {
    Q_OBJECT

private slots:
    void trailers_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<TrailerKind>("kind");
        QTest::addColumn<QString>("source");
        // QString's == treats null and empty as equal, so this cell matches either.
        const QString none;
        QTest::newRow("dotted date") << QStringLiteral("2024.03.05") << TrailerKind::Date << none;
        QTest::newRow("spaced date, weekday, time")
            << QStringLiteral("2024. 3. 5. (화) 오후 9:14") << TrailerKind::Date << none;
        QTest::newRow("Korean date") << QStringLiteral("2024년 3월 5일") << TrailerKind::Date << none;
        QTest::newRow("ISO date and time")
            << QStringLiteral("2024-03-05 21:14:03") << TrailerKind::Date << none;
        QTest::newRow("p. 123") << QStringLiteral("p. 123") << TrailerKind::Page << none;
        QTest::newRow("pp.12-13") << QStringLiteral("pp.12-13") << TrailerKind::Page << none;
        QTest::newRow("123쪽") << QStringLiteral("123쪽") << TrailerKind::Page << none;
        QTest::newRow("출처:") << QStringLiteral("출처: 사랑의 기술, 에리히 프롬") << TrailerKind::Source
                               << QStringLiteral("사랑의 기술, 에리히 프롬");
        // The spaces on both sides of the colon must not reach the source.
        QTest::newRow("출처 with a wide colon")
            << QStringLiteral("출처 ： 밀리의 서재") << TrailerKind::Source << QStringLiteral("밀리의 서재");
        QTest::newRow("- title") << QStringLiteral("- 책 제목") << TrailerKind::Source
                                 << QStringLiteral("책 제목");
        QTest::newRow("em dash title") << QStringLiteral("— 『데미안』, 헤르만 헤세") << TrailerKind::Source
                                       << QStringLiteral("『데미안』, 헤르만 헤세");
        QTest::newRow("a sentence") << QStringLiteral("사랑은 오래 참고") << TrailerKind::None << none;
        // It starts like the Korean date above but has no month or day, so it has to stay in the
        // citation.
        QTest::newRow("a year in a sentence")
            << QStringLiteral("2024년에 읽은 책") << TrailerKind::None << none;
        // Digits count as a page only with a mark such as "p." or "쪽"; a bare number may be part
        // of the quotation.
        QTest::newRow("a number alone") << QStringLiteral("123") << TrailerKind::None << none;
        // No space is needed after the hyphen here, whereas StripListDash leaves "-단어" as it is.
        QTest::newRow("a hyphen glued to a word")
            << QStringLiteral("-word") << TrailerKind::Source << QStringLiteral("word");
    }
    // Text copied on macOS holds decomposed Hangul; a trailer in it is recognised all the same.
    void decomposedTrailers_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<TrailerKind>("kind");
        QTest::addColumn<QString>("source");
        QTest::newRow("출처:") << QStringLiteral("출처: 사랑의 기술") << TrailerKind::Source
                               << QStringLiteral("사랑의 기술");
        QTest::newRow("Korean date") << QStringLiteral("2024년 3월 5일 (화) 오후 9:14") << TrailerKind::Date
                                     << QString();
        QTest::newRow("123쪽") << QStringLiteral("123쪽") << TrailerKind::Page << QString();
    }
    void decomposedTrailers() {
        QFETCH(QString, line);
        QFETCH(TrailerKind, kind);
        QFETCH(QString, source);
        const QString decomposed = line.normalized(QString::NormalizationForm_D);
        // Guards the test itself: a row without Hangul, or one already typed decomposed, would
        // prove nothing.
        QVERIFY(decomposed != line);
        const Trailer trailer = RecogniseTrailer(decomposed);
        QCOMPARE(trailer.kind, kind);
        QCOMPARE(trailer.source, source);
        const QList<HighlightEntry> cards =
            SplitPastedCards(QStringLiteral("구절\n").normalized(QString::NormalizationForm_D) + decomposed,
                             PasteSplit::BlankLines);
        // QCOMPARE leaves the slot on failure, so cards[0] is not reached when the list is empty.
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0].card.citation, QStringLiteral("구절"));
        QCOMPARE(cards[0].card.source, source);
        // The note is compared with the composed line although decomposed text went in: splitting
        // has to compose what it keeps.
        QCOMPARE(cards[0].note, line);
    }

    // A date followed by a long run of spaces: every way of sharing the run among the optional parts
    // after a date was tried before the match failed, a time that grew as the square of the run (6 s for
    // 40,000 spaces; this run of 500,000 would take a quarter of an hour at each look).
    void longRunOfSpacesAfterADate_data() {
        QTest::addColumn<QString>("after");
        QTest::addColumn<TrailerKind>("kind");
        QTest::newRow("then a word") << QStringLiteral("x") << TrailerKind::None;
        QTest::newRow("then a time") << QStringLiteral("오후 9:14") << TrailerKind::Date;
    }
    void longRunOfSpacesAfterADate() {
        QFETCH(QString, after);
        QFETCH(TrailerKind, kind);
        // No time is measured here; a slow match shows up as a run that drags on or hits Qt Test's
        // own time limit.
        const QString line = QStringLiteral("2024.03.05") + QString(500000, QLatin1Char(' ')) + after;
        QCOMPARE(RecogniseTrailer(line).kind, kind);
        const QList<HighlightEntry> cards =
            SplitPastedCards(QStringLiteral("구절\n") + line, PasteSplit::BlankLines);
        QCOMPARE(cards.size(), 1);
        // Only the start is compared because the rows differ: the line ending in "x" is no trailer
        // and stays in the citation, while the one ending in a time is taken off.
        QCOMPARE(cards[0].card.citation.startsWith(QStringLiteral("구절")), true);
    }

    void trailers() {
        QFETCH(QString, line);
        QFETCH(TrailerKind, kind);
        QFETCH(QString, source);
        const Trailer trailer = RecogniseTrailer(line);
        QCOMPARE(trailer.kind, kind);
        // Checked for all kinds, so a date, a page or a plain sentence must leave the source
        // empty.
        QCOMPARE(trailer.source, source);
    }

    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PasteSplit>("split");
        QTest::addColumn<QStringList>("cards");
        // A line of spaces counts as blank, and several blank lines in a row make one break, not
        // an empty card. Inside a card, CR LF becomes LF.
        QTest::newRow("blank lines, with CR LF and lines kept together")
            << QStringLiteral("첫째 줄\r\n둘째 줄\r\n\r\n  \r\n셋째\r\n") << PasteSplit::BlankLines
            << Lines({"첫째 줄\n둘째 줄||", "셋째||"});
        QTest::newRow("every line") << QStringLiteral("첫째 줄\n둘째 줄\n\n셋째") << PasteSplit::EveryLine
                                    << Lines({"첫째 줄||", "둘째 줄||", "셋째||"});
        // The source loses its dash, but the note keeps the line as pasted. Several trailers are
        // joined with " / " in the order they came.
        QTest::newRow("store app trailers: the source taken, date and page dropped")
            << QStringLiteral("사랑은 오래 참고\n사랑은 온유하며\n- 사랑의 기술\np. 12\n2024.03.05\n\n"
                              "두 번째 구절\n출처: 데미안")
            << PasteSplit::BlankLines
            << Lines({"사랑은 오래 참고\n사랑은 온유하며|사랑의 기술|- 사랑의 기술 / p. 12 / 2024.03.05",
                      "두 번째 구절|데미안|출처: 데미안"});
        // The blank line would normally start a new card, but a block made up of trailers alone
        // goes back to "구절".
        QTest::newRow("a trailer block belongs to the card before it")
            << QStringLiteral("구절\n\n출처: 책\n2024.03.05\n\n다음 구절") << PasteSplit::BlankLines
            << Lines({"구절|책|출처: 책 / 2024.03.05", "다음 구절||"});
        QTest::newRow("every line: trailer lines join the card before")
            << QStringLiteral("하나\n출처: 책\n둘\np. 3") << PasteSplit::EveryLine
            << Lines({"하나|책|출처: 책", "둘||p. 3"});
        // It is not held over for the card that follows: the note of "구절" stays empty.
        QTest::newRow("a leading trailer with no card is dropped")
            << QStringLiteral("2024.03.05\n\n구절") << PasteSplit::BlankLines << Lines({"구절||"});
        QTest::newRow("decomposed Hangul composed")
            << QString::fromUtf8("\xE1\x84\x89\xE1\x85\xA1\xE1\x84\x85\xE1\x85\xA1\xE1\x86\xBC")
            << PasteSplit::BlankLines << Lines({"사랑||"});
        // Blank text gives an empty list, not a list with one empty card.
        QTest::newRow("empty") << QStringLiteral("\n \n") << PasteSplit::BlankLines << QStringList();
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(PasteSplit, split);
        QFETCH(QStringList, cards);
        QCOMPARE(Describe(SplitPastedCards(text, split)), cards);
    }
};

// Runs under QCoreApplication, so no display is needed. The .moc include below must follow the
// class, as Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestPastedCards)
#include "test_pastedcards.moc"
