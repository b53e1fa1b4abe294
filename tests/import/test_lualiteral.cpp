#include "import/LuaLiteral.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quotarium;

namespace {

// A value written back in one canonical form, to compare what was read.
QString Show(const LuaValue& v) {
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
        for (const auto& [k, val] : v.table->fields)
            fields << Show(k) + QLatin1Char('=') + Show(val);
        return QLatin1Char('{') + fields.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    }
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
        QTest::newRow("literals") << QByteArray("{ true, false, nil, -2.5, 0x1F, 1e3, - 7 }")
                                  << QStringLiteral("{1=true,2=false,3=nil,4=-2.5,5=31,6=1000,7=-7}");
        QTest::newRow("keys of three kinds")
            << QByteArray("{ [\"a\"] = 1, b = 2, [3] = \"c\"; \"positional\" }")
            << QStringLiteral("{\"a\"=1,\"b\"=2,3=\"c\",1=\"positional\"}");
        QTest::newRow("nested tables")
            << QByteArray("{ [\"annotations\"] = { [1] = { [\"text\"] = \"x\", }, }, }")
            << QStringLiteral("{\"annotations\"={1={\"text\"=\"x\"}}}");
        QTest::newRow("escapes") << QByteArray("\"a\\\"b\\\\c\\nd\\te\\'f\\65\\x41\\u{AC00}\\z\n   g\"")
                                 << QString::fromUtf8("\"a\"b\\c\nd\te'fAA가g\"");
        QTest::newRow("backslash before a line break, as KOReader writes line breaks")
            << QByteArray("\"first\\\nsecond\"") << QStringLiteral("\"first\nsecond\"");
        QTest::newRow("decimal escapes make UTF-8")
            << QByteArray("'\\234\\176\\128'") << QString::fromUtf8("\"\xEA\xB0\x80\"");
        QTest::newRow("long strings") << QByteArray("{ [[\nline]], [==[a]]b]=]c]==] }")
                                      << QStringLiteral("{1=\"line\",2=\"a]]b]=]c\"}");
        QTest::newRow("long comments")
            << QByteArray("--[[ a\n comment ]] { --[==[ x ]==] 1 }") << QStringLiteral("{1=1}");
        QTest::newRow("keyword-like names")
            << QByteArray("{ nilly = 1, trueish = 2 }") << QStringLiteral("{\"nilly\"=1,\"trueish\"=2}");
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
        QTest::newRow("unclosed string") << QByteArray("{ \"abc\n }") << QStringLiteral("1번째 줄");
        QTest::newRow("unclosed long string") << QByteArray("[==[ abc ]=]") << QStringLiteral("1번째 줄");
        QTest::newRow("bad escape") << QByteArray("'\\q'") << QStringLiteral("1번째 줄");
        QTest::newRow("byte over 255") << QByteArray("'\\256'") << QStringLiteral("1번째 줄");
        QTest::newRow("nil key") << QByteArray("{ [nil] = 1 }") << QStringLiteral("1번째 줄");
        QTest::newRow("two values") << QByteArray("1 2") << QStringLiteral("1번째 줄");
        QTest::newRow("empty") << QByteArray("") << QStringLiteral("1번째 줄");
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

    void nestingUpToTheLimit() {
        const LuaParseResult result =
            ParseLuaLiteral(QByteArray(LuaMaxDepth, '{') + QByteArray(LuaMaxDepth, '}'));
        QVERIFY2(result.ok, qPrintable(result.errorText));
    }

    // Random and truncated input: an answer each time, and an error that says why.
    void randomAndTruncatedInput() {
        const QByteArray good(
            "return { [\"a\"] = { \"x\\ny\", [[long]], -0x10, 1.5e2, b = { true } }, -- c\n }");
        QList<QByteArray> inputs;
        for (qsizetype n = 0; n <= good.size(); ++n)
            inputs << good.left(n);
        QRandomGenerator random(4);
        for (int i = 0; i < 2000; ++i) {
            QByteArray bytes(random.bounded(1, 200), Qt::Uninitialized);
            for (char& c : bytes)
                c = "{}[]=,;\"'\\-x0.5e\n[[]]=tn"[random.bounded(24)];
            inputs << bytes;
        }
        inputs << QByteArray(1'000'000, '{');
        int read = 0;
        for (const QByteArray& input : inputs) {
            const LuaParseResult result = ParseLuaLiteral(input);
            QVERIFY(result.ok == result.errorText.isEmpty());
            read += result.ok;
        }
        QVERIFY(ParseLuaLiteral(good).ok);
        QVERIFY(read < inputs.size());
    }
};

QTEST_GUILESS_MAIN(TestLuaLiteral)
#include "test_lualiteral.moc"
