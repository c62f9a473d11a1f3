// The answer decoder reads arrays without a tree; it must accept and reject exactly what
// the tree parser does, and give the same elements. Strings broken only by a raw control
// character or a lone surrogate are mended first, as broken UTF-8 is.
#include "api/answer.h"
#include "core/json_scanner.h"
#include "support/json_fixture.h"

#include <QTest>

class TestAnswer : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithTreeParser_data()
    {
        QTest::addColumn<QByteArray>("text");
        const auto row = [](const char *tag, const std::string &text) {
            QTest::newRow(tag) << QByteArray::fromStdString(text);
        };
        row("empty array", "[]");
        row("spaces around", " \r\n\t[ ] \n");
        row("objects and others", j("[{'a':1},2,'x',null,true,false,[],{}]"));
        row("nested", j("[{'a':{'b':[1,{'c':[]}]}}]"));
        row("numbers", "[0,-0,1.5,-2e10,3E+2,4e-3,12345678901234567890,1e400]");
        row("escapes", j("[{'k\\u0041':'\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e7\\ud83d\\ude00'}]"));
        row("trailing comma", "[1,]");
        row("trailing comma in object", j("[{'a':1,}]"));
        row("missing comma", "[1 2]");
        row("leading zero", "[01]");
        row("bare minus", "[-]");
        row("dot without digits", "[1.]");
        row("leading dot", "[.5]");
        row("exponent without digits", "[1e]");
        row("plus sign", "[+1]");
        row("lone leading surrogate", j("['\\ud83d']"));
        row("lone trailing surrogate", j("['\\ude00']"));
        row("reversed surrogates", j("['\\ude00\\ud83d']"));
        row("bad escape", j("['\\x']"));
        row("short unicode escape", j("['\\u12']"));
        row("raw control character", "[\"a\tb\"]");
        row("raw newline", "[\"a\nb\"]");
        row("unclosed string", "[\"abc");
        row("unclosed array", "[1,2");
        row("unclosed object", j("[{'a':1]"));
        row("key not a string", "[{a:1}]");
        row("missing colon", j("[{'a' 1}]"));
        row("garbage after", "[1]x");
        row("two arrays", "[1][2]");
        row("single quotes", "['a']");
        row("misspelt literal", "[tru]");
        row("depth 32", std::string(32, '[') + std::string(32, ']'));
        row("depth 33", std::string(33, '[') + std::string(33, ']'));
        row("object inside at depth 33", std::string(32, '[') + "{}" + std::string(32, ']'));
        row("not an array", j("{'a':1}"));
        row("empty", "");
        row("comment", "[1 /* no */]");
        row("exponent overflow", "[0e999999999999]");
        row("exponent at the int limit", "[1e2147483647]");
        row("exponent past the int limit", "[1.5e-2147483648]");
        row("exponent just below the int limit", "[1E2147483646]");
        row("huge exponent in a record", j("[{'stream_id':1E2147483646,'name':'a'}]"));
        row("digits and the exponent overflow together", "[123456789012345678901E2147483647]");
        row("negative exponent at the limit", "[1.5E-2147483647]");
        row("negative exponent past the limit", "[1.55E-2147483647]");
        row("zero with a huge exponent", "[-0E2147483646]");
        // Whether the tree parser takes these depends on the text after them.
        row("near the limit, at the end", "[194869.053261240024E-2147483637]");
        row("near the limit, text after", "[194869.053261240024E-2147483637,                                  0]");
        row("near the limit in an object", j("[{'a':-76.00000000548689949e-2147483633}]"));
        row("byte order mark", "\xEF\xBB\xBF[{\"a\":1}]");
        row("byte order mark before an object", "\xEF\xBB\xBF{\"a\":1}");
        row("two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF[1]");
        row("byte order mark after a space", " \xEF\xBB\xBF[1]");
        // Strings are searched 16 bytes at a time: what ends or breaks one must be seen at
        // every offset of a block and across its edge.
        const std::pair<const char *, std::string> stops[] = {
            {"quote", "\\\""},
            {"backslash", "\\\\"},
            {"unicode escape", "\\u00e7"},
            {"surrogate pair", "\\ud83d\\ude00"},
            {"bad escape", "\\x"},
            {"raw tab", "\t"},
            {"raw zero byte", std::string(1, '\0')},
            {"two-byte letter", "\xC3\xA7"},
            {"four-byte letter", "\xF0\x9F\x98\x80"},
        };
        for (const auto &[name, stop] : stops) {
            for (int at = 0; at <= 34; ++at) {
                const std::string tag = std::string(name) + " at " + std::to_string(at);
                row(tag.c_str(), "[{\"name\":\"" + std::string(size_t(at), 'x') + stop + "yz\"}]");
            }
        }
    }
    // The tree parser's verdict on the text as the decoder reads it: after a byte order
    // mark, its strings mended when the text is refused as it stands.
    static std::optional<JsonValue> treeOf(const QByteArray &text)
    {
        const std::string_view whole(text.constData(), size_t(text.size()));
        if (auto tree = json::parse(json::withoutByteOrderMark(whole)))
            return tree;
        const auto mended = json::repairStrings(whole);
        return mended ? json::parse(json::withoutByteOrderMark(*mended)) : std::nullopt;
    }
    void agreesWithTreeParser()
    {
        QFETCH(QByteArray, text);
        const auto tree = treeOf(text);
        // The scanner's own verdict, not only the decoder's: nothing falls back to the tree.
        const std::string_view unmarked = json::withoutByteOrderMark(std::string_view(text.constData(), size_t(text.size())));
        if (unmarked.starts_with('[') && !json::repairStrings(unmarked)) {
            struct NoElements {
                json::NoSink picks;
                void begin() {}
                void end(std::string_view) {}
            } none;
            json::Scanner scanner(unmarked.data(), unmarked.data() + unmarked.size());
            QCOMPARE(scanner.topArray(none), tree.has_value());
        }
        for (std::optional<ContentKind> kind : {std::optional<ContentKind>(), std::optional(ContentKind::Vod)}) {
            const Answer answer = decodeAnswer(text, kind);
            QCOMPARE(bool(answer), tree.has_value());
            if (!answer || !tree->is_array())
                continue;
            QList<const JsonObject *> expected;
            for (const JsonValue &element : tree->get_array())
                if (element.is_object())
                    expected.append(&element.get_object());
            const QList<RawJson> got = answer->objectElements();
            QCOMPARE(got.size(), expected.size());
            for (qsizetype i = 0; i < got.size(); ++i)
                QVERIFY(got[i].object() == *expected[i]);
        }
    }

    // The scanner checks UTF-8 as it reads the bytes as they came; text it refuses is mended
    // first. Either way the list is the one of the mended text, read by the tree parser.
    void brokenUtf8IsMendedBeforeReading_data()
    {
        QTest::addColumn<QByteArray>("text");
        const std::pair<const char *, QByteArray> sequences[] = {
            {"valid two bytes", "\xC3\xA7"},
            {"valid three bytes", "\xE2\x82\xAC"},
            {"valid four bytes", "\xF0\x9F\x98\x80"},
            {"stray continuation", "\x80"},
            {"0xff", "\xFF"},
            {"overlong", "\xC0\xAF"},
            {"surrogate", "\xED\xA0\x80"},
            {"cut three bytes", "\xE2\x82"},
            {"cut four bytes", "\xF0\x9F\x98"},
            {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        };
        // At every offset of two 16-byte steps, of the text and of a string.
        for (const auto &[name, sequence] : sequences) {
            for (int at = 0; at <= 34; ++at) {
                QTest::newRow((std::string(name) + " at " + std::to_string(at)).c_str())
                    << "[{\"name\":\"" + QByteArray(at, 'x') + sequence + "yz\"}]";
            }
        }
        QTest::newRow("cut by the end of the text") << QByteArray("[\"ab\xE2\x82");
        QTest::newRow("outside a string") << QByteArray("[1,\xC3\xA7]");
        QTest::newRow("in a key") << QByteArray("[{\"\xFF\":1,\"name\":\"a\"}]");
        QTest::newRow("with a raw tab after it") << QByteArray("[{\"name\":\"\xFF\ta\"}]");
    }
    void brokenUtf8IsMendedBeforeReading()
    {
        QFETCH(QByteArray, text);
        const QByteArray mended = ::lenientUtf8(text);
        const std::string_view view(mended.constData(), size_t(mended.size()));
        auto tree = json::parse(view);
        if (!tree) {
            if (const auto strings = json::repairStrings(view))
                tree = json::parse(*strings);
        }
        const Answer answer = decodeAnswer(text, ContentKind::Vod);
        QCOMPARE(bool(answer), tree.has_value());
        if (!answer)
            return;
        QVERIFY(tree->is_array());
        QList<const JsonObject *> expected;
        for (const JsonValue &element : tree->get_array())
            if (element.is_object())
                expected.append(&element.get_object());
        const QList<RawJson> got = answer->objectElements();
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            QVERIFY(got[i].object() == *expected[i]);
        // Valid text is read as it came, without a copy.
        if (mended.constData() == text.constData() && !json::repairStrings(view))
            QCOMPARE(answer->bytes.constData(), text.constData());
    }

    // One broken name costs neither the list nor the other names.
    void brokenStringsAreMended_data()
    {
        QTest::addColumn<QByteArray>("name"); // as it stands between the quotes
        QTest::addColumn<QString>("expected");
        QTest::newRow("raw tab") << QByteArray("Kanal\tD") << QStringLiteral("Kanal\tD");
        QTest::newRow("raw newline") << QByteArray("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("raw zero byte") << QByteArray("a\0b", 3) << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("raw unit separator") << QByteArray("a\x1f" "b") << QStringLiteral("a\x1f" "b");
        QTest::newRow("lone leading surrogate") << QByteArray("a\\ud800b") << QStringLiteral("a\uFFFDb");
        QTest::newRow("lone leading surrogate at the end") << QByteArray("a\\ud800") << QStringLiteral("a\uFFFD");
        QTest::newRow("lone trailing surrogate") << QByteArray("\\udc00a") << QStringLiteral("\uFFFDa");
        QTest::newRow("leading surrogate before a pair")
            << QByteArray("\\ud83d\\ud83d\\ude00") << QStringLiteral("\uFFFD\U0001F600");
        QTest::newRow("leading surrogate before a letter escape") << QByteArray("\\ud83d\\u0041") << QStringLiteral("\uFFFDA");
        QTest::newRow("unknown escape") << QByteArray("C:\\x") << QStringLiteral("C:\\x");
        QTest::newRow("cut unicode escape") << QByteArray("\\u12") << QStringLiteral("\\u12");
        QTest::newRow("mended and kept escapes") << QByteArray("\\u0130\t\\/") << QStringLiteral("İ\t/");
    }
    void brokenStringsAreMended()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, expected);
        const QByteArray text = "[{\"stream_id\":1,\"name\":\"x" + name + "x\"},{\"stream_id\":2,\"name\":\"TRT 1\"}]";
        const QString wanted = QLatin1Char('x') + expected + QLatin1Char('x');
        for (std::optional<ContentKind> kind : {std::optional<ContentKind>(), std::optional(ContentKind::Live)}) {
            const Answer answer = decodeAnswer(text, kind);
            QVERIFY(answer);
            QCOMPARE(answer->objectElements().size(), 2);
            const LiveStream first = LiveStream::fromRaw(answer->objectElements()[0]);
            QCOMPARE(first.name(), wanted);
            QCOMPARE(LiveStream::fromRaw(answer->objectElements()[1]).name(), QStringLiteral("TRT 1"));
            if (kind == ContentKind::Live)
                QCOMPARE(std::get<QList<LiveStream>>(answer->records).first().name(), wanted);
            // Kept as favourites keep it and read again, the name stays.
            QCOMPARE(LiveStream::fromJson(answer->objectElements()[0].object()).name(), wanted);
        }
        // Outside strings nothing is mended: the same bytes there still refuse the text.
        if (!name.contains('\\'))
            QVERIFY(!decodeAnswer("[1," + name + "2]", std::nullopt));
    }

    void mendingLeavesBrokenStructureRefused()
    {
        QVERIFY(!decodeAnswer("[{\"name\":\"a\tb\"", std::nullopt));
        QVERIFY(!decodeAnswer("[\"a\tb\" \"c\"]", std::nullopt));
        QVERIFY(!decodeAnswer("{\"a\":\"\\ud800\",}", std::nullopt));
    }

    // An id beyond a double reads as an absent one, never as "inf", on both of the
    // decoder's paths and once stored and read again.
    void hugeNumberIdIsNoInfinity_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("10,000 digits") << QByteArray(10000, '7');
        QTest::newRow("beyond a double") << QByteArray("1e400");
        QTest::newRow("negative") << QByteArray("-") + QByteArray(400, '9');
        QTest::newRow("huge exponent") << QByteArray("1E2147483646");
    }
    void hugeNumberIdIsNoInfinity()
    {
        QFETCH(QByteArray, id);
        const QByteArray element = "{\"stream_id\":" + id + ",\"name\":\"a\"}";
        const QByteArray fast = "[" + element + "]";
        const QByteArray slow = "[" + element + ",{\"name\":\"\\ud800\"}]"; // mended: read a second time
        for (const QByteArray &text : {fast, slow}) {
            const Answer answer = decodeAnswer(text, ContentKind::Live);
            QVERIFY(answer);
            const LiveStream channel = std::get<QList<LiveStream>>(answer->records).first();
            QCOMPARE(channel.streamId(), QString());
            QCOMPARE(LiveStream::fromJson(channel.raw.object()).streamId(), QString());
        }
    }

    void byteOrderMarkBeforeAnAnswer()
    {
        const Answer list = decodeAnswer("\xEF\xBB\xBF[{\"stream_id\":5,\"name\":\"a\"}]", ContentKind::Live);
        QVERIFY(list);
        QCOMPARE(std::get<QList<LiveStream>>(list->records).first().streamId(), QStringLiteral("5"));
        QCOMPARE(std::get<QList<LiveStream>>(list->records).first().raw.text(), std::string_view("{\"stream_id\":5,\"name\":\"a\"}"));
        const Answer object = decodeAnswer("\xEF\xBB\xBF {\"user_info\":{\"auth\":1}}", std::nullopt);
        QVERIFY(object && !object->isArray && object->value.is_object());
    }

    // Records built while the answer is read convert members from their text; they must read
    // what the tree readers read, whole-valued decimals and flags included.
    void rawMembersReadAsTreeMembers_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<bool>("set");
        const auto row = [](const char *tag, const char *member, bool present, qint64 integer, bool set) {
            QTest::newRow(tag) << QByteArray(member) << present << integer << set;
        };
        row("whole decimal text", R"("1795683496.0")", true, 1795683496, false);
        row("whole decimal number", "1795683496.0", true, 1795683496, false);
        row("exponent number", "5E0", true, 5, false);
        row("exponent text", R"("1.0e3")", true, 1000, false);
        row("escaped whole decimal", R"("\u0035.0")", true, 5, false);
        row("padded text", R"(" 5.0 ")", true, 5, false);
        row("fraction text", R"("5.5")", false, 0, false);
        row("fraction number", "5.5", true, 5, false);
        row("junk", R"("5.0abc")", false, 0, false);
        row("one as text", R"("1")", true, 1, true);
        row("one as a whole decimal", R"("1.0")", true, 1, true);
        row("true", "true", false, 0, true);
        row("false", "false", false, 0, false);
        row("null", "null", false, 0, false);
    }
    void rawMembersReadAsTreeMembers()
    {
        QFETCH(QByteArray, member);
        QFETCH(bool, present);
        QFETCH(qint64, integer);
        QFETCH(bool, set);
        static constexpr std::array<std::string_view, 1> names{"v"};
        const QByteArray text = "{\"v\":" + member + "}";
        MemberPicks<1> picks(names);
        rawjson::forEachMember(std::string_view(text.constData(), size_t(text.size())), picks);
        const JsonObject tree = *json::parseObject(std::string_view(text.constData(), size_t(text.size())));
        for (const std::optional<qint64> &read : {toInt(picks[0]), toInt(tree, "v")}) {
            QCOMPARE(read.has_value(), present);
            if (present)
                QCOMPARE(*read, integer);
        }
        QCOMPARE(isSet(picks[0]), set);
        QCOMPARE(isSet(tree, "v"), set);
    }

    void lenientUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray fffd = "\xEF\xBF\xBD";
        QTest::newRow("ascii") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("valid multi-byte") << QByteArray("\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80")
                                          << QByteArray("\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80");
        QTest::newRow("stray continuation") << QByteArray("a\x80" "b") << "a" + fffd + "b";
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << fffd + fffd;
        QTest::newRow("cut at the end") << QByteArray("a\xE2\x82") << "a" + fffd;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << fffd + fffd + fffd + fffd;
        QTest::newRow("after a long ASCII run")
            << QByteArray(40, 'x') + "\xFF" << QByteArray(40, 'x') + fffd;
        // ASCII is skipped 16 bytes at a time: every offset of a block, and sequences cut or
        // broken across a block's edge.
        for (int at = 0; at <= 66; ++at) {
            const QByteArray before(at, 'x'), after(3, 'y');
            const std::string where = " at " + std::to_string(at);
            QTest::newRow(("letter" + where).c_str()) << before + "\xC3\xA7" + after << before + "\xC3\xA7" + after;
            QTest::newRow(("four bytes" + where).c_str())
                << before + "\xF0\x9F\x98\x80" + after << before + "\xF0\x9F\x98\x80" + after;
            QTest::newRow(("0xff" + where).c_str()) << before + "\xFF" + after << before + fffd + after;
            QTest::newRow(("cut three bytes" + where).c_str()) << before + "\xE2\x82" + after << before + fffd + after;
            QTest::newRow(("broken second byte" + where).c_str())
                << before + "\xE2\x28\xA1" + after << before + fffd + "\x28" + fffd + after;
        }
    }
    void lenientUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(::lenientUtf8(bytes), expected);
    }

    void validTextIsNotCopied()
    {
        const QByteArray text = "[\"\xC3\xA7\"]";
        QCOMPARE(::lenientUtf8(text).constData(), text.constData());
    }
};

QTEST_GUILESS_MAIN(TestAnswer)
#include "test_answer.moc"
