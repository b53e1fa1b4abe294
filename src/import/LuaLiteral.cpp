/*
 * Builds a LuaValue from the bytes of one literal by recursive descent. parse() takes an optional
 * leading "return" and hands over to value(), which picks a reader by the first byte; table()
 * calls value() again for bracketed keys and for the items, so nesting in the text becomes
 * recursion here. The readers share one position, one line number, one count of values and the
 * first error message. value() and table() pass a failed read straight up to parse(), which words
 * the message and drops what was built. FieldPlaces finds a repeated key by hash instead of by a
 * search through the earlier fields.
 */
#include "import/LuaLiteral.h"

#include <cmath>
#include <limits>
#include <unordered_set>

namespace quotarium {

namespace {

// The argument must be a hexadecimal digit already checked. Setting bit 0x20 makes a letter lower
// case: 'F' becomes 'f', which gives 5 + 10 = 15.
int HexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

using Fields = std::vector<std::pair<LuaValue, LuaValue>>;

// The places of a table's fields by key, to find a key written twice.
class FieldPlaces {
public:
    // Keeps a pointer to the vector, not to its elements, so the vector may grow and reallocate;
    // it must stay where it is and outlive this object.
    explicit FieldPlaces(const Fields& fields)
        : places_(0, Hash{&fields}, Equal{&fields}) {}

    // The place of an earlier field with the key of the field at `place`, or -1 after taking note of it.
    qsizetype earlier(qsizetype place) {
        // The set compares through the vector, so the field must already be stored at `place`. If
        // an equal key is known, nothing is inserted and the iterator gives the earlier place; the
        // caller can then remove the last field without leaving a stale index behind.
        const auto [it, added] = places_.insert(place);
        return added ? -1 : *it;
    }

private:
    struct Hash {
        const Fields* fields;
        size_t operator()(qsizetype i) const { return LuaKeyHash((*fields)[size_t(i)].first); }
    };
    struct Equal {
        const Fields* fields;
        bool operator()(qsizetype a, qsizetype b) const {
            return SameLuaKey((*fields)[size_t(a)].first, (*fields)[size_t(b)].first);
        }
    };
    // Holds indices only; hashing and comparing look up the keys behind them, so a key must not
    // change once its place is noted.
    std::unordered_set<qsizetype, Hash, Equal> places_;
};

class Parser {
public:
    explicit Parser(QByteArrayView text)
        : s_(text) {}

    LuaParseResult parse() {
        LuaParseResult result;
        skipSpace();
        // word() needs the whole word, so "return{1}" passes but "returned" is left for value() to
        // refuse.
        if (word("return"))
            skipSpace();
        bool read = value(result.value, 0);
        if (read) {
            skipSpace();
            read = pos_ == s_.size() || fail(QStringLiteral("값 뒤에 다른 내용이 있습니다"));
        }
        if (!read) {
            result.ok = false;
            result.errorText = QStringLiteral("Lua 표를 읽을 수 없습니다: %1번째 줄, %2")
                                   .arg(line_)
                                   .arg(error_.isEmpty() ? QStringLiteral("알 수 없는 내용") : error_);
            // A table may have failed halfway, so the caller gets nil and not a part of the data.
            result.value = LuaValue();
            return result;
        }
        result.ok = true;
        return result;
    }

private:
    // Keeps the first message and returns false, so that callers can write "return fail(…)". An
    // unclosed comment inside a table runs to the end of the text; the "table not closed" error
    // that follows must not hide it.
    bool fail(const QString& text) {
        if (error_.isEmpty())
            error_ = text;
        return false;
    }

