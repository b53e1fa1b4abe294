#include "import/PastedCards.h"

#include <QRegularExpression>

namespace quotarium {

Trailer RecogniseTrailer(QStringView line) {
    // Composed first: text copied on macOS holds decomposed Hangul, which the patterns would not meet.
    const QString text = line.trimmed().toString().normalized(QString::NormalizationForm_C);
    Trailer trailer;
    if (text.isEmpty())
        return trailer;
    // Dates and pages are matched with each run of spaces made one: the optional parts after a date
    // each begin with spaces, and a long run of them would be split between those parts in every way
    // before the match failed.
    const QString compact = text.simplified();
    static const QRegularExpression date(QStringLiteral(
        "^(?:\\d{4}\\s*[./\\-]\\s*\\d{1,2}\\s*[./"
        "\\-]\\s*\\d{1,2}\\.?|\\d{4}\\s*년\\s*\\d{1,2}\\s*월\\s*\\d{1,2}\\s*일)"
        "(?:\\s*\\(?[월화수목금토일](?:요일)?\\)?)?"
        "(?:\\s*(?:오전|오후|AM|PM|am|pm)?\\s*\\d{1,2}:\\d{2}(?::\\d{2})?(?:\\s*(?:AM|PM|am|pm))?)?$"));
    static const QRegularExpression page(QStringLiteral("^(?:[pP]{1,2}\\.?\\s*\\d+(?:\\s*[-~–]\\s*\\d+)?|\\d+"
                                                        "(?:\\s*[-~–]\\s*\\d+)?\\s*(?:쪽|페이지|p))\\.?$"));
    static const QRegularExpression sourceLabel(QStringLiteral("^출처\\s*[:：]\\s*(.+)$"));
    static const QRegularExpression dashSource(QStringLiteral("^[-—―–]\\s*(.+)$"));
    if (date.match(compact).hasMatch()) {
        trailer.kind = TrailerKind::Date;
    } else if (page.match(compact).hasMatch()) {
        trailer.kind = TrailerKind::Page;
    } else if (const QRegularExpressionMatch m = sourceLabel.match(text); m.hasMatch()) {
        trailer.kind = TrailerKind::Source;
        trailer.source = CleanImportedText(m.captured(1));
    } else if (const QRegularExpressionMatch d = dashSource.match(text); d.hasMatch()) {
        trailer.kind = TrailerKind::Source;
        trailer.source = CleanImportedText(d.captured(1));
    }
    return trailer;
}

namespace {

// Takes the trailer lines off the end of a card's lines, in their order, into `taken`; the source one
// names becomes the card's.
void TakeTrailers(QStringList& lines, HighlightEntry& entry, QStringList& taken) {
    while (!lines.isEmpty()) {
        const Trailer trailer = RecogniseTrailer(lines.last());
        if (trailer.kind == TrailerKind::None)
            break;
        if (trailer.kind == TrailerKind::Source && entry.card.source.isEmpty())
            entry.card.source = trailer.source;
        taken.prepend(lines.last().trimmed());
        lines.removeLast();
    }
}

} // namespace

QList<HighlightEntry> SplitPastedCards(QStringView pasted, PasteSplit split) {
    // Composed once, so that the lines taken off read as the cards do.
    const QString text = pasted.toString().normalized(QString::NormalizationForm_C);
    QList<QStringList> blocks;
    QStringList current;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const bool blank = line.trimmed().isEmpty();
        if (split == PasteSplit::EveryLine) {
            if (!blank)
                blocks << QStringList{line.toString()};
            continue;
        }
        if (blank) {
            if (!current.isEmpty())
                blocks << current;
            current.clear();
        } else {
            current << line.toString();
        }
    }
    if (!current.isEmpty())
        blocks << current;

    QList<HighlightEntry> cards;
    for (QStringList& lines : blocks) {
        HighlightEntry entry;
        QStringList taken;
        TakeTrailers(lines, entry, taken);
        if (lines.isEmpty()) {
            // Nothing but a trailer: it ends the card before.
            if (cards.isEmpty())
                continue;
            HighlightEntry& previous = cards.last();
            if (previous.card.source.isEmpty())
                previous.card.source = entry.card.source;
            taken.prepend(previous.note);
            taken.removeAll(QString());
            previous.note = taken.join(QStringLiteral(" / "));
            continue;
        }
        entry.card.citation = CleanImportedText(lines.join(QLatin1Char('\n')));
        if (entry.card.citation.isEmpty())
            continue;
        entry.note = taken.join(QStringLiteral(" / "));
        cards << entry;
    }
    return cards;
}

const CardReader PastedCardsReader{
    .input = CardReader::Input::Clipboard,
    .caption = u"클립보드에서 여러 장 붙여넣기",
    .offersSplit = true,
    .noteLabel = u"뺀 줄: ",
    .read =
        [](const QString& text, PasteSplit split) {
            HighlightReadResult result;
            result.ok = true;
            result.entries = SplitPastedCards(text, split);
            return result;
        },
};

} // namespace quotarium
