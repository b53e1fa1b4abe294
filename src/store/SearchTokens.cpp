#include "store/SearchTokens.h"

#include "store/SearchFunctions.h"

#include <algorithm>
#include <charconv>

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

std::string utf8Of(const std::u32string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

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

void appendToken(std::string& out, std::uint64_t key) {
    const std::uint64_t kind = key >> 62;
    const auto a = char32_t((key >> 21) & 0x1FFFFF);
    const auto b = char32_t(key & 0x1FFFFF);
    if (kind == InitialUnigram || kind == InitialBigram)
        out += 'i';
    appendHex(out, a);
    if (kind == Bigram || kind == InitialBigram) {
        out += 'x';
        appendHex(out, b);
    }
}

void collectGrams(const std::u32string& text, std::vector<std::uint64_t>& keys) {
    for (size_t i = 0; i < text.size(); ++i) {
        keys.push_back(gramKey(Unigram, text[i]));
        if (i + 1 < text.size())
            keys.push_back(gramKey(Bigram, text[i], text[i + 1]));
        const char32_t initial = InitialConsonantOf(text[i]);
        if (!initial)
            continue;
        keys.push_back(gramKey(InitialUnigram, initial));
        if (i + 1 < text.size()) {
            if (const char32_t next = InitialConsonantOf(text[i + 1]))
                keys.push_back(gramKey(InitialBigram, initial, next));
        }
    }
}

IndexedCard indexedCard(QByteArrayView citation, QByteArrayView source) {
    IndexedCard card;
    std::u32string foldedCitation;
    std::u32string foldedSource;
    if (!foldColumn(citation, foldedCitation) || !foldColumn(source, foldedSource)) {
        card.odd = true;
        return card;
    }
    std::vector<std::uint64_t> keys;
    keys.reserve((foldedCitation.size() + foldedSource.size()) * 4);
    collectGrams(foldedCitation, keys);
    collectGrams(foldedSource, keys);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    card.grams.reserve(keys.size() * 8);
    for (std::uint64_t key : keys) {
        if (!card.grams.empty())
            card.grams += ' ';
        appendToken(card.grams, key);
    }
    card.citation = utf8Of(foldedCitation);
    card.source = utf8Of(foldedSource);
    return card;
}

} // namespace quotarium::search_tokens
