/*
 * Checks the readers that turn loosely typed JSON values into text, numbers, flags and lists,
 * along with parsing, serializing, the mending of broken strings and the byte searches in
 * jsontext. The reader tests are tables: a row holds JSON text, value() parses it, and the reader
 * gets the address of the result. Readers of numbers answer with an optional, so such rows say
 * first whether a number is present and then which one. The tests share no state and can run in
 * any order.
 */
#include "core/json.h"
#include "core/json_text.h"

#include <QTest>

#include <limits>

// Some slots have the same names as the functions they test. Inside the class a plain str or toInt
// would find the slot, so the calls are written with a leading ::.
class TestJson : public QObject
{
    Q_OBJECT

    static JsonValue value(const char *text)
    {
        // A fixture that does not parse ends the whole run, since QVERIFY cannot be used in a
        // function that returns a value. Rows such as 1e400 thus also show that the parser accepts
        // them.
        auto parsed = json::parse(text);
        if (!parsed)
            qFatal("bad fixture %s", text);
        return *parsed;
    }

private slots:
    void str_data()
    {
        // The input is JSON source, so a text value carries its own quotes inside the raw string.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << "null" << "";
        QTest::newRow("string") << R"(" Kanal D ")" << " Kanal D ";
        QTest::newRow("integer") << "123" << "123";
        QTest::newRow("negative") << "-45" << "-45";
        // A double keeps its decimal even when whole, which tells it from the integer 7.
        QTest::newRow("whole double") << "7.0" << "7.0";
        QTest::newRow("fraction") << "7.5" << "7.5";
        QTest::newRow("shortest form") << "0.1" << "0.1";
        // Too large for 64 bits, so it is a double; it is written out without an exponent and
        // still ends in ".0".
        QTest::newRow("large whole") << "1e20" << "100000000000000000000.0";
        QTest::newRow("true") << "true" << "true";
        QTest::newRow("false") << "false" << "false";
        QTest::newRow("unicode") << R"("\u0130stanbul")" << "İstanbul";
        QTest::newRow("array") << "[1,\"a\"]" << "[1,\"a\"]";
        // Overflows to infinity when parsed, and infinity reads as empty text rather than as
        // "inf".
        QTest::newRow("beyond a double") << "1e400" << "";
        QTest::newRow("10,000 digits") << QString(10000, QLatin1Char('9')) << "";
        QTest::newRow("negative beyond a double") << "-1e400" << "";
        // U+FEFF is also the byte order mark, which a UTF-8 decoder may drop at the start of a
        // text. These rows require it to be kept, whether escaped or raw, alone, doubled or
        // inside.
        QTest::newRow("escaped leading U+FEFF") << R"("\ufeffayse")" << QStringLiteral("\uFEFFayse");
        QTest::newRow("leading U+FEFF") << QStringLiteral("\"\uFEFFayse\"") << QStringLiteral("\uFEFFayse");
        QTest::newRow("U+FEFF alone") << QStringLiteral("\"\uFEFF\"") << QStringLiteral("\uFEFF");
        QTest::newRow("two U+FEFF") << QStringLiteral("\"\uFEFF\uFEFFx\"") << QStringLiteral("\uFEFF\uFEFFx");
        QTest::newRow("inner U+FEFF") << QStringLiteral("\"a\uFEFF\"") << QStringLiteral("a\uFEFF");
    }
    void str()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid while value() parses.
        const JsonValue v = value(input.toUtf8().constData());
        QCOMPARE(::str(&v), expected);
    }

    // A missing member reads as null does: empty text and no number.
    void absentMembers()
    {
        const JsonObject empty;
        QCOMPARE(::str(empty, "x"), QString());
        QVERIFY(!::toInt(empty, "x"));
        QVERIFY(!::toDouble(empty, "x"));
    }

    void toInt_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("present");
        // Not compared when present is false; the zeros in such rows are only filler.
        QTest::addColumn<qint64>("expected");
        QTest::newRow("null") << "null" << false << 0ll;
        QTest::newRow("integer") << "1700000000" << true << 1700000000ll;
        QTest::newRow("double truncates") << "7.9" << true << 7ll;
        // Rounding down would give -8.
        QTest::newRow("negative double toward zero") << "-7.9" << true << -7ll;
        QTest::newRow("digits as text") << R"("1700000000")" << true << 1700000000ll;
        QTest::newRow("white space and sign") << R"("  -12 ")" << true << -12ll;
        QTest::newRow("plus sign") << R"("+12")" << true << 12ll;
        QTest::newRow("letters") << R"("abc")" << false << 0ll;
        // A number with a fraction is truncated, but a text must stand for a whole number.
        QTest::newRow("fraction as text") << R"("7.5")" << false << 0ll;
        QTest::newRow("empty text") << R"("")" << false << 0ll;
        QTest::newRow("hex is not decimal") << R"("0x1F")" << false << 0ll;
        QTest::newRow("true") << "true" << false << 0ll;
        // This is 2^64 - 1, above the signed maximum of 2^63 - 1; it must not wrap round to -1.
        QTest::newRow("too large") << "18446744073709551615" << false << 0ll;
        // Whole numbers some panels write as decimals.
        QTest::newRow("whole decimal as text") << R"("1795683496.0")" << true << 1795683496ll;
        QTest::newRow("whole decimal as number") << "1795683496.0" << true << 1795683496ll;
        QTest::newRow("exponent as number") << "5E0" << true << 5ll;
        QTest::newRow("exponent as text") << R"("5E0")" << true << 5ll;
        QTest::newRow("5.0 as text") << R"("5.0")" << true << 5ll;
        QTest::newRow("1.0e3 as text") << R"("1.0e3")" << true << 1000ll;
        // 12.5 * 10 = 125: whether a text is whole is decided after the exponent is applied, not
        // by the digits after the point.
        QTest::newRow("exponent moves the point") << R"("12.5e1")" << true << 125ll;
        QTest::newRow("padded negative") << R"("  -3.00 ")" << true << -3ll;
        QTest::newRow("zero with an exponent") << R"("0.0e7")" << true << 0ll;
        // This is 2^53 + 1, which a double would round to 9007199254740992, so such text cannot be
        // read by way of a double.
        QTest::newRow("large id stays exact") << R"("9007199254740993.0")" << true << 9007199254740993ll;
        // The negative range reaches one further than the positive one: this value fits, while the
        // same digits without the sign, in the next row, do not.
        QTest::newRow("smallest integer") << R"("-9223372036854775808.0")" << true
                                          << std::numeric_limits<qint64>::min();
        QTest::newRow("past 64 bits") << R"("9223372036854775808.0")" << false << 0ll;
        // The exponent itself does not fit in 32 bits and must not overflow into a small one.
        QTest::newRow("huge exponent") << R"("1e999999999999")" << false << 0ll;
        // 1.25 * 10 = 12.5, so a fraction remains.
        QTest::newRow("fraction after the exponent") << R"("1.25e1")" << false << 0ll;
        QTest::newRow("negative exponent leaves a fraction") << R"("5e-1")" << false << 0ll;
        QTest::newRow("exponent without digits") << R"("5e")" << false << 0ll;
        QTest::newRow("only a point") << R"(".")" << false << 0ll;
        QTest::newRow("junk after a decimal") << R"("5.0x")" << false << 0ll;
        QTest::newRow("infinity") << R"("inf")" << false << 0ll;
    }
    void toInt()
    {
        QFETCH(QString, input);
        QFETCH(bool, present);
        QFETCH(qint64, expected);
        const JsonValue v = value(input.toUtf8().constData());
        const auto result = ::toInt(&v);
        QCOMPARE(result.has_value(), present);
        // An empty optional must not be dereferenced.
        if (present)
            QCOMPARE(*result, expected);
    }

    void isSet_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("set");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("\"1\"") << R"("1")" << true;
        QTest::newRow("\"1.0\"") << R"("1.0")" << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("\"0\"") << R"("0")" << false;
        // Being non-zero is not enough: as a number or as text, only 1 counts as set.
        QTest::newRow("2") << "2" << false;
        QTest::newRow("\"true\"") << R"("true")" << false;
        QTest::newRow("null") << "null" << false;
    }
    void isSet()
    {
        QFETCH(QString, input);
        QFETCH(bool, set);
        const JsonValue v = value(input.toUtf8().constData());
        QCOMPARE(::isSet(&v), set);
        // A null pointer stands for an absent value and reads as not set.
        QVERIFY(!::isSet(nullptr));
    }

    // Lists PHP wrote as objects keyed by index read as arrays do.
    void elementsOf_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("elements");
        // The elements' texts joined with '|'. A null element has empty text but still counts,
        // hence the trailing bar in "1|a|".
        QTest::newRow("array") << "[1,\"a\",null]" << "1|a|";
        // The missing index 1 is skipped and leaves no empty element in its place.
        QTest::newRow("object keyed by index, with a hole") << R"({"0":1,"2":"a"})" << "1|a";
        QTest::newRow("empty object") << "{}" << "";
        QTest::newRow("a number") << "7" << "";
        QTest::newRow("a text") << R"("abc")" << "";
    }
    void elementsOf()
    {
        QFETCH(QString, input);
        QFETCH(QString, elements);
        const JsonValue v = value(input.toUtf8().constData());
        QStringList got;
        // The elements are handed out as pointers, so v has to outlive the loop.
        for (const JsonValue *element : json::elementsOf(&v))
            got << ::str(element);
        QCOMPARE(got.join(u'|'), elements);
        QVERIFY(json::elementsOf(nullptr).empty());
    }

    void toDouble_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("expected");
        QTest::newRow("text 7.5") << R"("7.5")" << true << 7.5;
        QTest::newRow("number 7.5") << "7.5" << true << 7.5;
        QTest::newRow("number 7") << "7" << true << 7.0;
        QTest::newRow("padded text") << R"(" 8.25 ")" << true << 8.25;
        QTest::newRow("exponent") << R"("1e3")" << true << 1000.0;
        QTest::newRow("empty text") << R"("")" << false << 0.0;
        QTest::newRow("N/A") << R"("N/A")" << false << 0.0;
        QTest::newRow("null") << "null" << false << 0.0;
        QTest::newRow("infinity is no rating") << R"("inf")" << false << 0.0;
        // A decimal comma is refused, neither taken as a point nor cut off to give 7.
        QTest::newRow("comma") << R"("7,5")" << false << 0.0;
        QTest::newRow("beyond a double") << "1e400" << false << 0.0;
    }
    void toDouble()
    {
        QFETCH(QString, input);
        QFETCH(bool, present);
        QFETCH(double, expected);
        const JsonValue v = value(input.toUtf8().constData());
        const auto result = ::toDouble(&v);
        QCOMPARE(result.has_value(), present);
        // QCOMPARE on doubles allows for a small relative rounding error.
        if (present)
            QCOMPARE(*result, expected);
    }

    void serializeWritesInfinityAsNull()
    {
        // 1e400 parses as infinity; what is written must parse again.
        const JsonValue v = value(R"({"a":1e400,"b":[-1e400,1.5],"c":"x"})");
        // JSON has no way to write infinity. Doubles are written with an exponent, 1.5 as 1.5E0, a
        // form the "5E0" rows of toInt_data read back.
        QCOMPARE(QString::fromStdString(json::serialize(v)), QStringLiteral(R"({"a":null,"b":[null,1.5E0],"c":"x"})"));
    }

    void parseKeepsMemberOrderAndNumberKinds()
    {
        const auto parsed = json::parseObject(R"({"z":1,"a":2.5,"m":"x","b":9007199254740993})");
        QVERIFY(parsed);
        QStringList keys;
        for (const auto &member : *parsed)
            keys << json::qstr(member.key());
        // The keys are deliberately not in alphabetical order: a sorting container would give a,
        // b, m, z.
        QCOMPARE(keys, QStringList({"z", "a", "m", "b"}));
        QVERIFY(parsed->at("z").is_int64());
        QVERIFY(parsed->at("a").is_double());
        QCOMPARE(parsed->at("b").get_int64(), 9007199254740993ll); // beyond double precision
        // 2.5 is written in exponent form and must come back as a double, while 1 must come back
        // as an integer.
        QVERIFY(*json::parseObject(json::serialize(*parsed)) == *parsed); // kinds survive a round trip
    }

    // Text written out and read back is the same text, a leading U+FEFF included.
    void textSurvivesUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("U+FEFF alone") << QStringLiteral("\uFEFF");
        QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFFayşe");
        QTest::newRow("two leading U+FEFF") << QStringLiteral("\uFEFF\uFEFF");
        QTest::newRow("Turkish") << QStringLiteral("İstanbul Işık");
        QTest::newRow("empty") << QString();
    }
    void textSurvivesUtf8()
    {
        QFETCH(QString, text);
        // First the plain conversion there and back, then the same text by way of serialized JSON.
        QCOMPARE(json::qstr(json::utf8(text)), text);
        const JsonValue stored(json::utf8(text));
        // operator->() gives the address of the value inside the temporary parse result, which
        // lives until the comparison is done.
        QCOMPARE(::str(json::parse(json::serialize(stored)).operator->()), text);
    }

    void repairStrings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected"); // empty: nothing to mend
        // In these literals "\\t" is the two characters of a JSON escape, while "\t" is a raw tab
        // byte. Valid escapes, a proper surrogate pair among them, need no mending.
        QTest::newRow("valid") << QByteArray("[\"a\\tb\\ud83d\\ude00\\u0041\\\"\\\\\",\" \\t\"]") << QByteArray();
        // A tab between values is legal white space, so the repair has to know whether it is
        // inside a string.
        QTest::newRow("tab between values") << QByteArray("[1,\t\"a\"]") << QByteArray();
        QTest::newRow("raw tab") << QByteArray("[\"a\tb\"]") << QByteArray("[\"a\\tb\"]");
        QTest::newRow("raw control") << QByteArray("[\"\x01\"]") << QByteArray("[\"\\u0001\"]");
        QTest::newRow("in a key") << QByteArray("{\"a\nb\":1}") << QByteArray("{\"a\\nb\":1}");
        QTest::newRow("lone leading surrogate") << QByteArray("[\"\\ud800\"]") << QByteArray("[\"\\ufffd\"]");
        // Hex digits in upper case are recognised too, and the text after the escape is kept.
        QTest::newRow("lone trailing surrogate") << QByteArray("[\"\\uDC00x\"]") << QByteArray("[\"\\ufffdx\"]");
        QTest::newRow("two leading surrogates")
            << QByteArray("[\"\\ud83d\\ud83d\\ude00\"]") << QByteArray("[\"\\ufffd\\ud83d\\ude00\"]");
        // The backslash is doubled, so the string then holds a literal backslash and an x.
        QTest::newRow("unknown escape") << QByteArray("[\"\\x\"]") << QByteArray("[\"\\\\x\"]");
        // The text ends inside the string. The backslash is mended but the missing quote and
        // bracket are not added, so the result still does not parse.
        QTest::newRow("backslash at the end") << QByteArray("[\"\\") << QByteArray("[\"\\\\");
        // If the escaped quote were taken for the end of the string, the tab after it would count
        // as white space and stay raw.
        QTest::newRow("escaped quote stays") << QByteArray("[\"\\\"\t\"]") << QByteArray("[\"\\\"\\t\"]");
    }
    void repairStrings()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        const auto mended = json::repairStrings(std::string_view(text.constData(), size_t(text.size())));
        // No value means the text needed no change, which the table writes as an empty
        // expectation.
        QCOMPARE(mended.has_value(), !expected.isEmpty());
        if (mended)
            QCOMPARE(QByteArray::fromStdString(*mended), expected);
    }

    // The byte searches look at 16 bytes in one step: the byte they stop at must be
    // the first one at every offset of a block, before and after a block's edge.
    void byteSearchesStopAtTheFirstByte_data()
    {
        QTest::addColumn<char>("byte");
        QTest::addColumn<bool>("special");  // '"', '\\' or a control character
        QTest::addColumn<bool>("nonAscii"); // >= 0x80
        QTest::newRow("quote") << '"' << true << false;
        QTest::newRow("backslash") << '\\' << true << false;
        QTest::newRow("zero byte") << '\0' << true << false;
        QTest::newRow("tab") << '\t' << true << false;
        // 0x1f is the last control character and the space after it the first byte that does not
        // stop the search; 0x7f does not count as a control character here.
        QTest::newRow("unit separator") << '\x1f' << true << false;
        QTest::newRow("space") << ' ' << false << false;
        QTest::newRow("delete") << '\x7f' << false << false;
        // With a signed char this byte is negative, so a signed comparison with 0x20 would mistake
        // it for a control character.
        QTest::newRow("continuation byte") << '\x80' << false << true;
        QTest::newRow("lead byte") << '\xc3' << false << true;
        QTest::newRow("0xff") << '\xff' << false << true;
    }
    void byteSearchesStopAtTheFirstByte()
    {
        QFETCH(char, byte);
        QFETCH(bool, special);
        QFETCH(bool, nonAscii);
        // Lengths up to 70 cover the empty text, texts shorter than a block, and four whole blocks
        // with a tail of six bytes.
        for (int size = 0; size <= 70; ++size) {
            // When at equals size no byte is placed, so the text is all 'a' and each search must
            // return end.
            for (int at = 0; at <= size; ++at) {
                std::string text(size_t(size), 'a');
                if (at < size)
                    text[size_t(at)] = byte;
                const char *begin = text.data(), *end = begin + text.size();
                // With size 20 and a tab at 17, the search for special bytes must return begin +
                // 17, in the second block, while skipAscii runs on to end.
                const auto expect = [&](bool stops) { return stops && at < size ? begin + at : end; };
                QCOMPARE(jsontext::findStringSpecial(begin, end), expect(special));
                QCOMPARE(jsontext::findStringSpecialOrNonAscii(begin, end), expect(special || nonAscii));
                QCOMPARE(jsontext::skipAscii(begin, end), expect(nonAscii));
            }
        }
    }

    void parseRejectsBrokenText()
    {
        QVERIFY(!json::parse("{\"a\":"));
        // Valid JSON, but an array at the top where an object is required.
        QVERIFY(!json::parseObject("[1,2]"));
        QVERIFY(!json::parseObject(""));
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestJson)
#include "test_json.moc"
