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
    double number = 0;
    QByteArray string; // the bytes of a string, escapes resolved
    std::shared_ptr<const LuaTable> table;

    bool isTable() const { return type == Type::Table; }
    // The string as UTF-8 text; a number as its shortest decimal text; anything else empty.
    QString text() const;
    // The field of a table under a string key; nil for anything else.
    const LuaValue& field(QByteArrayView key) const;
};

// A table in the order of its fields; positional values have the keys 1, 2, 3 …
struct LuaTable {
    std::vector<std::pair<LuaValue, LuaValue>> fields;
};

struct LuaParseResult {
    bool ok = false;
    LuaValue value;
    QString errorText; // the line and what was expected there
};

// Reads one Lua value written as a literal, as KOReader writes its sidecar files: an optional
// "return", then nil, true, false, a number (decimal, hexadecimal, with a sign), a string (quoted with
// ' or " and Lua's escapes, or long brackets [[…]], [==[…]==]) or a table of them ({ [key] = value,
// name = value, value; … }), with "--" and "--[[ ]]" comments anywhere between. Nothing is run: any
// other expression (a call, an operator, a variable) is an error. Tables nest at most MaxDepth deep
// and a text holds at most MaxValues values, so a hostile file ends in an error, not in a crash.
LuaParseResult ParseLuaLiteral(QByteArrayView text);

constexpr int LuaMaxDepth = 100;
constexpr qsizetype LuaMaxValues = 2'000'000;

} // namespace quotarium
