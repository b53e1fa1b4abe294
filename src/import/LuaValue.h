#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace quotarium {

struct LuaTable;

// A value of a Lua table literal: nil, a Boolean, a number, a string or a table.
struct LuaValue {
    enum class Type { Nil, Boolean, Number, String, Table };

    Type type = Type::Nil;
    bool boolean = false;
    // A number is an integer, as Lua 5.3 reads a numeral without a point or an exponent that fits in
    // 64 bits (a hexadecimal one wraps around), or else a float; `number` holds it as a float either way.
    bool isInteger = false;
    qint64 integer = 0;
    double number = 0;
    QByteArray string; // the bytes of a string, escapes resolved
    std::shared_ptr<const LuaTable> table;

    bool isTable() const { return type == Type::Table; }
    // The string as UTF-8 text; a number as its shortest decimal text ("inf" for an infinite one);
    // anything else empty.
    QString text() const;
    // The field of a table under a string key; nil for anything else.
    const LuaValue& field(QByteArrayView key) const;
};

// A table in the order of its fields; positional values have the keys 1, 2, 3 … A key written twice is
// one field, in the place where it first stands, with the value written last (as Lua keeps it).
struct LuaTable {
    std::vector<std::pair<LuaValue, LuaValue>> fields;
};

// The value of a numeral as Lua reads it (the numeral as its lexer takes it: digits, points, an
// exponent with its sign, no sign in front): without a point or an exponent an integer, where a decimal
// one that does not fit in 64 bits is a float instead and a hexadecimal one wraps around; otherwise a
// float as C reads it (1e309 is infinite, 0x1p4 is 16). False for anything that is no numeral.
bool ReadLuaNumeral(QByteArrayView numeral, LuaValue& out);

// Whether two keys are one key of a table, as Lua compares them: 1 and 1.0 are one key; tables are
// keys of their own. And a hash that agrees with it.
bool SameLuaKey(const LuaValue& a, const LuaValue& b);
size_t LuaKeyHash(const LuaValue& key);

} // namespace quotarium
