/*
 * Words the one-line hint that names a stored card like the quotation being typed. prepare() picks
 * the card to leave out and passes it to attach(), which puts a function into the exchange record;
 * each call of that function runs hintFor(), which asks finder_. The function holds a pointer to
 * this object, so the object must live as long as the editor may ask.
 */
#include "commands/SimilarCardHint.h"

#include "store/CardStore.h"

namespace quotarium {

const QString SimilarCardHint::Lead = QStringLiteral("비슷한 카드가 있습니다: ");

namespace {

// The start of a quotation on one line: line breaks and runs of spaces become one space.
QString Opening(const QString& citation) {
    constexpr qsizetype shown = 30;
    const QString line = citation.simplified();
    if (line.size() <= shown)
        return line;
    qsizetype cut = shown;
    // The limit counts UTF-16 units, so it can fall inside a surrogate pair. With the first half
    // of a pair in the 30th unit, the cut moves back to 29 and no half character stands before the
    // ellipsis.
    if (line[cut - 1].isHighSurrogate())
        --cut;
    return line.first(cut) + QStringLiteral("…");
}

} // namespace

QString SimilarCardHint::KindText(DuplicateKind kind) {
    switch (kind) {
    case DuplicateKind::Exact:
        return QStringLiteral("같음");
    case DuplicateKind::Contained:
        return QStringLiteral("겹침");
    case DuplicateKind::Similar:
        return QStringLiteral("비슷함");
    case DuplicateKind::None:
        break;
    }
    return QString();
}

SimilarCardHint::SimilarCardHint(CardStore& store)
    : store_(store)
    , finder_(
          std::make_unique<SimilarCards>(store.workingSet().connection(), [&store](const QString& pattern) {
              return store.findIndexed(pattern);
          })) {
}

SimilarCardHint::~SimilarCardHint() = default;

void SimilarCardHint::prepare(EditorExchange& exchange) {
    bool ok = false;
    const qint64 selected = store_.SelectedCardIdx().toLongLong(&ok);
    // An index that does not parse as a number gives -1 in modify mode too, so no card is left out
    // then.
    attach(exchange, exchange.mode == EditorExchange::Modify && ok ? selected : -1);
}

void SimilarCardHint::attach(EditorExchange& exchange, qint64 editedIdx) {
    // The cards may have changed since the editor was last open.
    finder_->forgetSample();
    exchange.similarCards = [this, editedIdx](const QString& citation) {
        return hintFor(citation, editedIdx);
    };
}

QString SimilarCardHint::hintFor(const QString& citation, qint64 editedIdx) {
    const SimilarCardSearch search = finder_->find(citation, editedIdx);
    if (search.matches.empty())
        return QString();
    const SimilarCard& first = search.matches.front();
    QString hint = Lead + QString::number(first.idx) + QStringLiteral("번 \"") + Opening(first.citation) +
                   QStringLiteral("\" (") + KindText(first.kind) + QLatin1Char(')');
    // Only the front match is quoted; the rest are counted. Three matches end the hint with "외
    // 2장", a single one adds nothing.
    if (search.matches.size() > 1)
        hint += QStringLiteral(" 외 %1장").arg(search.matches.size() - 1);
    return hint;
}

} // namespace quotarium
