#pragma once

#include "import/LuaValue.h"

#include <QByteArrayView>
#include <QString>

namespace quotarium {

struct LuaParseResult {
    bool ok = false;
    LuaValue value;
    QString errorText; // the line and what was expected there
};

// Reads one Lua value written as a literal, as KOReader writes its sidecar files: an optional
// "return", then nil, true, false, a number (a numeral as Lua's lexer reads it: 12, 5., .5, 1e309,
// 0x1F, 0x1p4; with unary minuses), a string (quoted with ' or " and Lua's escapes, or long brackets
// [[…]], [==[…]==]) or a table of them ({ [key] = value, name = value, value; … }), with "--" and
// "--[[ ]]" comments anywhere between. The words inf and nan, which KOReader's writer leaves for an
// infinite or undefined number, are read as those numbers. Nothing is run: any other expression (a call,
// an operator, a variable) is an error. Tables nest at most MaxDepth deep and a text holds at most
// MaxValues values, so a hostile file ends in an error, not in a crash.
LuaParseResult ParseLuaLiteral(QByteArrayView text);

constexpr int LuaMaxDepth = 100;
constexpr qsizetype LuaMaxValues = 2'000'000;

} // namespace quotarium
