// User names and passwords as the server sees them: form-encoded in the query of API
// requests, URI-component-encoded in the path of stream addresses. The expected bytes are
// those the client has always sent; a provider's account breaks if one of them changes.
#include "api/url_encoding.h"

#include <QTest>

class TestUrlEncoding : public QObject
{
    Q_OBJECT

private slots:
    void credentials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QByteArray>("uri");
        const auto row = [](const char *tag, const char *text, const char *form, const char *uri) {
            // The sources are UTF-8 bytes, so fromUtf8() is needed to get the characters the table
            // shows.
            QTest::newRow(tag) << QString::fromUtf8(text) << QByteArray(form) << QByteArray(uri);
        };
        row("empty", "", "", "");
        row("plain", "user123", "user123", "user123");
        row("unreserved", "a-b.c_d~e", "a-b.c_d~e", "a-b.c_d~e");
        row("turkish lower", "ğüşıöç", "%C4%9F%C3%BC%C5%9F%C4%B1%C3%B6%C3%A7", "%C4%9F%C3%BC%C5%9F%C4%B1%C3%B6%C3%A7");
        row("turkish upper", "ĞÜŞIÖÇİ", "%C4%9E%C3%9C%C5%9EI%C3%96%C3%87%C4%B0", "%C4%9E%C3%9C%C5%9EI%C3%96%C3%87%C4%B0");
        // The two encodings differ here: a space is + in the query and %20 in a path.
        row("spaces", " John  Doe ", "+John++Doe+", "%20John%20%20Doe%20");
        // A literal plus has to be %2B, as a bare one would read as a space in a form.
        row("plus", "a+b", "a%2Bb", "a%2Bb");
        row("query marks", "a&b=c?d#e", "a%26b%3Dc%3Fd%23e", "a%26b%3Dc%3Fd%23e");
        // The percent sign is encoded even when it looks like part of an escape: %20 becomes
        // %2520, so a password containing it arrives unchanged.
        row("slash and percent", "a/b%20c%", "a%2Fb%2520c%25", "a%2Fb%2520c%25");
        row("at colon semicolon comma", "u@x:p;q,r", "u%40x%3Ap%3Bq%2Cr", "u%40x%3Ap%3Bq%2Cr");
        // Form encoding escapes these marks except ~; the path form keeps all of them.
        row("marks kept in paths", "~*'()!", "~%2A%27%28%29%21", "~*'()!");
        row("other ASCII", "\"<>[]{}|\\^`$", "%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60%24",
            "%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60%24");
        row("control characters", "a\tb\nc\x7f", "a%09b%0Ac%7F", "a%09b%0Ac%7F");
        row("emoji", "🎬📺", "%F0%9F%8E%AC%F0%9F%93%BA", "%F0%9F%8E%AC%F0%9F%93%BA");
        row("mixed password", "Şifre+12 #ğ😀!", "%C5%9Eifre%2B12+%23%C4%9F%F0%9F%98%80%21",
            "%C5%9Eifre%2B12%20%23%C4%9F%F0%9F%98%80!");
    }
    void credentials()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, form);
        QFETCH(QByteArray, uri);
        QCOMPARE(urlencoding::formComponent(text), form);
        QCOMPARE(urlencoding::uriComponent(text), uri);
    }
};

QTEST_GUILESS_MAIN(TestUrlEncoding)
#include "test_url_encoding.moc"
