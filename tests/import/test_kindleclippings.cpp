/*
 * Checks the import of a Kindle's clippings file, from single entries in several languages to
 * files cut at any byte. Entry(), EntryWith() and Unclosed() build the input,
 * ReadKindleClippings() reads it, and Describe() gives one line per entry to compare. The marks on
 * re-sized highlights are checked a second way: SupersededPairByPair() works them out slowly and
 * directly from the rule, and MarkResizedHighlights() must agree with it on random piles of
 * entries. The random tests use fixed seeds, so that a failure comes back on the next run.
 */
#include "import/KindleClippings.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>
#include <functional>

using namespace quotarium;

namespace {

// The UTF-8 byte-order mark. It is kept apart from the entry builders because it may stand before
// any appended entry and not just at the start of the file.
const QByteArray Bom("\xEF\xBB\xBF", 3);
const QByteArray Separator("==========");

// One entry as a Kindle appends it, with LF line ends.
QByteArray Entry(const char* title, const char* metadata, const char* text) {
    return QByteArray(title) + "\n- " + metadata + "\n\n" + text + "\n" + Separator + "\n";
}

// The entries a file gives, one text per entry: kind, source, location, text (and "superseded").
QStringList Describe(const HighlightReadResult& result) {
    // The four parts keep their places even when empty, so an entry without source and location
    // begins "highlight|||". The marks follow only when set, which makes an unexpected mark fail
    // the comparison as surely as one that was expected and is absent.
    QStringList out;
    for (const HighlightEntry& e : result.entries)
        out << (e.kind == HighlightEntry::Kind::Note ? QStringLiteral("note|")
                                                     : QStringLiteral("highlight|")) +
                   e.card.source + QLatin1Char('|') + e.location + QLatin1Char('|') + e.card.citation +
                   (e.superseded ? QStringLiteral("|superseded") : QString()) +
                   (e.maybeCut ? QStringLiteral("|maybe cut") : QString());
    return out;
}

// An entry whose metadata line is given whole, with its dash.
QByteArray EntryWith(const char* title, const char* metadataLine, const char* text) {
    // The caller writes the dash, as Russian entries need an en dash where Entry() puts a hyphen.
    return QByteArray(title) + "\n" + metadataLine + "\n\n" + text + "\n" + Separator + "\n";
}

// The same without its closing line, as a device leaves an entry it was cut off in.
QByteArray Unclosed(const char* title, const char* metadata, const char* text) {
    return QByteArray(title) + "\n- " + metadata + "\n\n" + text + "\n";
}

QStringList Lines(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

// The marks of re-sized highlights as the rule says them, pair by pair: highlights of one source whose
// locations meet and whose texts overlap go together, and of each group all but the longest (of two
// as long, the later) are superseded.
QList<bool> SupersededPairByPair(const QList<HighlightEntry>& entries) {
    // Reads "180-182" as 180 to 182 and "99" as 99 to 99. An empty location, one with more than
    // two parts or one that is not a number gives false, and its highlight joins no group. ok2
    // begins as true because a single number has no second part to convert. A second number below
    // the first is raised to it, so a range cannot run backwards.
    const auto range = [](const QString& location, qint64& first, qint64& last) {
        const QStringList parts = location.split(QLatin1Char('-'));
        bool ok1 = false;
        bool ok2 = true;
        first = parts[0].toLongLong(&ok1);
        last = parts.size() > 1 ? parts[1].toLongLong(&ok2) : first;
        last = std::max(first, last);
        return !location.isEmpty() && parts.size() <= 2 && ok1 && ok2;
    };
    // True if one text holds the other, or if the end of one is the beginning of the other over at
    // least half of the shorter text, rounded up. Of "alpha beta gamma delta" (22 characters) the
    // last 16 begin "beta gamma delta epsilon zeta"; 11 would be enough.
    const auto overlap = [](const QString& a, const QString& b) {
        // Both lines ask the same question, so two texts of equal length still give one of each
        // and not the same text twice.
        const QString& shorter = a.size() <= b.size() ? a : b;
        const QString& longer = a.size() <= b.size() ? b : a;
        if (longer.contains(shorter))
            return true;
        // Begins one below the full length, since a whole match was settled by contains(). The
        // lower bound of 1 keeps an empty piece, which would match anything, out of the
        // comparison.
        for (qsizetype n = shorter.size() - 1; n >= std::max<qsizetype>(1, (shorter.size() + 1) / 2); --n)
            if (longer.endsWith(shorter.left(n)) || longer.startsWith(shorter.right(n)))
                return true;
        return false;
    };
    // Each entry begins as a group of its own. group[i] leads to another member of the same group,
    // and an entry that leads to itself stands for the whole group.
    QList<qsizetype> group(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        group[i] = i;
    // Follows the links to the group's representative and points the entries on the way straight
    // at it, so later calls are short. It is a std::function because the lambda calls itself by
    // name.
    const std::function<qsizetype(qsizetype)> find = [&](qsizetype i) {
        return group[i] == i ? i : group[i] = find(group[i]);
    };
    // Groups grow through their members: if the first highlight overlaps the second and the second
    // the third, all three go together, even where the first and third share nothing.
    for (qsizetype i = 0; i < entries.size(); ++i)
        for (qsizetype j = i + 1; j < entries.size(); ++j) {
            const HighlightEntry& a = entries[i];
            const HighlightEntry& b = entries[j];
            qint64 af = 0, al = 0, bf = 0, bl = 0;
            // The order of the conditions matters: the two range() calls fill the four numbers,
            // and the comparisons after them are reached only when both succeeded. Ranges that
            // share just an end meet too, as 10-12 and 12-14 do.
            if (a.kind == HighlightEntry::Kind::Highlight && b.kind == HighlightEntry::Kind::Highlight &&
                a.card.source == b.card.source && range(a.location, af, al) && range(b.location, bf, bl) &&
                af <= bl && bf <= al && overlap(a.card.citation, b.card.citation))
                group[find(i)] = find(j);
        }
    // Done after all pairs are joined, because a representative may change with any join. Entries
    // are taken in file order and >= lets an equal length replace the one kept, so of two equally
    // long texts the later stays.
    QHash<qsizetype, qsizetype> kept;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype g = find(i);
        if (!kept.contains(g) || entries[i].card.citation.size() >= entries[kept[g]].card.citation.size())
            kept[g] = i;
    }
    // An entry is superseded when its group keeps another one. Notes and entries with unreadable
    // locations are alone in their groups, so they keep themselves and stay unmarked.
    QList<bool> superseded;
    for (qsizetype i = 0; i < entries.size(); ++i)
        superseded << (kept[find(i)] != i);
    return superseded;
}

// Texts of a few random syllables.
QString Syllables(QRandomGenerator& random, int count) {
    // Unicode has 11,172 composed Hangul syllables in a row from U+AC00, each a single QChar, so
    // count is also the length of the text.
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(char16_t(0xAC00 + random.bounded(11172)));
    return text;
}

} // namespace

class TestKindleClippings : public QObject {
    Q_OBJECT

private slots:
    void entries_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");

