/*
 * Checks the reader of Lua literals: which texts it accepts, what values they become, and that
 * anything beyond a plain literal is refused. ParseLuaLiteral turns bytes into a LuaParseResult,
 * whose value counts only when ok is set and whose errorText explains a refusal. Show writes a
 * value back as text, so that a whole nested table can be compared as one string. Numbers have
 * their own rows, because their text alone does not tell an integer from a float.
 */
#include "import/LuaLiteral.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

using namespace quotarium;
using namespace Qt::StringLiterals;

namespace {

// A value written back in one canonical form, to compare what was read.
QString Show(const LuaValue& v) {
    // Strings are put in quotes and numbers are not, so the string "5" and the number 5 stay
    // apart. Quotes and line breaks inside a string are not escaped again, so the expected texts
    // hold them bare.
    switch (v.type) {
    case LuaValue::Type::Nil:
        return QStringLiteral("nil");
    case LuaValue::Type::Boolean:
        return v.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case LuaValue::Type::Number:
        return v.text();
    case LuaValue::Type::String:
        return QLatin1Char('"') + v.text() + QLatin1Char('"');
    case LuaValue::Type::Table: {
        QStringList fields;
        // The fields are walked in the order the table holds them and are not sorted, so the
        // expected texts also fix that order. Keys go through Show as well: a name appears as "a"=
        // and a number as 1=.
        for (const auto& [k, val] : v.table->fields)
            fields << Show(k) + QLatin1Char('=') + Show(val);
        return QLatin1Char('{') + fields.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    }
    // Reached only if the type is none of the five cases above.
    return QString();
}

} // namespace

class TestLuaLiteral : public QObject {
    Q_OBJECT

private slots:
    void values_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("return and a comment")
            << QByteArray("-- we can read Lua syntax here!\nreturn 5") << QStringLiteral("5");
        // A nil in the list still uses up an index: it is field 3, and -2.5 after it is field 4.
        // The minus may stand apart from its numeral.
        QTest::newRow("literals") << QByteArray("{ true, false, nil, -2.5, 0x1F, 1e3, - 7 }")
                                  << QStringLiteral("{1=true,2=false,3=nil,4=-2.5,5=31,6=1000,7=-7}");
        // Values without a key are counted on their own, so the last one gets key 1 although three
        // fields come before it. A semicolon separates fields just like a comma.
        QTest::newRow("keys of three kinds")
            << QByteArray("{ [\"a\"] = 1, b = 2, [3] = \"c\"; \"positional\" }")
            << QStringLiteral("{\"a\"=1,\"b\"=2,3=\"c\",1=\"positional\"}");
        QTest::newRow("nested tables")
            << QByteArray("{ [\"annotations\"] = { [1] = { [\"text\"] = \"x\", }, }, }")
            << QStringLiteral("{\"annotations\"={1={\"text\"=\"x\"}}}");
        // Decimal 65 and hexadecimal 41 are both the letter A, and \z skips the line break and the
        // spaces up to the g.
        QTest::newRow("escapes") << QByteArray("\"a\\\"b\\\\c\\nd\\te\\'f\\65\\x41\\u{AC00}\\z\n   g\"")
                                 << QString::fromUtf8("\"a\"b\\c\nd\te'fAA가g\"");
        QTest::newRow("backslash before a line break, as KOReader writes line breaks")
            << QByteArray("\"first\\\nsecond\"") << QStringLiteral("\"first\nsecond\"");
        // Each decimal escape is one byte, not one character: 234, 176 and 128 are EA B0 80, which
        // together make one Korean syllable. The bytes must be gathered before they are decoded.
        QTest::newRow("decimal escapes make UTF-8")
            << QByteArray("'\\234\\176\\128'") << QString::fromUtf8("\"\xEA\xB0\x80\"");
        // A line break right after the opening brackets is not part of the string. The second
        // string opens with two equals signs, so "]]" and "]=]" belong to its text and only "]==]"
        // ends it.
        QTest::newRow("long strings") << QByteArray("{ [[\nline]], [==[a]]b]=]c]==] }")
                                      << QStringLiteral("{1=\"line\",2=\"a]]b]=]c\"}");
        QTest::newRow("long comments")
            << QByteArray("--[[ a\n comment ]] { --[==[ x ]==] 1 }") << QStringLiteral("{1=1}");
        // A keyword counts only as a whole word; matching just the start would read nil and
        // stumble over "ly".
        QTest::newRow("keyword-like names")
            << QByteArray("{ nilly = 1, trueish = 2 }") << QStringLiteral("{\"nilly\"=1,\"trueish\"=2}");
        // Lua keeps the value written last, in a constructor as in an assignment.
        QTest::newRow("a name written twice")
            << QByteArray("{ a = 1, b = 2, a = 3 }") << QStringLiteral("{\"a\"=3,\"b\"=2}");
        // The later table replaces the earlier one as a whole; the two are not merged.
        QTest::newRow("a bracketed key and a name are one key")
            << QByteArray("{ [\"a\"] = { 1 }, a = { 2 } }") << QStringLiteral("{\"a\"={1=2}}");
        // The value without a key is the first of its kind, so it gets key 1 and overwrites 'x',
        // but the field keeps the place where the key first appeared.
        QTest::newRow("a positional value after its key")
            << QByteArray("{ [1] = 'x', 'y', [2] = 'z' }") << QStringLiteral("{1=\"y\",2=\"z\"}");
        QTest::newRow("a key after its positional value")
            << QByteArray("{ 'y', [1] = 'x' }") << QStringLiteral("{1=\"x\"}");
        // A float key with a whole value is the same key as the integer, so 'b' replaces 'a' and
        // the key is shown as 1.
        QTest::newRow("1.0 and 1 are one key; so are true and true")
            << QByteArray("{ [1.0] = 'a', [true] = 1, [1] = 'b', [true] = 2 }")
            << QStringLiteral("{1=\"b\",true=2}");
        // The nil replaces the 1, but the field stays in the list with nil as its value. Code that
        // walks the fields must be ready for that.
        QTest::newRow("a key set to nil")
            << QByteArray("{ a = 1, a = nil }") << QStringLiteral("{\"a\"=nil}");
        // \\u{…} of a surrogate or past Unicode names no character: one replacement character, as the
        // text is shown and kept.
        QTest::newRow("a surrogate escape")
            << QByteArray("'a\\u{D800}b\\u{dfff}'") << QString::fromUtf8("\"a\uFFFDb\uFFFD\"");
        // 7FFFFFFF is the largest value the escape may have; one more is an error, as a row
        // further down shows. Leading zeros are allowed, so the last escape is a plain A.
        QTest::newRow("escapes past Unicode, as Lua 5.4 writes them")
            << QByteArray("'\\u{110000}\\u{7FFFFFFF}\\u{0000041}'") << QString::fromUtf8("\"\uFFFD\uFFFDA\"");
        // The same word is a value when it stands alone and a name when an equals sign follows,
        // with or without a space before it. A minus changes inf but leaves nan as it is.
        QTest::newRow("the words KOReader writes for infinite and undefined numbers")
            << QByteArray("{ inf, -inf, nan, - nan, inf = 1, nan= 2 }")
            << QStringLiteral("{1=inf,2=-inf,3=nan,4=nan,\"inf\"=1,\"nan\"=2}");
    }
    void values() {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        const LuaParseResult result = ParseLuaLiteral(text);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(Show(result.value), shown);
    }

