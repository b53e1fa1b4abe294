#include "store/SearchFunctions.h"

#include "store/SqliteDb.h"

#include <QChar>
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// SQLite's own LIKE folds only ASCII letters. The search must ignore letter case in every script that
// has case, so LIKE is replaced on every connection by a matcher that compares code points after
// simple case folding, one code point at a time, with "%" and "_" unchanged ("_" is one code point).
//
// The matcher works on the UTF-8 bytes the engine hands over, without building strings per row: the
// pattern is compiled once per statement into segments between the "%" signs; a segment whose
// characters have no other case is found with memmem, any other segment by scanning for the first
// bytes of every spelling of its first character and comparing folded code points from there.
//
// Texts written by this program are well-formed UTF-8. A file written by another program may hold
// malformed bytes: each such byte is a character of its own that matches only itself, so the matcher
// gives the same answer whichever way it finds a segment.

namespace quotarium {

namespace {

// Code points above this have no case in Unicode; they fold to themselves.
constexpr char32_t LastCasedPlane = 0x1FFFF;

class CaseFolding {
public:
    static const CaseFolding& instance() {
        static const CaseFolding folding;
        return folding;
    }

    char32_t fold(char32_t c) const {
        if (c < 0x10000)
            return bmp_[c];
        if (c <= LastCasedPlane)
            return QChar::toCaseFolded(c);
        return c;
    }

    // Every code point whose folding is `folded`.
    QVarLengthArray<char32_t, 4> spellings(char32_t folded) const {
        const auto it = spellings_.constFind(folded);
        if (it != spellings_.constEnd())
            return *it;
        QVarLengthArray<char32_t, 4> one;
        one.append(folded);
        return one;
    }

    // True when the code point is the only spelling of its folding: then comparing bytes is enough.
    bool isCaseless(char32_t c) const { return fold(c) == c && !spellings_.contains(c); }

private:
    CaseFolding()
        : bmp_(new char16_t[0x10000]) {
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char32_t f = QChar::toCaseFolded(c);
            // Simple folding keeps the Basic Multilingual Plane; keep the table honest if it ever did not.
            bmp_[c] = f < 0x10000 ? char16_t(f) : char16_t(c);
        }
        for (char32_t c = 0; c <= LastCasedPlane; ++c) {
            const char32_t f = fold(c);
            if (f == c)
                continue;
            auto& list = spellings_[f];
            if (list.isEmpty())
                list.append(f);
            list.append(c);
        }
    }

    std::unique_ptr<char16_t[]> bmp_;
    QHash<char32_t, QVarLengthArray<char32_t, 4>> spellings_;
};

// A byte that does not begin a well-formed UTF-8 sequence (texts written by other programs may hold
// them) reads as a code of its own beyond Unicode: it matches that same byte and nothing else, and "_"
// takes it as one character.
constexpr char32_t RawByte = 0x110000;

inline bool isRawContinuation(char32_t c) {
    return c >= RawByte + 0x80 && c < RawByte + 0xC0;
}

// Reads one code point of strict UTF-8: a lead byte takes exactly the continuation bytes its form
// asks for, and a sequence that is cut short, overlong, a surrogate or beyond U+10FFFF gives its first
// byte as a raw byte. So the text falls into the same characters wherever reading starts on one.
inline char32_t readCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
        ++p;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    }
    if (length == 0 || end - p < length) {
        ++p;
        return RawByte + lead;
    }
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return RawByte + lead;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++p;
        return RawByte + lead;
    }
    p += length;
    return c;
}

unsigned char leadByte(char32_t c) {
    if (c >= RawByte)
        return static_cast<unsigned char>(c - RawByte);
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c < 0x800)
        return static_cast<unsigned char>(0xC0 | (c >> 6));
    if (c < 0x10000)
        return static_cast<unsigned char>(0xE0 | (c >> 12));
    return static_cast<unsigned char>(0xF0 | (c >> 18));
}

constexpr char32_t AnyOne = 0xFFFFFFFF; // "_" in a segment

// A run of the pattern between two "%" signs: a fixed number of code points.
struct Segment {
    std::vector<char32_t> folded; // folded code points, AnyOne for "_"
    // Set when every character is caseless: the segment is then found by its bytes.
    bool byBytes = true;
    // Set when a match may begin on a byte that also occurs inside a character ("_", or a raw
    // continuation byte first): the search then steps from character to character.
    bool stepByCharacter = false;
    std::string bytes;
    // The bytes a match can begin with, and the same as a short list for the vector scan.
    std::array<bool, 256> starts{};
    QVarLengthArray<unsigned char, 4> startList;
};