    // Past the end this gives '\0', so lookahead needs no bounds check. A zero byte in the text
    // looks the same, which is why loops over arbitrary content ask more() as well.
    char peek(qsizetype ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
    bool more() const { return pos_ < s_.size(); }

    // Steps over one byte and counts a line at '\n', so "\r\n" counts once. Code that may stand on
    // a line break must use this; a bare ++pos_ is for bytes known to be something else, or the
    // line in the error would be wrong.
    void advance() {
        if (s_[pos_] == '\n')
            ++line_;
        ++pos_;
    }

    static bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

    bool startsWord(const char* w) const {
        const QByteArrayView wv(w);
        // The byte after the word must not continue a name: "nil," matches "nil", "nilly" does
        // not.
        return s_.sliced(pos_).startsWith(wv) && !isNameChar(peek(wv.size()));
    }

    bool word(const char* w) {
        if (!startsWord(w))
            return false;
        pos_ += QByteArrayView(w).size();
        return true;
    }

    // The level of a long bracket opening at the position ("[[" is 0, "[==[" is 2), or -1.
    int longBracketLevel() const {
        if (peek() != '[')
            return -1;
        // Counts the '=' signs from the second byte on; "[=x" has no second bracket and gives -1.
        qsizetype i = 1;
        while (peek(i) == '=')
            ++i;
        return peek(i) == '[' ? static_cast<int>(i - 1) : -1;
    }

    // Call only where longBracketLevel() is not negative. Appends the content to `out`, or skips
    // it when `out` is null, as for a comment.
    bool longBracket(QByteArray* out) {
        const int level = longBracketLevel();
        // Both brackets and the signs between them: "[==[" has level 2 and takes 4 bytes.
        pos_ += level + 2;
        // A line break right after the opening bracket is not part of the string.
        if (peek() == '\r' || peek() == '\n') {
            const char first = peek();
            advance();
            // Two different break characters are one line break ("\r\n"); with "\n\n" only the
            // first is dropped and the second belongs to the string.
            if ((peek() == '\r' || peek() == '\n') && peek() != first)
                advance();
        }
        while (more()) {
            if (peek() == ']') {
                qsizetype i = 1;
                while (peek(i) == '=')
                    ++i;
                // A closing bracket of another level is content. Only its first ']' is then taken,
                // since the next one may start the real end: in "[=[a]]=]" the string is "a]".
                if (peek(i) == ']' && i - 1 == level) {
                    pos_ += i + 1;
                    return true;
                }
            }
            if (out)
                out->append(peek());
            advance();
        }
        return fail(QStringLiteral("닫히지 않은 긴 문자열이나 주석이 있습니다"));
    }

    void skipSpace() {
        while (more()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '-' && peek(1) == '-') {
                pos_ += 2;
                // The bracket must follow the dashes directly; "-- [[" is a comment to the end of
                // its line.
                if (longBracketLevel() >= 0) {
                    if (!longBracket(nullptr))
                        return;
                } else {
                    // Stops before the '\n', so that the next round counts it through advance().
                    while (more() && peek() != '\n')
                        advance();
                }
            } else {
                return;
            }
        }
    }

    bool countValue() {
        // One count for the whole text, raised before the value is read. "{[1] = 2}" counts 3: the
        // table, the key and the item; name keys and positional indices are not counted.
        if (++values_ > LuaMaxValues)
            return fail(QStringLiteral("값이 너무 많습니다"));
        return true;
    }

    // `out` must be a fresh LuaValue: nil leaves it untouched, and the string readers append to
    // it. `depth` is the number of tables around this value, 0 at the top.
    bool value(LuaValue& out, int depth) {
        if (!countValue())
            return false;
        skipSpace();
        if (!more())
            return fail(QStringLiteral("값이 있어야 할 곳에서 끝났습니다"));
        const char c = peek();
        if (c == '{')
            return table(out, depth + 1);
        if (c == '"' || c == '\'') {
            out.type = LuaValue::Type::String;
            return quoted(out.string);
        }
        // A '[' that opens no long bracket falls through to the error at the end.
        if (longBracketLevel() >= 0) {
            out.type = LuaValue::Type::String;
            return longBracket(&out.string);
        }
        if (word("nil"))
            return true;
        if (word("true") || word("false")) {
            out.type = LuaValue::Type::Boolean;
            out.boolean = s_[pos_ - 1] == 'e' && s_[pos_ - 2] == 'u'; // "true", not "false"
            return true;
        }
        // skipSpace() has already taken any "--" as a comment, so a '-' here is a minus.
        if (c == '-' || startsNumber())
            return numberValue(out);
        return fail(QStringLiteral("값이 아닌 내용이 있습니다"));
    }