    // Nothing is run: any expression is an error, and so is a broken literal; the error names the line.
    void errors_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("a call") << QByteArray("return os.execute('rm -rf /')") << QStringLiteral("1번째 줄");
        QTest::newRow("an operator") << QByteArray("{ 1 + 2 }") << QStringLiteral("1번째 줄");
        QTest::newRow("a variable") << QByteArray("{\n x = y }") << QStringLiteral("2번째 줄");
        QTest::newRow("unclosed table") << QByteArray("{\n[1] = 2,\n") << QStringLiteral("3번째 줄");
        // A bare line break ends a quoted string, so the error belongs to the line the string is
        // on.
        QTest::newRow("unclosed string") << QByteArray("{ \"abc\n }") << QStringLiteral("1번째 줄");
        // The closing brackets have one equals sign and the opening ones have two, so the string
        // never ends.
        QTest::newRow("unclosed long string") << QByteArray("[==[ abc ]=]") << QStringLiteral("1번째 줄");
        QTest::newRow("bad escape") << QByteArray("'\\q'") << QStringLiteral("1번째 줄");
        QTest::newRow("byte over 255") << QByteArray("'\\256'") << QStringLiteral("1번째 줄");
        QTest::newRow("nil key") << QByteArray("{ [nil] = 1 }") << QStringLiteral("1번째 줄");
        // Lua allows neither nil nor nan as a key; nan does not even equal itself, so a field
        // under it could not be found again.
        QTest::newRow("nan key") << QByteArray("{ [-nan] = 1 }") << QStringLiteral("1번째 줄");
        // The first equals sign must not be taken for the one that gives a field its value.
        QTest::newRow("a comparison") << QByteArray("{ x == 1 }") << QStringLiteral("1번째 줄");
        QTest::newRow("escape past 2^31") << QByteArray("'\\u{80000000}'") << QStringLiteral("1번째 줄");
        QTest::newRow("two values") << QByteArray("1 2") << QStringLiteral("1번째 줄");
        QTest::newRow("empty") << QByteArray("") << QStringLiteral("1번째 줄");
        // The braces are balanced, so depth is the only thing wrong here. The message is checked
        // for the word for depth instead of a line number.
        QTest::newRow("too deep") << QByteArray(LuaMaxDepth + 1, '{') + QByteArray(LuaMaxDepth + 1, '}')
                                  << QStringLiteral("깊이");
    }
    void errors() {
        QFETCH(QByteArray, text);
        QFETCH(QString, line);
        const LuaParseResult result = ParseLuaLiteral(text);
        QVERIFY(!result.ok);
        QVERIFY2(result.errorText.contains(line), qPrintable(result.errorText));
    }

    // Numerals as Lua's lexer reads them, and what they are: an integer or a float.
    void numbers_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("integer");
        // The largest double is about 1.8e308, so this overflows to infinity and is still a valid
        // numeral. The opposite case, 1e-400, drops to zero.
        QTest::newRow("too large for a double: infinite") << QByteArray("1e309") << u"inf"_s << false;
        QTest::newRow("negative infinity") << QByteArray("-1E309") << u"-inf"_s << false;
        QTest::newRow("too small: zero") << QByteArray("1e-400") << u"0"_s << false;
        // The exponent after p is a power of two: 1 times 2^4 is 16. The value is whole, yet the
        // form makes it a float.
        QTest::newRow("hexadecimal float") << QByteArray("0x1p4") << u"16"_s << false;
        // Hexadecimal .8 is 8/16, or 0.5, and halving it for the exponent -1 gives 0.25.
        QTest::newRow("hexadecimal float, upper case, a point")
            << QByteArray("0X.8P-1") << u"0.25"_s << false;
        QTest::newRow("a point first") << QByteArray(".5") << u"0.5"_s << false;
        QTest::newRow("a point last") << QByteArray("5.") << u"5"_s << false;
        QTest::newRow("shortest text") << QByteArray("0.1") << u"0.1"_s << false;
        // The space matters: two minuses side by side would start a comment, as the "--5" row
        // among the number errors shows.
        QTest::newRow("two minuses") << QByteArray("- -5") << u"5"_s << true;
        QTest::newRow("a minus, a comment, a numeral") << QByteArray("-\n-- x\n5") << u"-5"_s << true;
        // This is 2^63 - 1, which a double cannot hold exactly, so the digits survive only if the
        // value is kept as an integer.
        QTest::newRow("the largest integer, exactly")
            << QByteArray("9223372036854775807") << u"9223372036854775807"_s << true;
        // 2^63 no longer fits a signed 64-bit integer. The text shows only the digits needed to
        // find the same double again, so it ends in 6000 and not in 5808.
        QTest::newRow("past 64 bits: a float")
            << QByteArray("9223372036854775808") << u"9223372036854776000"_s << false;
        // The numeral is read before the minus is applied, so 2^63 has already become a float,
        // although -2^63 itself would fit an integer.
        QTest::newRow("minus past 64 bits: a float")
            << QByteArray("-9223372036854775808") << u"-9223372036854776000"_s << false;
        QTest::newRow("hexadecimal integers wrap around")
            << QByteArray("0xffffffffffffffff") << u"-1"_s << true;
        // The value is 2^64 + 1, and only its lowest 64 bits are kept, which leaves 1.
        QTest::newRow("hexadecimal past 64 bits") << QByteArray("0x10000000000000001") << u"1"_s << true;
        // The numeral wraps to -2^63, and its positive counterpart does not fit in 64 bits, so
        // negating it wraps back to the same value.
        QTest::newRow("the smallest integer negated is itself")
            << QByteArray("-0x8000000000000000") << u"-9223372036854775808"_s << true;
    }
    void numbers() {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        QFETCH(bool, integer);
        const LuaParseResult result = ParseLuaLiteral(text);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        // The type is checked first, since a string could have the same text as the number.
        QCOMPARE(result.value.type, LuaValue::Type::Number);
        QCOMPARE(result.value.text(), shown);
        QCOMPARE(result.value.isInteger, integer);
    }

    // What Lua's lexer refuses, or reads as something other than a number.
    void numberErrors_data() {
        QTest::addColumn<QByteArray>("text");
        // Lua has no plus sign before a number. A numeral takes in all the letters, digits and
        // points that follow it, so "3in" and "1..2" are one broken numeral each, not two tokens.
        // A minus is accepted only before a number, so "-'5'" is refused, and "--5" is a comment
        // with no value after it.
        for (const char* text : {"+5", "1e", "1e+", "0x", "0x1p", "1..2", "1e5e5", "3in", "0x1g", "5_0",
                                 ". 5", "- x", "-'5'", "- {}", "info", "- -", "--5"})
            QTest::newRow(text) << QByteArray(text);
    }
    void numberErrors() {
        QFETCH(QByteArray, text);
        const LuaParseResult result = ParseLuaLiteral(text);
        // If a text is read after all, the failure shows which value came out of it.
        QVERIFY2(!result.ok, qPrintable(result.value.text()));
        QVERIFY2(result.errorText.contains(u"1번째 줄"_s), qPrintable(result.errorText));
    }

    // The field a key names is the one written last, and walking the table meets it once.
    void repeatedKeyLookup() {
        const LuaParseResult result =
            ParseLuaLiteral("return { ['annotations'] = { 'old' }, annotations = { 'new' }, [1] = 1 }");
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(result.value.field("annotations").table->fields.front().second.text(), u"new"_s);
        // Three fields are written but two of them spell the same key, so two remain:
        // "annotations" and 1.
        QCOMPARE(result.value.table->fields.size(), size_t(2));
    }

    // A surrogate from any escape never reaches the text: what is shown is what a card keeps.
    void escapesGiveStorableText() {
        const LuaParseResult result = ParseLuaLiteral("'\\u{D83D}\\u{DE00}\\237\\160\\128\\xED\\xBF\\xBF'");
        QVERIFY2(result.ok, qPrintable(result.errorText));
        const QString text = result.value.text();
        for (const QChar c : text)
            QVERIFY(!c.isSurrogate());
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        QCOMPARE(QString::fromUtf8(QByteArray(encoder.encode(text))), text);
    }

    // Together with the "too deep" row this fixes the limit from both sides: LuaMaxDepth tables
    // inside each other are read, and one more is refused.
    void nestingUpToTheLimit() {
        const LuaParseResult result =
            ParseLuaLiteral(QByteArray(LuaMaxDepth, '{') + QByteArray(LuaMaxDepth, '}'));
        QVERIFY2(result.ok, qPrintable(result.errorText));
    }

    // Random and truncated input: an answer each time, and an error that says why.
    void randomAndTruncatedInput() {
        // The sample mixes an escape, a long string, a hexadecimal and a decimal number, a nested
        // table and a comment, so cutting it at every length stops the reader inside each of them.
        const QByteArray good(
            "return { [\"a\"] = { \"x\\ny\", [[long]], -0x10, 1.5e2, b = { true } }, -- c\n }");
        QList<QByteArray> inputs;
        for (qsizetype n = 0; n <= good.size(); ++n)
            inputs << good.left(n);
        QRandomGenerator random(4);
        for (int i = 0; i < 2000; ++i) {
            QByteArray bytes(random.bounded(1, 200), Qt::Uninitialized);
            // Brackets and the equals sign appear more than once in the literal, which makes long
            // strings and their closings more likely. The bound must stay equal to its 24
            // characters.
            for (char& c : bytes)
                c = "{}[]=,;\"'\\-x0.5e\n[[]]=tn"[random.bounded(24)];
            inputs << bytes;
        }
        // A million open tables must be stopped by the depth limit; following them all by
        // recursion could use up the stack.
        inputs << QByteArray(1'000'000, '{');
        int read = 0;
        for (const QByteArray& input : inputs) {
            const LuaParseResult result = ParseLuaLiteral(input);
            QVERIFY(result.ok == result.errorText.isEmpty());
            read += result.ok;
        }
        QVERIFY(ParseLuaLiteral(good).ok);
        // The whole sample must be read and at least one input refused, so a reader that gives the
        // same answer to everything cannot pass.
        QVERIFY(read < inputs.size());
    }
};

QTEST_GUILESS_MAIN(TestLuaLiteral)
#include "test_lualiteral.moc"