struct Pattern {
    std::string source;
    char32_t escape = 0;
    bool hasEscape = false;
    bool neverMatches = false; // an escape character at the very end
    bool hasPercent = false;
    bool anchoredStart = true;
    bool anchoredEnd = true;
    std::vector<Segment> segments;
};

void finishSegment(Pattern& pattern, Segment& segment) {
    const CaseFolding& folding = CaseFolding::instance();
    if (segment.folded.empty())
        return;
    for (char32_t c : segment.folded) {
        // A raw byte found by its bytes could be the inside of a character.
        if (c == AnyOne || c >= RawByte || !folding.isCaseless(c)) {
            segment.byBytes = false;
            break;
        }
        AppendUtf8(segment.bytes, c);
    }
    const char32_t first = segment.folded.front();
    if (first == AnyOne || isRawContinuation(first)) {
        segment.stepByCharacter = true;
    } else {
        for (char32_t spelling : folding.spellings(first)) {
            const unsigned char b = leadByte(spelling);
            if (!segment.starts[b]) {
                segment.starts[b] = true;
                segment.startList.append(b);
            }
        }
    }
    pattern.segments.push_back(std::move(segment));
    segment = Segment();
}

std::unique_ptr<Pattern> compile(const unsigned char* text, int size, const char32_t* escape) {
    const CaseFolding& folding = CaseFolding::instance();
    auto pattern = std::make_unique<Pattern>();
    pattern->source.assign(reinterpret_cast<const char*>(text), size_t(size));
    if (escape) {
        pattern->hasEscape = true;
        pattern->escape = *escape;
    }
    const unsigned char* p = text;
    const unsigned char* const end = text + size;
    Segment segment;
    bool first = true;
    bool lastWasPercent = false;
    while (p < end) {
        char32_t c = readCodePoint(p, end);
        // The escape character comes first, so that an escape of "%" or "_" makes that sign literal.
        if (pattern->hasEscape && c == pattern->escape) {
            if (p >= end) {
                pattern->neverMatches = true;
                return pattern;
            }
            c = readCodePoint(p, end);
            segment.folded.push_back(folding.fold(c));
            lastWasPercent = false;
        } else if (c == U'%') {
            if (first)
                pattern->anchoredStart = false;
            pattern->hasPercent = true;
            finishSegment(*pattern, segment);
            lastWasPercent = true;
        } else if (c == U'_') {
            segment.folded.push_back(AnyOne);
            lastWasPercent = false;
        } else {
            segment.folded.push_back(folding.fold(c));
            lastWasPercent = false;
        }
        first = false;
    }
    if (lastWasPercent)
        pattern->anchoredEnd = false;
    // A pattern without "%" is one segment anchored at both ends (possibly empty).
    if (!pattern->hasPercent)
        pattern->segments.push_back(std::move(segment));
    else
        finishSegment(*pattern, segment);
    return pattern;
}

// Compares the segment with the text at p; returns the end of the match or nullptr.
inline const unsigned char* matchAt(const Segment& segment, const unsigned char* p,
                                    const unsigned char* end) {
    const CaseFolding& folding = CaseFolding::instance();
    for (char32_t want : segment.folded) {
        if (p >= end)
            return nullptr;
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            if (want != AnyOne && want != folding.fold(b))
                return nullptr;
            continue;
        }
        const char32_t c = readCodePoint(p, end);
        if (want != AnyOne && want != folding.fold(c))
            return nullptr;
    }
    return p;
}

// The first byte at or after p that can begin a match of the segment, or end.
inline const unsigned char* nextStart(const Segment& segment, const unsigned char* p,
                                      const unsigned char* end) {
#if defined(__SSE2__)
    const int n = int(segment.startList.size());
    if (n > 0 && n <= 4) {
        const __m128i b0 = _mm_set1_epi8(char(segment.startList[0]));
        const __m128i b1 = _mm_set1_epi8(char(segment.startList[n > 1 ? 1 : 0]));
        const __m128i b2 = _mm_set1_epi8(char(segment.startList[n > 2 ? 2 : 0]));
        const __m128i b3 = _mm_set1_epi8(char(segment.startList[n > 3 ? 3 : 0]));
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, b0), _mm_cmpeq_epi8(v, b1)),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, b2), _mm_cmpeq_epi8(v, b3)));
            const int mask = _mm_movemask_epi8(hit);
            if (mask)
                return p + __builtin_ctz(unsigned(mask));
            p += 16;
        }
    }
#endif
    while (p < end && !segment.starts[*p])
        ++p;
    return p;
}