    bool startsNumber() const {
        const auto digit = [](char d) { return d >= '0' && d <= '9'; };
        return digit(peek()) || (peek() == '.' && digit(peek(1))) || startsWord("inf") || startsWord("nan");
    }

    // A number, after any unary minuses ("- -5" is 5; "--" starts a comment).
    bool numberValue(LuaValue& out) {
        bool negative = false;
        while (peek() == '-') {
            negative = !negative;
            // The dash is consumed before skipSpace() runs, so in "- -5" it sees " -5" and not the
            // start of a comment.
            ++pos_;
            skipSpace();
        }
        out.type = LuaValue::Type::Number;
        if (word("inf")) {
            out.number = std::numeric_limits<double>::infinity();
        } else if (word("nan")) {
            out.number = std::numeric_limits<double>::quiet_NaN();
        } else {
            if (!startsNumber())
                return fail(QStringLiteral("- 뒤에 숫자가 있어야 합니다"));
            // The numeral is what Lua's lexer takes: digits, points, and an exponent with its sign.
            const qsizetype start = pos_;
            // The prefix decides which letter is the exponent, because 'e' is a digit in
            // hexadecimal: "1e+5" is one numeral, while "0x1e+5" ends before the '+'.
            const bool hex = peek() == '0' && (peek(1) | 0x20) == 'x';
            if (hex)
                pos_ += 2;
            const char exponent = hex ? 'p' : 'e';
            for (;;) {
                if ((peek() | 0x20) == exponent) {
                    ++pos_;
                    if (peek() == '+' || peek() == '-')
                        ++pos_;
                } else if (std::isxdigit(static_cast<unsigned char>(peek())) || peek() == '.') {
                    ++pos_;
                } else {
                    break;
                }
            }
            // The loop takes more than is valid, such as "1..2" or "12ab", and ReadLuaNumeral()
            // refuses what does not parse as a whole. A name character left over, as in "12x",
            // fails before that.
            if (isNameChar(peek()) || !ReadLuaNumeral(s_.sliced(start, pos_ - start), out))
                return fail(QStringLiteral("숫자가 잘못되었습니다"));
        }
        if (negative) {
            // Lua's integers wrap around: -(-9223372036854775807 - 1) is itself.
            out.integer = static_cast<qint64>(0 - static_cast<quint64>(out.integer));
            // An integer's float is derived anew so that both fields agree: -0 gives 0.0, whereas
            // the float -0.0 keeps its sign.
            out.number = out.isInteger ? static_cast<double>(out.integer) : -out.number;
        }
        return true;
    }

