/*
 * Turns a card's citation and source into the token texts that the full-text tables hold. Both
 * columns are folded, their characters and neighbouring pairs packed into 64-bit keys, and each
 * distinct key written once as a word; the source's distinct runs of four follow in the same text,
 * while the citation's runs go to a text of their own. A column that cannot be folded or carried
 * makes the card odd, with no tokens at all. Equal input must give equal tokens, because removing
 * a card from the index builds them again from its old texts.
 */
#include "store/SearchTokens.h"

#include "store/SearchFunctions.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace quotarium::search_tokens {

bool carried(char32_t c) {
    return c != 0 && c != 0xFFFE && c != 0xFFFF;
}

bool foldColumn(QByteArrayView bytes, std::u32string& out) {
    out.clear();
    if (!FoldSearchText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out))
        return false;
    return std::all_of(out.begin(), out.end(), carried);
}

// A code point fits in 21 bits (at most 0x10FFFF): b takes bits 0 to 20, a bits 21 to 41 and kind
// the top two, the layout appendToken unpacks.
std::uint64_t gramKey(std::uint64_t kind, char32_t a, char32_t b) {
    return (kind << 62) | (std::uint64_t(a) << 21) | std::uint64_t(b);
}

namespace {
void appendHex(std::string& out, char32_t c) {
    char buffer[8];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::uint32_t(c), 16).ptr;
    out.append(buffer, end);
}
} // namespace

// Hex digits contain neither i nor x, so the kinds cannot be confused: the character a gives 61,
// the pair ab gives 61x62, and a pair of initials starts with i.
void appendToken(std::string& out, std::uint64_t key) {
    const std::uint64_t kind = key >> 62;
    const auto a = char32_t((key >> 21) & 0x1FFFFF);
    const auto b = char32_t(key & 0x1FFFFF);
    if (kind == InitialBigram)
        out += 'i';
    appendHex(out, a);
    if (kind != Unigram) {
        out += 'x';
        appendHex(out, b);
    }
}

// Appends without clearing, so both columns can share one list while no pair spans them; abc gives
// a, ab, b, bc, c.
void collectGrams(const std::u32string& text, std::vector<std::uint64_t>& keys) {
    // A lone initial consonant is found by the syllables it begins (and the jamo itself), which
    // the unigrams hold; pairs of initials have tokens of their own.
    for (size_t i = 0; i < text.size(); ++i) {
        keys.push_back(gramKey(Unigram, text[i]));
        if (i + 1 >= text.size())
            continue;
        keys.push_back(gramKey(Bigram, text[i], text[i + 1]));
        if (const char32_t initial = InitialConsonantOf(text[i])) {
            if (const char32_t next = InitialConsonantOf(text[i + 1]))
                keys.push_back(gramKey(InitialBigram, initial, next));
        }
    }
}

void appendQuadRun(std::string& out, const char32_t* run, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const char32_t c = run[i];
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += char(c);
        } else if (c < 0x80) {
            // The ascii tokenizer splits at ASCII spaces and punctuation but keeps bytes from 0x80
            // up, so two such bytes hold the run together as one token: a space (0x20) becomes C0
            // A0. Valid UTF-8 never contains C0 or C1, so this cannot clash with other characters.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            AppendUtf8(out, c);
        }
    }
}

namespace {

// The runs of four of a text that ends with TextEnd; none for a text shorter than three characters, which
// no search of three or more finds.
constexpr size_t Quad = 4;
template <typename Each> void forEachQuad(const std::u32string& ended, const Each& each) {
    for (size_t i = 0; i + Quad <= ended.size(); ++i)
        each(ended.data() + i);
}

} // namespace

// Repeats and order are kept, so a token's position is that of its first character, which phrase
// searches rely on; abcd gives two runs, the second ending in TextEnd.
std::string quadTokens(const std::u32string& text) {
    std::string out;
    out.reserve(text.size() * 8);
    thread_local std::u32string ended;
    ended.assign(text);
    ended += TextEnd;
    forEachQuad(ended, [&out](const char32_t* run) {
        if (!out.empty())
            out += ' ';
        appendQuadRun(out, run, Quad);
    });
    return out;
}

void appendSourceQuad(std::string& out, const char32_t* run, size_t length) {
    out += 's';
    appendQuadRun(out, run, length);
}

namespace {

// The distinct keys of a card, in no particular order: a small open-addressing set, cleared by a
// new generation instead of a fill.
class KeySet {
public:
    void clear() {
        // After the counter wraps, old stamps could match a new generation, so they are zeroed and
        // 0 stays the mark of a free slot.
        if (++generation_ == 0) {
            std::fill(stamps_.begin(), stamps_.end(), 0);
            generation_ = 1;
        }
        size_ = 0;
    }
    bool insert(std::uint64_t key) {
        // At most half the slots are filled, so the probing in place() always meets a free one;
        // the 513th key turns 1024 slots into 2048.
        if ((size_ + 1) * 2 > slots_.size())
            grow();
        return place(key);
    }

private:
    bool place(std::uint64_t key) {
        const size_t mask = slots_.size() - 1;
        size_t at = size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (stamps_[at] == generation_) {
            if (slots_[at] == key)
                return false;
            at = (at + 1) & mask;
        }
        stamps_[at] = generation_;
        slots_[at] = key;
        ++size_;
        return true;
    }
    void grow() {
        std::vector<std::uint64_t> keys;
        keys.reserve(size_);
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (stamps_[i] == generation_)
                keys.push_back(slots_[i]);
        }
        // The size stays a power of two, as the mask in place() requires.
        const size_t size = std::max<size_t>(slots_.size() * 2, 1024);
        slots_.assign(size, 0);
        stamps_.assign(size, 0);
        generation_ = 1;
        size_ = 0;
        for (std::uint64_t key : keys)
            place(key);
    }

    std::vector<std::uint64_t> slots_;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t generation_ = 1;
    size_t size_ = 0;
};

} // namespace

IndexedCard indexedCard(QByteArrayView citation, QByteArrayView source) {
    IndexedCard card;
    thread_local std::u32string foldedCitation;
    thread_local std::u32string foldedSource;
    if (!foldColumn(citation, foldedCitation) || !foldColumn(source, foldedSource)) {
        card.odd = true;
        return card;
    }
    thread_local std::vector<std::uint64_t> keys;
    thread_local KeySet distinct;
    keys.clear();
    collectGrams(foldedCitation, keys);
    collectGrams(foldedSource, keys);
    distinct.clear();
    card.grams.reserve(keys.size() * 8);
    for (std::uint64_t key : keys) {
        if (!distinct.insert(key))
            continue;
        if (!card.grams.empty())
            card.grams += ' ';
        appendToken(card.grams, key);
    }
    // A source's runs, distinct: sources are short, so a sorted list is enough.
    thread_local std::vector<std::u32string_view> runs;
    runs.clear();
    // Added only after collectGrams, so the end mark enters no gram, and before the runs are
    // taken, since they are views into this string.
    foldedSource += TextEnd;
    forEachQuad(foldedSource, [](const char32_t* run) { runs.emplace_back(run, Quad); });
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    for (std::u32string_view run : runs) {
        if (!card.grams.empty())
            card.grams += ' ';
        appendSourceQuad(card.grams, run.data(), run.size());
    }
    card.quads = quadTokens(foldedCitation);
    return card;
}

} // namespace quotarium::search_tokens
