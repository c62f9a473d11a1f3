// The answer decoder reads arrays without a tree; it must accept and reject exactly what
// the tree parser does, and give the same elements.
#include "api/answer.h"
#include "support/json_fixture.h"

#include <QTest>

// For arrays the tree parser is the reference: each text goes through json::parse and
// decodeAnswer, and the rows carry no expected result of their own. The lenientUtf8 rows spell out
// the bytes they expect.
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
        // The C++ escape puts a real tab into the string, where JSON demands an escaped one.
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
        // Thirty-two arrays around one object make 33 levels, so both parsers have to count an
        // object as a level in the same way.
        row("object inside at depth 33", std::string(32, '[') + "{}" + std::string(32, ']'));
        row("not an array", j("{'a':1}"));
        row("empty", "");
        row("comment", "[1 /* no */]");
        // The value is zero, yet the exponent does not fit an int.
        row("exponent overflow", "[0e999999999999]");
        row("exponent at the int limit", "[1e2147483647]");
        // The digit after the dot lowers the effective exponent by one more, to -2147483649 for
        // the integer 15.
        row("exponent past the int limit", "[1.5e-2147483648]");
    }
    void agreesWithTreeParser()
    {
        QFETCH(QByteArray, text);
        const auto tree = json::parse(std::string_view(text.constData(), size_t(text.size())));
        // The record kind must change neither what is accepted nor which elements come out.
        for (RecordKind kind : {RecordKind::None, RecordKind::VodStreams}) {
            const Answer answer = decodeAnswer(text, kind);
            QCOMPARE(bool(answer), tree.has_value());
            // The check above has returned if the two disagree, so a true answer means that tree
            // holds a value and can be dereferenced.
            if (!answer || !tree->is_array())
                continue;
            QList<RawJson> expected;
            // Elements of other kinds are left out: the row "objects and others" expects just
            // {'a':1} and {}.
            for (const JsonValue &element : tree->get_array())
                if (element.is_object())
                    expected.append(RawJson::fromObject(element.get_object()));
            const QList<RawJson> got = answer->objectElements();
            QCOMPARE(got.size(), expected.size());
            for (qsizetype i = 0; i < got.size(); ++i)
                QVERIFY(got[i].object() == expected[i].object());
        }
    }

    void lenientUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray fffd = "\xEF\xBF\xBD";
        QTest::newRow("ascii") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("valid multi-byte") << QByteArray("\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80")
                                          << QByteArray("\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80");
        // The literal is split because "\x80b" would be read as one longer hex escape.
        QTest::newRow("stray continuation") << QByteArray("a\x80" "b") << "a" + fffd + "b";
        // C0 cannot start a valid sequence, which leaves AF as a stray continuation byte: two
        // replacements.
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << fffd + fffd;
        // E2 82 is a valid beginning of a three-byte character, so both bytes together give one
        // replacement.
        QTest::newRow("cut at the end") << QByteArray("a\xE2\x82") << "a" + fffd;
        // After F4 the second byte may be at most 8F. The 90 therefore ends the sequence at once,
        // and each of the four bytes is replaced on its own.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << fffd + fffd + fffd + fffd;
        QTest::newRow("after a long ASCII run")
            << QByteArray(40, 'x') + "\xFF" << QByteArray(40, 'x') + fffd;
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