    // The last branch writes four bytes for whatever is left, so the caller passes no number above
    // 0x10FFFF. 0xAC00 takes the three-byte branch and becomes EA B0 80.
    static void appendUtf8(QByteArray& out, quint32 code) {
        if (code < 0x80) {
            out.append(char(code));
        } else if (code < 0x800) {
            out.append(char(0xC0 | (code >> 6)));
            out.append(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.append(char(0xE0 | (code >> 12)));
            out.append(char(0x80 | ((code >> 6) & 0x3F)));
            out.append(char(0x80 | (code & 0x3F)));
        } else {
            out.append(char(0xF0 | (code >> 18)));
            out.append(char(0x80 | ((code >> 12) & 0x3F)));
            out.append(char(0x80 | ((code >> 6) & 0x3F)));
            out.append(char(0x80 | (code & 0x3F)));
        }
    }

    // Starts on the opening quote, which also decides the closing one: a ' may stand unescaped
    // between double quotes. The result is bytes and need not be valid UTF-8, since \x and decimal
    // escapes can write any byte.
    bool quoted(QByteArray& out) {
        const char quote = peek();
        ++pos_;
        while (more()) {
            const char c = peek();
            if (c == quote) {
                ++pos_;
                return true;
            }
            if (c == '\n' || c == '\r')
                return fail(QStringLiteral("문자열이 줄 끝까지 닫히지 않았습니다"));
            if (c != '\\') {
                out.append(c);
                ++pos_;
                continue;
            }
            ++pos_;
            // A backslash as the last byte leaves the loop for the "not closed" error below it.
            if (!more())
                break;
            const char e = peek();
            switch (e) {
            case 'n':
                out.append('\n');
                ++pos_;
                break;
            case 't':
                out.append('\t');
                ++pos_;
                break;
            case 'r':
                out.append('\r');
                ++pos_;
                break;
            case 'a':
                out.append('\a');
                ++pos_;
                break;
            case 'b':
                out.append('\b');
                ++pos_;
                break;
            case 'f':
                out.append('\f');
                ++pos_;
                break;
            case 'v':
                out.append('\v');
                ++pos_;
                break;
            case '\\':
            case '"':
            case '\'':
                out.append(e);
                ++pos_;
                break;
            case '\n':
            case '\r': {
                // A backslash before a line break keeps the line break.
                out.append('\n');
                advance();
                // A "\r\n" after the backslash adds one '\n'. Comparing with the first character
                // keeps a second equal break out of the escape, so it ends the string with an
                // error.
                if ((peek() == '\n' || peek() == '\r') && peek() != e)
                    advance();
                break;
            }
            case 'z':
                ++pos_;
                // Skips line breaks too, which is how a string can go on in the next line without
                // holding the break.
                while (more() && std::isspace(static_cast<unsigned char>(peek())))
                    advance();
                break;
            case 'x': {
                ++pos_;
                int v = 0;
                // Exactly two digits: "\x41" is 4 * 16 + 1 = 65. At the end of the text peek()
                // gives '\0', which is no digit, so a cut escape fails here.
                for (int i = 0; i < 2; ++i) {
                    const char h = peek();
                    if (!std::isxdigit(static_cast<unsigned char>(h)))
                        return fail(QStringLiteral("\\x 뒤에 16진수 두 자리가 있어야 합니다"));
                    v = v * 16 + HexValue(h);
                    ++pos_;
                }
                out.append(char(v));
                break;
            }
            case 'u': {
                ++pos_;
                if (peek() != '{')
                    return fail(QStringLiteral("\\u 뒤에 {가 있어야 합니다"));
                ++pos_;
                quint32 v = 0;
                bool any = false;
                while (std::isxdigit(static_cast<unsigned char>(peek()))) {
                    v = v * 16 + quint32(HexValue(peek()));
                    if (v > 0x7FFFFFFF)
                        return fail(QStringLiteral("\\u의 문자 번호가 너무 큽니다"));
                    any = true;
                    ++pos_;
                }
                if (!any || peek() != '}')
                    return fail(QStringLiteral("\\u{…}가 잘못되었습니다"));
                ++pos_;
                // A surrogate or a number past Unicode (Lua 5.4 writes up to 2^31) is no character:
                // the text shows, and a card keeps, one replacement character for it.
                appendUtf8(out, (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF ? 0xFFFD : v);
                break;
            }
            default:
                if (e >= '0' && e <= '9') {
                    int v = 0;
                    // At most three decimal digits belong to the escape: "\0651" is byte 65
                    // followed by the character '1'.
                    for (int i = 0; i < 3 && peek() >= '0' && peek() <= '9'; ++i) {
                        v = v * 10 + (peek() - '0');
                        ++pos_;
                    }
                    if (v > 255)
                        return fail(QStringLiteral("\\ 뒤의 바이트 값이 255보다 큽니다"));
                    out.append(char(v));
                    break;
                }
                return fail(QStringLiteral("문자열에 알 수 없는 \\ 이스케이프가 있습니다"));
            }
        }
        return fail(QStringLiteral("문자열이 닫히지 않았습니다"));
    }

    bool table(LuaValue& out, int depth) {
        // Checked before any recursion, so the text cannot drive the call stack deeper than the
        // limit; the outermost table has depth 1.
        if (depth > LuaMaxDepth)
            return fail(QStringLiteral("표가 너무 깊이 중첩되어 있습니다"));
        ++pos_; // '{'
        auto t = std::make_shared<LuaTable>();
        FieldPlaces places(t->fields);
        // Only positional values advance this: {"a", [7] = "b", "c"} has the keys 1, 7 and 2. A
        // positional nil uses up an index as well.
        qint64 nextIndex = 1;
        for (;;) {
            skipSpace();
            if (!more())
                return fail(QStringLiteral("표가 닫히지 않았습니다"));
            // Checked at the start of each round, so "{}" and a separator before the brace, as in
            // "{1,}", both end here.
            if (peek() == '}') {
                ++pos_;
                break;
            }
            LuaValue key;
            LuaValue val;
            // "[[" is a long string standing as a positional value; a long string as a key needs a
            // space, as in "[ [[k]] ] = 1".
            if (peek() == '[' && longBracketLevel() < 0) {
                ++pos_;
                if (!value(key, depth))
                    return false;
                skipSpace();
                if (peek() != ']')
                    return fail(QStringLiteral("]가 있어야 합니다"));
                ++pos_;
                skipSpace();
                if (peek() != '=')
                    return fail(QStringLiteral("=가 있어야 합니다"));
                ++pos_;
                if (!value(val, depth))
                    return false;
                if (key.type == LuaValue::Type::Nil)
                    return fail(QStringLiteral("nil은 표의 키가 될 수 없습니다"));
                // NaN differs from itself, so such a key could never be found again.
                if (key.type == LuaValue::Type::Number && std::isnan(key.number))
                    return fail(QStringLiteral("nan은 표의 키가 될 수 없습니다"));
            } else if (startsNameKey()) {
                const qsizetype start = pos_;
                while (isNameChar(peek()))
                    ++pos_;
                key.type = LuaValue::Type::String;
                // Copies the bytes, so the finished table does not depend on the parsed text.
                key.string = s_.sliced(start, pos_ - start).toByteArray();
                skipSpace();
                if (peek() != '=')
                    return fail(QStringLiteral("이름 뒤에 =가 있어야 합니다"));
                ++pos_;
                if (!value(val, depth))
                    return false;
            } else {
                if (!value(val, depth))
                    return false;
                key.type = LuaValue::Type::Number;
                key.isInteger = true;
                key.integer = nextIndex++;
                key.number = static_cast<double>(key.integer);
            }
            // Appended before the lookup, because FieldPlaces reads the key from the vector.
            t->fields.emplace_back(std::move(key), std::move(val));
            // Tables used as keys are distinct from each other and share one hash value, so noting
            // them would only slow the set down.
            if (t->fields.back().first.type != LuaValue::Type::Table) {
                const qsizetype earlier = places.earlier(qsizetype(t->fields.size()) - 1);
                if (earlier >= 0) {
                    // In {a = 1, b = 2, a = 3} the third field finds place 0, gives it the value 3
                    // and is removed, which leaves a = 3, b = 2.
                    t->fields[size_t(earlier)].second = std::move(t->fields.back().second);
                    t->fields.pop_back();
                }
            }
            skipSpace();
            if (peek() == ',' || peek() == ';') {
                ++pos_;
            } else if (peek() != '}') {
                // A closing brace is left for the next round; anything else here means that two
                // items lack a separator.
                return fail(QStringLiteral("표의 항목 사이에 , 가 있어야 합니다"));
            }
        }
        out.type = LuaValue::Type::Table;
        out.table = std::move(t);
        return true;
    }

    // Whether a name that is no keyword starts here and "=" follows it: the key of a field. Any other
    // name is read as a value (inf, nan), or refused as a variable.
    bool startsNameKey() {
        if (!isNameStart(peek()) || startsWord("nil") || startsWord("true") || startsWord("false"))
            return false;
        const qsizetype pos = pos_;
        const int line = line_;
        const QString error = error_;
        while (isNameChar(peek()))
            ++pos_;
        skipSpace();
        // "==" is a comparison, not a field, so "a == b" goes to value() and is refused there.
        const bool key = peek() == '=' && peek(1) != '=';
        // The lookahead may have crossed line breaks or met an unclosed comment. Everything it
        // changed is put back, because the caller reads the same bytes again and would count those
        // lines twice.
        pos_ = pos;
        line_ = line;
        error_ = error;
        return key;
    }

    // Only a view: the text must stay alive while the parser runs.
    QByteArrayView s_;
    qsizetype pos_ = 0;
    int line_ = 1;
    qsizetype values_ = 0;
    // Empty until the first failure.
    QString error_;
};

} // namespace

LuaParseResult ParseLuaLiteral(QByteArrayView text) {
    // A new parser for each call, so no position or error carries over.
    return Parser(text).parse();
}

} // namespace quotarium