// Finds the leftmost match of the segment at or after p; returns its start and sets matchEnd.
const unsigned char* find(const Segment& segment, const unsigned char* p, const unsigned char* end,
                          const unsigned char*& matchEnd) {
    if (segment.byBytes) {
        const void* hit = memmem(p, size_t(end - p), segment.bytes.data(), segment.bytes.size());
        if (!hit)
            return nullptr;
        const auto* at = static_cast<const unsigned char*>(hit);
        matchEnd = at + segment.bytes.size();
        return at;
    }
    if (segment.stepByCharacter) {
        for (; p < end; readCodePoint(p, end)) {
            if (const unsigned char* e = matchAt(segment, p, end)) {
                matchEnd = e;
                return p;
            }
        }
        return nullptr;
    }
    for (p = nextStart(segment, p, end); p < end; p = nextStart(segment, p + 1, end)) {
        if (const unsigned char* e = matchAt(segment, p, end)) {
            matchEnd = e;
            return p;
        }
    }
    return nullptr;
}

bool matches(const Pattern& pattern, const unsigned char* text, int size) {
    if (pattern.neverMatches)
        return false;
    const unsigned char* p = text;
    const unsigned char* const end = text + size;
    const std::vector<Segment>& segments = pattern.segments;
    if (!pattern.hasPercent) {
        const unsigned char* e = matchAt(segments.front(), p, end);
        return e == end;
    }

    size_t first = 0;
    size_t last = segments.size();
    if (pattern.anchoredStart) {
        p = matchAt(segments.front(), p, end);
        if (!p)
            return false;
        first = 1;
    }
    const bool tail = pattern.anchoredEnd && last > first;
    if (tail)
        --last;
    for (size_t i = first; i < last; ++i) {
        const unsigned char* matchEnd = nullptr;
        if (!find(segments[i], p, end, matchEnd))
            return false;
        p = matchEnd;
    }
    if (!tail)
        return true;

    // The last segment must end with the text: it begins where its length in code points before the
    // end falls, and not before what is already matched.
    const Segment& segment = segments.back();
    const size_t length = segment.folded.size();
    QVarLengthArray<const unsigned char*, 32> starts;
    starts.reserve(qsizetype(length));
    size_t seen = 0;
    for (const unsigned char* q = p; q < end; ++seen) {
        if (starts.size() < qsizetype(length))
            starts.append(q);
        else
            starts[qsizetype(seen % length)] = q;
        readCodePoint(q, end);
    }
    if (seen < length)
        return false;
    const unsigned char* from = starts[qsizetype(seen % length)];
    return matchAt(segment, from, end) == end;
}

void deletePattern(void* pattern) {
    delete static_cast<Pattern*>(pattern);
}

// like(pattern, text) and like(pattern, text, escape): the arguments of "text LIKE pattern [ESCAPE e]".
void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const unsigned char* patternText = sqlite3_value_text(argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    if (!patternText || !text)
        return; // NULL
    const int patternSize = sqlite3_value_bytes(argv[0]);
    const int textSize = sqlite3_value_bytes(argv[1]);

    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char* escapeText = sqlite3_value_text(argv[2]);
        if (!escapeText)
            return; // NULL
        const int escapeSize = sqlite3_value_bytes(argv[2]);
        const unsigned char* q = escapeText;
        if (escapeSize > 0)
            escape = readCodePoint(q, escapeText + escapeSize);
        if (escapeSize == 0 || q != escapeText + escapeSize) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }

    const auto* cached = static_cast<const Pattern*>(sqlite3_get_auxdata(context, 0));
    if (cached && cached->source.size() == size_t(patternSize) &&
        std::memcmp(cached->source.data(), patternText, size_t(patternSize)) == 0 &&
        cached->hasEscape == (argc == 3) && cached->escape == escape) {
        sqlite3_result_int(context, matches(*cached, text, textSize) ? 1 : 0);
        return;
    }

    const int limit = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (patternSize > limit) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    std::unique_ptr<Pattern> compiled = compile(patternText, patternSize, argc == 3 ? &escape : nullptr);
    sqlite3_result_int(context, matches(*compiled, text, textSize) ? 1 : 0);
    // The engine keeps the compiled pattern for the next rows while the pattern stays the same, and
    // frees it (possibly at once, so it is not used after this).
    sqlite3_set_auxdata(context, 0, compiled.release(), deletePattern);
}