        // Page and location both stand in the line; the location is the one to be taken.
        QTest::newRow("English highlight with page and location")
            << Entry("사랑의 기술 (에리히 프롬)",
                     "Your Highlight on page 12 | Location 180-182 | Added on Monday, 3 May 2021 10:32:11",
                     "사랑은 능동적인 활동이다.")
            << Lines({"highlight|사랑의 기술 (에리히 프롬)|180-182|사랑은 능동적인 활동이다."});
        // With no author the source is the title alone. The day, year and time come after the
        // location and must not be read as part of it.
        QTest::newRow("no author, location only, the date's numbers not taken")
            << Entry("Walden", "Your Highlight at location 99 | Added on Tuesday, 4 May 2021 08:01:59",
                     "Simplify, simplify.")
            << Lines({"highlight|Walden|99|Simplify, simplify."});
        QTest::newRow("author is the last parenthesised group")
            << Entry("Notes (and Essays) (Kim, Minsu)", "Your Highlight on Location 5-6 | Added on x", "text")
            << Lines({"highlight|Notes (and Essays) (Kim, Minsu)|5-6|text"});
        QTest::newRow("BOM, CR LF and a text of two lines")
            << Bom + QByteArray("Book (Writer)\r\n- Your Highlight on Location 10-11 | Added on x\r\n\r\n"
                                "first line\r\nsecond line\r\n==========\r\n")
            << Lines({"highlight|Book (Writer)|10-11|first line\nsecond line"});
        // A mark left in front of the second title would become part of its source, and "B" would
        // no longer match.
        QTest::newRow("a BOM before every appended entry")
            << Bom + Entry("A", "Your Highlight on Location 1 | Added on x", "one") + Bom +
                   Entry("B", "Your Highlight on Location 2 | Added on x", "two")
            << Lines({"highlight|A|1|one", "highlight|B|2|two"});
        // The location stands at another place in each language: after a word, after "#" or after
        // "No.". The Japanese line gives the page first, so taking the first number in the line
        // would give 12 instead of 180-182.
        QTest::newRow("German, Portuguese, Chinese, Japanese highlights")
            << Entry("D", "Ihre Markierung bei Position 180-182 | Hinzugefügt am Montag, 3. Mai 2021", "de") +
                   Entry("P", "Seu destaque ou posição 7-8 | Adicionado: segunda-feira, 3 de maio de 2021",
                         "pt") +
                   Entry("C", "您在位置 #180-182的标注 | 添加于 2021年5月3日星期一 上午10:32:11", "zh") +
                   Entry("J", "12ページ|位置No. 180-182のハイライト |作成日: 2021年5月3日月曜日 10:32:11",
                         "ja")
            << Lines({"highlight|D|180-182|de", "highlight|P|7-8|pt", "highlight|C|180-182|zh",
                      "highlight|J|180-182|ja"});
        // A note is an entry of its own, with the thought as its card's text; it is not attached
        // to a highlight.
        QTest::newRow("a note without a highlight, in four languages")
            << Entry("E", "Your Note on Location 50 | Added on x", "my thought") +
                   Entry("D", "Ihre Notiz bei Position 51 | Hinzugefügt am x", "Gedanke") +
                   Entry("C", "您在位置 #52的笔记 | 添加于 x", "想法") +
                   Entry("J", "位置No. 53のメモ |作成日: x", "メモ書き")
            << Lines({"note|E|50|my thought", "note|D|51|Gedanke", "note|C|52|想法", "note|J|53|メモ書き"});
        // The highlight at the end gives the file something to import. With bookmarks alone the
        // result is an error, as nothingToImport() checks.
        QTest::newRow("bookmarks skipped in every language")
            << Entry("E", "Your Bookmark on Location 50 | Added on x", "") +
                   Entry("D", "Ihr Lesezeichen bei Position 51 | Hinzugefügt am x", "") +
                   Entry("P", "Seu marcador na posição 52 | Adicionado: x", "") +
                   Entry("C", "您在位置 #53的书签 | 添加于 x", "") +
                   Entry("J", "位置No. 54のブックマーク |作成日: x", "") +
                   Entry("E", "Your Highlight on Location 55 | Added on x", "kept")
            << Lines({"highlight|E|55|kept"});
        // The word for the kind is unknown in both entries, so the text decides: something to keep
        // makes a highlight, an empty text is passed over as a bookmark would be.
        QTest::newRow("an unknown kind with a text is a highlight, without one skipped")
            << Entry("X", "Uw zzz op locatie 70 | Toegevoegd op x", "tekst") +
                   Entry("X", "Uw yyy op locatie 71 | Toegevoegd op x", "")
            << Lines({"highlight|X|70|tekst"});
        QTest::newRow("a clip is a highlight")
            << Entry("Web (site)", "Your Clip on Location 3 | Added on x", "clipped")
            << Lines({"highlight|Web (site)|3|clipped"});
        // The metadata looks like that of any highlight, so the notice has to be known by its
        // text. The notices used in these tests have in common that the whole text stands in angle
        // brackets.
        QTest::newRow("the clipping limit notice is skipped, in any language")
            << Entry("L", "Your Highlight on Location 1-2 | Added on x",
                     "<You have reached the clipping limit for this item>") +
                   Entry("L", "Ihre Markierung bei Position 3 | Hinzugefügt am x",
                         "<Sie haben die Obergrenze für Clippings für diesen Artikel erreicht>") +
                   Entry("L", "Your Highlight on Location 5 | Added on x", "kept")
            << Lines({"highlight|L|5|kept"});
        // Russian devices begin the metadata line with an en dash and write ranges with one.
        QTest::newRow("Russian highlight, note and bookmark")
            << EntryWith("Пикник на обочине (Стругацкий, Аркадий)",
                         "\xE2\x80\x93 Ваш выделенный отрывок на странице 12 | Место 180\xE2\x80\x93"
                         "181 | Добавлено: четверг, 22 августа 2024 г. в 18:10:53",
                         "Счастье для всех, даром") +
                   EntryWith("Пикник на обочине (Стругацкий, Аркадий)",
                             "\xE2\x80\x93 Ваша заметка в месте 500 | Добавлено: четверг, 22 августа 2024 г.",
                             "перечитать") +
                   EntryWith("Пикник на обочине (Стругацкий, Аркадий)",
                             "\xE2\x80\x93 Ваша закладка на странице 3 | Место 40 | Добавлено: x", "") +
                   EntryWith("Пикник на обочине (Стругацкий, Аркадий)",
                             "\xE2\x80\x93 Ваш выделенный отрывок в месте 600\xE2\x80\x93"
                             "601 | Добавлено: x",
                             "<Вы достигли предела вырезок для этой книги>")
            << Lines({"highlight|Пикник на обочине (Стругацкий, Аркадий)|180-181|Счастье для всех, даром",
                      "note|Пикник на обочине (Стругацкий, Аркадий)|500|перечитать"});
        // The last two lines of the text have the shape of a title and a metadata line. Taking
        // them for the start of a new entry would cut the highlight in two, so a dash at the start
        // of a line is not enough to open one.
        QTest::newRow("lines that begin with a dash inside a text stay in it")
            << Entry("B", "Your Highlight on Location 7 | Added on x",
                     "a list:\n- first\n- \nthe line before a dash line\n- Your words | not a kind")
            << Lines({"highlight|B|7|a list:\n- first\n- \nthe line before a dash line\n- Your words | not a "
                      "kind"});
        QTest::newRow("a longer separator, no final line end")
            << QByteArray("T\n- Your Highlight on Location 4 | Added on x\n\nlast\n===============")
            << Lines({"highlight|T|4|last"});
        // macOS writes decomposed Hangul; cards keep it composed.
        QTest::newRow("decomposed Hangul is composed")
            << Entry("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "Your Highlight on Location 9 | Added on x",
                     "\xE1\x84\x89\xE1\x85\xA1\xE1\x84\x85\xE1\x85\xA1\xE1\x86\xBC")
            << Lines({"highlight|한|9|사랑"});
        // The first three meet in their locations and each text holds the one before, so the
        // third, the longest, is kept. The fourth has the same text at a distant location and the
        // fifth at the same location in another book, so neither belongs to the group.
        QTest::newRow("a re-sized highlight: the longest version kept, the others marked")
            << Entry("B", "Your Highlight on Location 100-101 | Added on x", "love is patient") +
                   Entry("B", "Your Highlight on Location 100-102 | Added on y",
                         "love is patient, love is kind") +
                   Entry("B", "Your Highlight on Location 101-103 | Added on z",
                         "love is patient, love is kind. It does not envy") +
                   Entry("B", "Your Highlight on Location 300 | Added on z", "love is patient") +
                   Entry("Other", "Your Highlight on Location 100 | Added on z", "love is patient")
            << Lines({"highlight|B|100-101|love is patient|superseded",
                      "highlight|B|100-102|love is patient, love is kind|superseded",
                      "highlight|B|101-103|love is patient, love is kind. It does not envy",
                      "highlight|B|300|love is patient", "highlight|Other|100|love is patient"});
        // Neither text holds the other, but they share "beta gamma delta", 16 characters of the
        // shorter text's 22. That is more than half, so the longer one stays and the other is
        // marked.
        QTest::newRow("a highlight re-sized at both ends overlaps without containing")
            << Entry("B", "Your Highlight on Location 10-12 | Added on x", "alpha beta gamma delta") +
                   Entry("B", "Your Highlight on Location 11-13 | Added on y",
                         "beta gamma delta epsilon zeta")
            << Lines({"highlight|B|10-12|alpha beta gamma delta|superseded",
                      "highlight|B|11-13|beta gamma delta epsilon zeta"});
        // Both ranges contain 12, so their locations meet. The texts have no common end and
        // beginning long enough, so both are kept: meeting locations alone do not make a re-sized
        // highlight.
        QTest::newRow("neighbouring highlights of other passages stay")
            << Entry("B", "Your Highlight on Location 10-12 | Added on x", "one passage here") +
                   Entry("B", "Your Highlight on Location 12-14 | Added on y", "a different sentence")
            << Lines({"highlight|B|10-12|one passage here", "highlight|B|12-14|a different sentence"});
    }
    void entries() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        const HighlightReadResult result = ReadKindleClippings(file);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
    }

    // What a device leaves when it was cut off writing: every entry is listed, the damaged one marked,
    // and each damage is told with its line.
    void damagedFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("warnings"); // what each warning says, in order

        QTest::newRow("an entry without its closing line, new ones appended after it")
            << Unclosed("A", "Your Highlight on Location 1 | Added on x", "cut sho") +
                   Entry("B", "Your Highlight on Location 2 | Added on x", "two") +
                   Entry("C", "Your Note on Location 3 | Added on x", "three")
            << Lines({"highlight|A|1|cut sho|maybe cut", "highlight|B|2|two", "note|C|3|three"})
            << Lines({"1번째 줄의 항목은 끝 줄(==========) 없이 5번째 줄의 다음 항목으로 이어집니다"});
        QTest::newRow("cut inside its text, at the end of the file")
            << Entry("A", "Your Highlight on Location 1 | Added on x", "one") +
                   QByteArray("B\n- Your Highlight on Location 2 | Added on x\n\nthe text stops he")
            << Lines({"highlight|A|1|one", "highlight|B|2|the text stops he|maybe cut"})
            << Lines({"6번째 줄의 마지막 항목은 끝 줄(==========) 없이 파일이 끝납니다"});
        // No text was reached, so there is no entry to carry a mark. The warning is then the one
        // sign that something was lost.
        QTest::newRow("cut inside the last metadata line: nothing to list, but told")
            << Entry("A", "Your Highlight on Location 1 | Added on x", "one") + QByteArray("B\n- Your Highli")
            << Lines({"highlight|A|1|one"}) << Lines({"6번째 줄의 마지막 항목은"});
        QTest::newRow("cut inside the title line of the last entry: nothing to list, but told")
            << Entry("A", "Your Highlight on Location 1 | Added on x", "one") + QByteArray("Extreme Owne")
            << Lines({"highlight|A|1|one"}) << Lines({"6번째 줄의 마지막 항목은"});
        // A bookmark has no text, so its lost closing line costs the reader of the file nothing,
        // and no warning is due.
        QTest::newRow("a bookmark without its closing line loses nothing")
            << Entry("A", "Your Highlight on Location 1 | Added on x", "one") +
                   QByteArray("B\n- Your Bookmark on Location 9 | Added on x\n\n")
            << Lines({"highlight|A|1|one"}) << QStringList();
        QTest::newRow("Russian entries, one cut off")
            << QByteArray(
                   "\xEF\xBB\xBFК (Автор)\r\n\xE2\x80\x93 Ваш выделенный отрывок в месте 10\xE2\x80\x93"
                   "11 | Добавлено: x\r\n\r\nоборв\r\n") +
                   "\xEF\xBB\xBF" +
                   EntryWith("К (Автор)", "\xE2\x80\x93 Ваша заметка в месте 20 | Добавлено: x", "целая")
            << Lines({"highlight|К (Автор)|10-11|оборв|maybe cut", "note|К (Автор)|20|целая"})
            << Lines({"1번째 줄의 항목은 끝 줄(==========) 없이 5번째 줄의"});
        // Without a metadata line the title cannot be told from the text, so both lines go into
        // the card and the source stays empty. The closing line is there, so the entry gets a
        // warning but is not marked as cut.
        QTest::newRow("an entry whose metadata line was lost is listed without a source")
            << QByteArray("Lost (Someone)\nthe text of it\n==========\n") +
                   Entry("B", "Your Highlight on Location 2 | Added on x", "two")
            << Lines({"highlight|||Lost (Someone)\nthe text of it", "highlight|B|2|two"})
            << Lines({"1번째 줄의 항목은 제목 줄과 정보 줄을 알아볼 수 없어"});
        // One line with two kinds of damage: it cannot be recognised as an entry, and no closing
        // line ends it before the next title. It gives two warnings, in this order, and the mark.
        QTest::newRow("a stray line before an entry that lost its separator")
            << QByteArray("stray words\n") + Entry("B", "Your Highlight on Location 2 | Added on x", "two")
            << Lines({"highlight|||stray words|maybe cut", "highlight|B|2|two"})
            << Lines({"1번째 줄의 항목은 제목 줄과 정보 줄을",
                      "1번째 줄의 항목은 끝 줄(==========) 없이 2번째 줄"});
    }
    void damagedFile() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, warnings);
        const HighlightReadResult result = ReadKindleClippings(file);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Describe(result), expected);
        // A different count ends the test here, before the loop would index a warning that is not
        // there. The texts are matched in part, as the tables hold just the beginning or a piece
        // of a warning.
        QCOMPARE(result.warnings.size(), warnings.size());
        for (qsizetype i = 0; i < warnings.size(); ++i)
            QVERIFY2(result.warnings[i].contains(warnings[i]), qPrintable(result.warnings[i]));
    }

    // A whole file reads without a warning.
    void wholeFileHasNoWarnings() {
        // The bookmark is passed over on purpose, and that must not be told as damage.
        const HighlightReadResult result =
            ReadKindleClippings(Bom + Entry("A", "Your Highlight on Location 1 | Added on x", "one") +
                                Entry("B", "Your Bookmark on Location 2 | Added on x", ""));
        QVERIFY(result.ok);
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(Describe(result), Lines({"highlight|A|1|one"}));
    }

    // These files are proper clippings files in which every entry is passed over. The error has to
    // say that nothing is there to import, which differs from the answer to a file of another kind
    // in notAClippingsFile().
    void nothingToImport_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("bookmarks only")
            << Entry("E", "Your Bookmark on Location 50 | Added on x", "") +
                   Entry("D", "Ihr Lesezeichen bei Position 51 | Hinzugefügt am x", "");
        QTest::newRow("the device's notices only")
            << Entry("L", "Your Highlight on Location 1-2 | Added on x",
                     "<You have reached the clipping limit for this item>");
    }
    void nothingToImport() {
        QFETCH(QByteArray, file);
        const HighlightReadResult result = ReadKindleClippings(file);
        QVERIFY(!result.ok);
        QVERIFY2(result.errorText.contains(QStringLiteral("가져올 하이라이트나 메모가 없습니다")),
                 qPrintable(result.errorText));
    }

    // In none of these is there an entry to recognise, so the error names the file the import
    // expects.
    void notAClippingsFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("BOM only") << Bom;
        QTest::newRow("plain text") << QByteArray("line one\nline two\n");
        QTest::newRow("separators only") << QByteArray("==========\n==========\n");
    }
    void notAClippingsFile() {
        QFETCH(QByteArray, file);
        const HighlightReadResult result = ReadKindleClippings(file);
        QVERIFY(!result.ok);
        QVERIFY(result.entries.isEmpty());
        QVERIFY(result.errorText.contains(QStringLiteral("My Clippings.txt")));
    }

    // Piles of highlights whose locations meet, cut from a few passages of a small alphabet (so that
    // texts hold each other, overlap at their ends by more or less than half, or repeat), with notes and
    // places that are not numbers among them: marked as the rule says pair by pair.
    void resizedHighlightsAsThePairsSay() {
        QRandomGenerator random(7);
        for (int round = 0; round < 300; ++round) {
            QStringList passages;
            for (int p = 0; p < 4; ++p) {
                QString passage;
                // The bound is drawn anew on each turn, so a passage ends at the first draw that
                // falls low enough: at least 12 characters and at most 41, short ones being more
                // common. The loop over the entries below works in the same way and gives 20 to
                // 79.
                for (int c = 0; c < 12 + random.bounded(30); ++c)
                    passage += QLatin1Char("abab cab"[random.bounded(8)]);
                passages << passage;
            }
            QList<HighlightEntry> entries;
            for (int e = 0; e < 20 + random.bounded(60); ++e) {
                HighlightEntry entry;
                const QString& passage = passages[random.bounded(passages.size())];
                // from lies inside the passage and the length asked for is at least 1, so the text
                // is not empty; mid() stops at the passage's end if the length runs past it.
                const int from = random.bounded(int(passage.size()));
                // About one in six takes a passage whole. This gives repeated texts of equal
                // length, which try the rule that the later of two is kept.
                entry.card.citation = random.bounded(6) == 0
                                          ? passages[random.bounded(passages.size())]
                                          : passage.mid(from, 1 + random.bounded(int(passage.size())));
                entry.card.source = QStringLiteral("Book %1").arg(random.bounded(3));
                // Starts from 1 to 39 and ranges at most three longer, spread over three books:
                // crowded enough that many locations meet, while some stay apart.
                const int first = random.bounded(1, 40);
                entry.location = random.bounded(3)
                                     ? QStringLiteral("%1-%2").arg(first).arg(first + random.bounded(4))
                                     : QString::number(first);
                if (random.bounded(15) == 0)
                    entry.location = QStringLiteral("x");
                if (random.bounded(12) == 0)
                    entry.kind = HighlightEntry::Kind::Note;
                entries << entry;
            }
            // The expected marks are returned as a list of their own and the entries are left as
            // they are; MarkResizedHighlights() then writes its marks into the entries themselves.
            const QList<bool> expected = SupersededPairByPair(entries);
            MarkResizedHighlights(entries);
            for (qsizetype i = 0; i < entries.size(); ++i)
                QVERIFY2(entries[i].superseded == expected[i],
                         qPrintable(QStringLiteral("round %1, entry %2: %3")
                                        .arg(round)
                                        .arg(i)
                                        .arg(entries[i].card.citation)));
        }
    }

    // A pile of highlights at one location (a document without locations): 20,000 passages, each
    // highlighted again longer or shorter, far apart in the file. Compared pair by pair this was some
    // 800 million comparisons.
    void pileAtOneLocation() {
        QRandomGenerator random(2026);
        constexpr int Passages = 20000;
        QStringList first;
        QStringList again;
        for (int i = 0; i < Passages; ++i) {
            // Odd passages come again with 8 syllables added, 38 in all; even ones as 20 syllables
            // from their middle. So the longer version stands sometimes in the second half of the
            // file and sometimes in the first.
            const QString passage = Syllables(random, 30);
            first << passage;
            again << (i % 2 ? passage + Syllables(random, 8) : passage.mid(5, 20));
        }
        QByteArray file = Bom;
        // All first versions are written before all second ones, which puts the two versions of a
        // passage 20,000 entries apart. Looking only at close neighbours would find none of them.
        for (const QStringList* texts : {&first, &again})
            for (const QString& text : *texts)
                file +=
                    QByteArray(
                        "PDF (Writer)\r\n- Your Highlight on page 3 | Location 100 | Added on x\r\n\r\n") +
                    text.toUtf8() + "\r\n==========\r\n";
        const HighlightReadResult result = ReadKindleClippings(file);
        QVERIFY(result.ok);
        QCOMPARE(result.entries.size(), 2 * Passages);
        // Entry i and entry Passages + i are the two versions of one passage, and exactly one is
        // marked: the first where it came again longer, the second where it came again shorter.
        // Different passages are random, so an overlap of half a text between them is practically
        // ruled out.
        for (int i = 0; i < Passages; ++i) {
            const bool longerAgain = i % 2;
            QCOMPARE(result.entries[i].superseded, longerAgain);
            QCOMPARE(result.entries[Passages + i].superseded, !longerAgain);
        }
    }

    // A file cut anywhere (a device that stopped writing, a file that shrank while it was read): every
    // entry listed unmarked is one of the whole file's, unchanged; what the cut shortened is marked.
    void everyCutIsMarked() {
        // One entry with a text of two lines, one with an en dash and Cyrillic, and one last of
        // all, so that the cuts go through several line shapes and through characters of two and
        // three bytes.
        const QByteArray whole =
            Bom + Entry("책 (저자)", "Your Highlight on Location 1-2 | Added on x", "첫 줄\n둘째 줄") +
            EntryWith("К (Автор)", "\xE2\x80\x93 Ваша заметка в месте 20 | Добавлено: x", "целая") +
            Entry("B", "Your Highlight on Location 30 | Added on x", "the last one");
        const QStringList all = Describe(ReadKindleClippings(whole));
        QCOMPARE(all.size(), 3);
        int marked = 0;
        // The shortest cuts hold no entry and the loop inside has nothing to check; such a result
        // may be an error. The longest cut lacks just the final line break.
        for (qsizetype n = 0; n < whole.size(); ++n) {
            const HighlightReadResult result = ReadKindleClippings(whole.left(n));
            for (const HighlightEntry& entry : result.entries) {
                HighlightReadResult one;
                one.entries << entry;
                const QString shown = Describe(one).first();
                if (entry.maybeCut)
                    ++marked;
                else
                    QVERIFY2(all.contains(shown),
                             qPrintable(QStringLiteral("cut at %1: %2").arg(n).arg(shown)));
            }
        }
        // Guards against passing for nothing: a reader that left out every shortened entry would
        // satisfy the check above without marking any.
        QVERIFY(marked > 0);
    }

    // Random bytes and every cut of a real file: an answer each time, and an error says why.
    void randomAndTruncatedInput() {
        const QByteArray good = Bom +
                                Entry("책 (저자)", "Your Highlight on Location 1-2 | Added on x", "글") +
                                Entry("B", "Your Note on Location 3 | Added on x", "note");
        QRandomGenerator random(18);
        QList<QByteArray> inputs;
        for (qsizetype n = 0; n <= good.size(); ++n)
            inputs << good.left(n);
        for (int i = 0; i < 300; ++i) {
            // The bytes begin without a value, so the loop below has to write every one of them
            // before the reader sees them.
            QByteArray bytes(random.bounded(1, 400), Qt::Uninitialized);
            // Sixteen characters and the string's closing NUL make seventeen, so NUL bytes occur
            // too. Separators, dashes, bars and brackets are among them, as are the single bytes
            // of a Hangul syllable, which seldom come together as valid UTF-8.
            for (char& c : bytes)
                c = "=\n\r- |(abc)12\xEA\xB0\x80"[random.bounded(17)];
            inputs << bytes;
        }
        for (const QByteArray& input : inputs) {
            const HighlightReadResult result = ReadKindleClippings(input);
            // Any input may be refused, but not without a reason. An entry that is listed must
            // have a text, since an empty one would make an empty card.
            QVERIFY(result.ok || !result.errorText.isEmpty());
            for (const HighlightEntry& e : result.entries)
                QVERIFY(!e.card.citation.isEmpty());
        }
        // Shows that the file behind the cuts can be read at all; otherwise every cut could have
        // ended in the same error.
        QVERIFY(ReadKindleClippings(good).ok);
    }
};

// No display is needed, as the slots run under a QCoreApplication. The class is declared in this
// .cpp file, so its generated .moc code has to be included after it.
QTEST_GUILESS_MAIN(TestKindleClippings)
#include "test_kindleclippings.moc"
