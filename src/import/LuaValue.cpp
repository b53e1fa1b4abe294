/*
 * Gives Lua values their display text and field lookup, compares and hashes them as table keys,
 * and turns the characters of a numeral into a number. ReadLuaNumeral() tries an integer first and
 * falls back to the C library's float reader. SameLuaKey() and LuaKeyHash() both pass number keys
 * through KeyInteger(), which keeps them in agreement, as a hash set using the pair requires.
 */
#include "import/LuaValue.h"

#include <QHashFunctions>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <locale.h>
#include <stdlib.h>

namespace quotarium {

QString LuaValue::text() const {
    if (type == Type::String)
        return QString::fromUtf8(string);
    if (type == Type::Number) {
        if (isInteger)
            return QString::number(integer);
        // Whole floats print without an exponent: 1000000.0 gives "1000000", where the 'g' format
        // would give "1e+06". The bound also keeps the cast within range.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return QString();
}

const LuaValue& LuaValue::field(QByteArrayView key) const {
    // Static, so that the returned reference stays valid after the call. A reference to a found
    // field lives only as long as its table.
    static const LuaValue nil;
    if (type != Type::Table)
        return nil;
    // A linear search that compares string keys only: field("1") does not find the positional key
    // 1.
    for (const auto& [k, v] : table->fields)
        if (k.type == Type::String && k.string == key)
            return v;
    return nil;
}

namespace {

int HexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The integer that a number key stands for: Lua keys a float with an integral value by that integer.
bool KeyInteger(const LuaValue& key, qint64& out) {
    if (key.isInteger) {
        out = key.integer;
        return true;
    }
    // The range is tested before the cast, which is undefined outside it. 2^63 itself does not fit
    // and is excluded; NaN and the infinities fail here too.
    if (key.number >= -0x1p63 && key.number < 0x1p63 && key.number == std::trunc(key.number)) {
        out = static_cast<qint64>(key.number);
        return true;
    }
    return false;
}

} // namespace

bool ReadLuaNumeral(QByteArrayView numeral, LuaValue& out) {
    const bool hex = numeral.size() > 1 && numeral[0] == '0' && (numeral[1] | 0x20) == 'x';
    const QByteArrayView digits = hex ? numeral.sliced(2) : numeral;
    // all_of is true for an empty range, so the emptiness check keeps a bare "0x" from being read
    // as 0; strtod_l then stops at the 'x' and it is refused.
    const bool integral = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
        return hex ? std::isxdigit(static_cast<unsigned char>(c))
                   : std::isdigit(static_cast<unsigned char>(c));
    });
    out.type = LuaValue::Type::Number;
    out.isInteger = false;
    if (integral) {
        quint64 value = 0;
        bool fits = true;
        for (const char c : digits) {
            const int digit = HexValue(c);
            // Asks whether value * 10 + digit would pass the maximum, without computing it:
            // 9223372036854775807 fits, and with a final 8 it does not. Hexadecimal skips the test
            // and wraps, so sixteen F digits give -1.
            if (!hex && value > quint64(std::numeric_limits<qint64>::max() - digit) / 10)
                fits = false;
            value = value * (hex ? 16 : 10) + quint64(digit);
        }
        if (fits) {
            out.isInteger = true;
            out.integer = static_cast<qint64>(value);
            out.number = static_cast<double>(out.integer);
            return true;
        }
    }
    // The program runs in the user's locale; a numeral's point is always '.'.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    const QByteArray text = numeral.toByteArray();
    char* end = nullptr;
    out.number = strtod_l(text.constData(), &end, cLocale);
    // The whole numeral must be used up, which refuses "1..2". Overflow is no failure, and `out`
    // may be changed even when this is false.
    return !text.isEmpty() && end == text.constData() + text.size();
}

bool SameLuaKey(const LuaValue& a, const LuaValue& b) {
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case LuaValue::Type::Boolean:
        return a.boolean == b.boolean;
    case LuaValue::Type::String:
        return a.string == b.string;
    case LuaValue::Type::Number: {
        qint64 ia = 0;
        qint64 ib = 0;
        const bool integralA = KeyInteger(a, ia);
        const bool integralB = KeyInteger(b, ib);
        // Integral keys compare as integers, because doubles would merge neighbours:
        // 9007199254740993 and 9007199254740992.0 are equal as doubles but are two keys.
        if (integralA || integralB)
            return integralA && integralB && ia == ib;
        return a.number == b.number;
    }
    default:
        return false; // a table is a key of its own; nil and NaN are no keys
    }
}

size_t LuaKeyHash(const LuaValue& key) {
    switch (key.type) {
    case LuaValue::Type::Boolean:
        return key.boolean;
    case LuaValue::Type::String:
        return qHash(key.string);
    case LuaValue::Type::Number: {
        qint64 i = 0;
        // Keys that are equal must hash alike, so 1.0 is hashed as the integer 1 and -0.0 as 0.
        return KeyInteger(key, i) ? qHash(i) : qHash(key.number);
    }
    default:
        return 0;
    }
}

} // namespace quotarium
