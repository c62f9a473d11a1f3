/*
 * Checks the stored text form of credentials both ways: storedCredentialsText() writes it and
 * credentialsFromStoredText() reads it back. A slot ending in _data fills a table, and Qt Test
 * then runs the slot of the same name once per row, fetching columns by name. The home_ member is
 * built before the first slot runs, so the protected password is made with the folders of a
 * temporary home.
 */
#include "core/json.h"
#include "storage/secret_box.h"
#include "storage/stored_credentials.h"
#include "support/test_home.h"

#include <QTest>

class TestStoredCredentials : public QObject
{
    Q_OBJECT
    TestHome home_;

private slots:
    void jsonFormKeepsMemberOrderAndProtectsThePassword()
    {
        const Credentials c("http://host", "host/s/x", "ali", "gizli şifre");
        const QString text = storedCredentialsText(c);
        // Looks for the plain ASCII word only: JSON may escape the ş of the second word, and a
        // search for the whole password could then miss a leak.
        QVERIFY(!text.contains("gizli"));
        const auto object = json::parseObject(json::utf8(text));
        QVERIFY(object);
        QStringList keys;
        for (const auto &member : *object)
            keys << json::qstr(member.key());
        // Comparing whole lists catches a changed order as well as a missing or extra member.
        QCOMPARE(keys, QStringList({"server", "link", "username", "password"}));
        QVERIFY(SecretBox::isProtected(str(*object, "password")));
        QCOMPARE(credentialsFromStoredText(json::utf8(text)), c);
    }

    // Each back-end's marker: the other system's (DPAPI, from Windows) and this one's over a
    // value no key here opens. Both read as a lost password, never as the password itself.
    void markedPasswordsAreNeverClearText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("DPAPI marker") << "zdp1:AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAA";
        QTest::newRow("libsodium marker, another key")
            << "zsb1:" + QString::fromLatin1(QByteArray(48, '\x33').toBase64());
    }
    void markedPasswordsAreNeverClearText()
    {
        QFETCH(QString, stored);
        QVERIFY(SecretBox::isProtected(stored));
        QVERIFY(!SecretBox::open(stored).has_value());
        QCOMPARE(SecretBox::unprotect(stored), QString());
        JsonObject object;
        object["server"] = "http://h";
        object["username"] = "u";
        object["password"] = json::utf8(stored);
        // Starts false, so the later check proves that the reader set it.
        bool lost = false;
        const auto c = credentialsFromStoredText(json::serialize(JsonValue(object)), &lost);
        // A lost password does not make the record unreadable: the account still comes back, with
        // an empty password and the flag raised.
        QVERIFY(c);
        QVERIFY(lost);
        QCOMPARE(c->password(), QString());
    }

    void readingIsLenient_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("password");
        QTest::newRow("clear password of an earlier build")
            << R"({"server":"http://h","link":"h/s","username":"u","password":"p w"})" << true << "http://h"
            << "h/s" << "p w";
        QTest::newRow("link missing uses server")
            << R"({"server":"http://H:80/x","username":"u","password":"p"})" << true << "http://h"
            << "http://H:80/x" << "p";
        QTest::newRow("link empty uses server")
            << R"({"server":"http://h","link":"","username":"u","password":"p"})" << true << "http://h"
            << "http://h" << "p";
        QTest::newRow("wrong types read as text")
            << R"({"server":"http://h","link":null,"username":12,"password":34})" << true << "http://h"
            << "http://h" << "34";
        // Unreadable rows leave the other columns empty, since the test returns before comparing
        // them.
        QTest::newRow("array") << "[1]" << false << "" << "" << "";
        QTest::newRow("not json") << "{" << false << "" << "" << "";
    }
    void readingIsLenient()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        const auto c = credentialsFromStoredText(json::utf8(text));
        QCOMPARE(c.has_value(), readable);
        if (!readable)
            return;
        // Reached only with a value in c: the comparison above has already ended the test if
        // has_value() differed from readable.
        QTEST(c->server(), "server");
        QTEST(c->link(), "link");
        QTEST(c->password(), "password");
    }
};

QTEST_GUILESS_MAIN(TestStoredCredentials)
#include "test_stored_credentials.moc"
