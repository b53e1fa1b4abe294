// The search by initial consonants, apart from the rest of the index.

#include "store/SearchFunctions.h"
#include "store/SearchIndex.h"
#include "store/SearchTokens.h"
#include "store/SqliteDb.h"

#include <algorithm>

namespace quotarium {

using namespace search_tokens;

std::optional<std::vector<qint64>>
SearchIndex::findInitials(const QString& likePattern, const std::u32string& text, qint64 catchUpLimit) {
    // The cards that hold, for each pair and each character outside the pairs' tokens, one of the
    // tokens a match would give them. A syllable beside an initial jamo asks for any of the pairs of that
    // syllable with a syllable of that consonant (or the jamo itself). For one character, or one such pair,
    // the tokens say it all; otherwise the cards found are checked against the pattern.
    const auto isInitial = [](char32_t c) {
        return c >= 0x3131 && c <= 0x314E && InitialConsonantOf(c) == c;
    };
    const auto isSyllable = [](char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; };
    // The first syllable that begins with an initial consonant; its block holds 588.
    const auto blockOf = [](char32_t initial) {
        char32_t first = 0xAC00;
        while (first <= 0xD7A3 && InitialConsonantOf(first) != initial)
            first += 588;
        return first;
    };
    const auto tokenOf = [](std::uint64_t key) {
        std::string token;
        appendToken(token, key);
        return token;
    };
    // The pairs of the index whose first (or second) character is any syllable of a block: read from
    // the index's own list of terms, since most of the 588 never occur.
    db_.execute("CREATE VIRTUAL TABLE IF NOT EXISTS temp.search_grams_terms USING fts5vocab(main, "
                "'search_grams', 'row')");
    SqliteStatement terms(db_, "SELECT term FROM temp.search_grams_terms WHERE term >= ?1 AND term <= ?2");
    // The terms between two tokens (initials' own tokens aside) that `keep` keeps.
    const auto termsBetween = [&terms](const std::string& from, const std::string& to, const auto& keep,
                                       std::vector<std::string>& out) {
        terms.bindUtf8(1, from);
        terms.bindUtf8(2, to);
        SqliteStatement::Step step;
        while ((step = terms.step()) == SqliteStatement::Step::Row) {
            const QByteArray term = terms.columnUtf8(0).toByteArray();
            if (!term.startsWith('i') && keep(term))
                out.push_back(term.toStdString());
        }
        terms.reset();
        return step == SqliteStatement::Step::Done;
    };
    // The pair tokens between two tokens that `wanted` keeps.
    const auto pairsBetween = [&termsBetween](const std::string& from, const std::string& to,
                                              const auto& wanted, std::vector<std::string>& out) {
        return termsBetween(
            from, to,
            [&wanted](const QByteArray& term) {
                const qsizetype x = term.indexOf('x');
                if (x <= 0)
                    return false;
                bool firstOk = false;
                bool secondOk = false;
                const uint first = term.left(x).toUInt(&firstOk, 16);
                const uint second = term.mid(x + 1).toUInt(&secondOk, 16);
                return firstOk && secondOk && wanted(char32_t(first), char32_t(second));
            },
            out);
    };
    // The single characters of the index between two tokens that `wanted` keeps.
    const auto unigramsBetween = [&termsBetween](const std::string& from, const std::string& to,
                                                 const auto& wanted, std::vector<std::string>& out) {
        return termsBetween(
            from, to,
            [&wanted](const QByteArray& term) {
                bool ok = false;
                const uint c = term.contains('x') ? 0 : term.toUInt(&ok, 16);
                return ok && wanted(char32_t(c));
            },
            out);
    };
    std::vector<std::vector<std::string>> groups;
    bool pairsSayItAll = text.size() == 2;
    bool possible = true;
    // Whether a character is in a pair that has tokens of its own: those hold the character too, so
    // its own token would only add a long list to read ("사ㄹ" reads the pairs of 사, not every 사).
    std::vector<bool> paired(text.size(), false);
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char32_t c = text[i];
        const char32_t next = text[i + 1];
        std::vector<std::string> pair;
        bool read = true;
        if (isInitial(c) && isInitial(next)) {
            pair.push_back(tokenOf(gramKey(InitialBigram, c, next)));
        } else if (isSyllable(c) && isInitial(next)) {
            pair.push_back(tokenOf(gramKey(Bigram, c, next)));
            const char32_t first = blockOf(next);
            read = pairsBetween(
                tokenOf(gramKey(Bigram, c, first)), tokenOf(gramKey(Bigram, c, first + 587)),
                [&](char32_t a, char32_t b) {
                    return a == c && isSyllable(b) && InitialConsonantOf(b) == next;
                },
                pair);
        } else if (isInitial(c) && isSyllable(next)) {
            pair.push_back(tokenOf(gramKey(Bigram, c, next)));
            const char32_t first = blockOf(c);
            read = pairsBetween(
                tokenOf(gramKey(Unigram, first)) + "x", tokenOf(gramKey(Unigram, first + 587)) + "y",
                [&](char32_t a, char32_t b) {
                    return b == next && isSyllable(a) && InitialConsonantOf(a) == c;
                },
                pair);
        } else if (!isInitial(c) && !isInitial(next)) {
            pair.push_back(tokenOf(gramKey(Bigram, c, next)));
        } else {
            pairsSayItAll = false;
        }
        if (!read) {
            error_ = terms.errorText();
            return std::nullopt;
        }
        if (!pair.empty()) {
            paired[i] = paired[i + 1] = true;
            groups.push_back(std::move(pair));
        }
    }
    // Initials beside other characters are in the pairs' tokens; a lone one has a group of its own.
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!isInitial(c)) {
            if (!paired[i])
                groups.push_back({tokenOf(gramKey(Unigram, c))});
        } else if (text.size() == 1) {
            // A lone initial: the jamo itself, or any syllable it begins that the index holds.
            std::vector<std::string> alone{tokenOf(gramKey(Unigram, c))};
            const char32_t first = blockOf(c);
            if (!unigramsBetween(
                    tokenOf(gramKey(Unigram, first)), tokenOf(gramKey(Unigram, first + 587)),
                    [&](char32_t a) { return isSyllable(a) && InitialConsonantOf(a) == c; }, alone)) {
                error_ = terms.errorText();
                return std::nullopt;
            }
            groups.push_back(std::move(alone));
        }
    }
    QByteArray match;
    for (const std::vector<std::string>& group : groups) {
        if (group.empty())
            possible = false;
        if (!match.isEmpty())
            match += " AND ";
        match += '(';
        for (size_t k = 0; k < group.size(); ++k) {
            if (k)
                match += " OR ";
            match += '"' + QByteArray::fromStdString(group[k]) + '"';
        }
        match += ')';
    }
    const bool exact = text.size() == 1 || pairsSayItAll;

    for (int attempt = 0; attempt < 3; ++attempt) {
        {
            SqliteReadTransaction read(db_);
            if (waiting(1) == 0) {
                std::vector<qint64> found;
                // A pair no card holds: only the cards apart can match.
                if (possible) {
                    SqliteStatement stmt(
                        db_,
                        exact
                            ? "SELECT collect_int64s(?3, rowid) FROM search_grams WHERE search_grams MATCH ?1"
                            : "SELECT collect_int64s(?3, idx) FROM contents WHERE idx IN (SELECT rowid FROM "
                              "search_grams WHERE search_grams MATCH ?1) AND "
                              "(search_initials(?2, citation) OR search_initials(?2, source))");
                    stmt.bindUtf8(1, match);
                    if (!exact)
                        stmt.bindText(2, likePattern);
                    if (!stmt.collectInt64s(3, found)) {
                        error_ = stmt.errorText();
                        return std::nullopt;
                    }
                }
                SqliteStatement odd(db_,
                                    "SELECT idx FROM contents WHERE idx IN (SELECT idx FROM search_odd) AND "
                                    "(search_initials(?1, citation) OR search_initials(?1, source))");
                odd.bindText(1, likePattern);
                if (!odd.appendInt64s(found)) {
                    error_ = odd.errorText();
                    return std::nullopt;
                }
                // The index answers in key order; only the cards kept apart come after it.
                if (!std::is_sorted(found.begin(), found.end()))
                    std::sort(found.begin(), found.end());
                found.erase(std::unique(found.begin(), found.end()), found.end());
                return found;
            }
        }
        if (!catchUp(catchUpLimit))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace quotarium