// The 19 initial consonants as compatibility jamo, in the order of the syllable block.
constexpr char32_t Initials[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                   0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                   0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// One character of a search by initials: an initial jamo stands for a consonant.
struct InitialsPattern {
    std::string source;
    std::vector<char32_t> folded;
    std::vector<bool> initial;
};

std::unique_ptr<InitialsPattern> compileInitials(const unsigned char* text, int size) {
    const CaseFolding& folding = CaseFolding::instance();
    auto pattern = std::make_unique<InitialsPattern>();
    pattern->source.assign(reinterpret_cast<const char*>(text), size_t(size));
    const unsigned char* p = text;
    const unsigned char* end = text + size;
    // The pattern is "%" + T + "%".
    if (p < end && *p == '%')
        ++p;
    if (end > p && end[-1] == '%')
        --end;
    while (p < end) {
        const char32_t c = readCodePoint(p, end);
        const bool initial = c >= 0x3131 && c <= 0x314E && InitialConsonantOf(c) == c;
        pattern->folded.push_back(initial ? c : folding.fold(c));
        pattern->initial.push_back(initial);
    }
    return pattern;
}

bool matchesInitials(const InitialsPattern& pattern, const unsigned char* text, int size) {
    const CaseFolding& folding = CaseFolding::instance();
    QVarLengthArray<char32_t, 256> chars;
    const unsigned char* p = text;
    const unsigned char* const end = text + size;
    while (p < end)
        chars.append(folding.fold(readCodePoint(p, end)));
    const qsizetype length = qsizetype(pattern.folded.size());
    for (qsizetype from = 0; from + length <= chars.size(); ++from) {
        qsizetype i = 0;
        for (; i < length; ++i) {
            const char32_t c = chars[from + i];
            const char32_t want = pattern.folded[size_t(i)];
            if (pattern.initial[size_t(i)] ? InitialConsonantOf(c) != want : c != want)
                break;
        }
        if (i == length)
            return true;
    }
    return false;
}

void deleteInitialsPattern(void* pattern) {
    delete static_cast<InitialsPattern*>(pattern);
}

// search_initials(pattern, text)
void initialsFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    const unsigned char* patternText = sqlite3_value_text(argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    if (!patternText || !text)
        return; // NULL
    const int patternSize = sqlite3_value_bytes(argv[0]);
    const int textSize = sqlite3_value_bytes(argv[1]);
    const auto* cached = static_cast<const InitialsPattern*>(sqlite3_get_auxdata(context, 0));
    if (cached && cached->source.size() == size_t(patternSize) &&
        std::memcmp(cached->source.data(), patternText, size_t(patternSize)) == 0) {
        sqlite3_result_int(context, matchesInitials(*cached, text, textSize) ? 1 : 0);
        return;
    }
    // Refused where LIKE refuses the same pattern.
    const int limit = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (patternSize > limit) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    std::unique_ptr<InitialsPattern> compiled = compileInitials(patternText, patternSize);
    sqlite3_result_int(context, matchesInitials(*compiled, text, textSize) ? 1 : 0);
    sqlite3_set_auxdata(context, 0, compiled.release(), deleteInitialsPattern);
}

} // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char32_t InitialConsonantOf(char32_t c) {
    if (c >= 0xAC00 && c <= 0xD7A3)
        return Initials[(c - 0xAC00) / 588];
    if (c >= 0x3131 && c <= 0x314E &&
        std::find(std::begin(Initials), std::end(Initials), c) != std::end(Initials))
        return c;
    return 0;
}

bool IsInitialsPattern(QStringView likePattern) {
    if (likePattern.size() < 3 || !likePattern.startsWith(u'%') || !likePattern.endsWith(u'%'))
        return false;
    const QStringView inner = likePattern.mid(1, likePattern.size() - 2);
    if (inner.contains(u'%') || inner.contains(u'_'))
        return false;
    for (QChar c : inner) {
        if (c.unicode() >= 0x3131 && c.unicode() <= 0x314E && InitialConsonantOf(c.unicode()) == c.unicode())
            return true;
    }
    return false;
}

char32_t FoldSearchCharacter(char32_t c) {
    return CaseFolding::instance().fold(c);
}

bool FoldSearchText(const unsigned char* text, long long size, std::u32string& out) {
    const CaseFolding& folding = CaseFolding::instance();
    const unsigned char* p = text;
    const unsigned char* const end = text + size;
    while (p < end) {
        const char32_t c = readCodePoint(p, end);
        if (c >= RawByte)
            return false;
        out.push_back(folding.fold(c));
    }
    return true;
}

void RegisterSearchFunctions(SqliteConnection& connection) {
    if (!connection.isOpen())
        return;
    // Built here rather than on the first row of the first search.
    CaseFolding::instance();
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function(connection.handle(), "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(connection.handle(), "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(connection.handle(), "search_initials", 2, flags, nullptr, initialsFunction,
                            nullptr, nullptr);
}

} // namespace quotarium
