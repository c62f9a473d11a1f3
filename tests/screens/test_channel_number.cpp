// Choosing a channel by number as on a remote, without a window: digits, the pause that
// ends a number, the fourth digit that ends it at once, a number no channel has, and the
// recall key going back and forth.

#include "screens/player/channel_number_entry.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestChannelNumber : public QObject
{
    Q_OBJECT

private slots:
    // Keys: a digit, "." waits for the pause to end the number, "L" is the recall key.
    // The list numbers its items 1, 2, 7, 57, 100, 1234; the first plays at the start.
    void entry_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<int>>("chosen");  // indices asked for, in order
        QTest::addColumn<QList<int>>("unknown"); // numbers no item has
        QTest::addColumn<QString>("typed");      // still being typed at the end

        QTest::newRow("digits end on the pause") << "57." << QList<int>{3} << QList<int>{} << "";
        QTest::newRow("shown while typed") << "57" << QList<int>{} << QList<int>{} << "57";
        QTest::newRow("leading zeros") << "007." << QList<int>{2} << QList<int>{} << "";
        QTest::newRow("fourth digit ends it at once") << "1234" << QList<int>{5} << QList<int>{} << "";
        QTest::newRow("a fifth digit starts the next") << "12347." << QList<int>{5, 2} << QList<int>{} << "";
        QTest::newRow("four zeros and a digit") << "00002" << QList<int>{} << QList<int>{0} << "2";
        QTest::newRow("unknown number") << "58." << QList<int>{} << QList<int>{58} << "";
        QTest::newRow("zero is no channel") << "0." << QList<int>{} << QList<int>{0} << "";
        QTest::newRow("each pause ends one") << "2.100." << QList<int>{1, 4} << QList<int>{} << "";
        QTest::newRow("the channel playing") << "1." << QList<int>{0} << QList<int>{} << "";
        QTest::newRow("no recall before a zap") << "L" << QList<int>{} << QList<int>{} << "";
        QTest::newRow("recall back and forth") << "57.LL" << QList<int>{3, 0, 3} << QList<int>{} << "";
        QTest::newRow("an unknown number keeps the recall") << "7.99.L" << QList<int>{2, 0} << QList<int>{99} << "";
    }
    void entry()
    {
        QFETCH(QString, keys);
        QFETCH(QList<int>, chosen);
        QFETCH(QList<int>, unknown);
        QFETCH(QString, typed);

        ChannelNumberEntry entry({1, 2, 7, 57, 100, 1234});
        entry.setPause(50ms);
        entry.moved(0);
        // As the player does: what is asked for plays.
        connect(&entry, &ChannelNumberEntry::chosen, &entry, &ChannelNumberEntry::moved);
        QSignalSpy chosenSpy(&entry, &ChannelNumberEntry::chosen);
        QSignalSpy unknownSpy(&entry, &ChannelNumberEntry::unknown);
        for (const QChar key : keys) {
            if (key == u'.')
                QTRY_COMPARE(entry.typed(), QString());
            else if (key == u'L')
                entry.recall();
            else
                entry.digit(key.digitValue());
        }
        QList<int> chosenSeen, unknownSeen;
        for (const QList<QVariant> &signal : std::as_const(chosenSpy))
            chosenSeen << signal.at(0).toInt();
        for (const QList<QVariant> &signal : std::as_const(unknownSpy))
            unknownSeen << signal.at(0).toInt();
        QCOMPARE(chosenSeen, chosen);
        QCOMPARE(unknownSeen, unknown);
        QCOMPARE(entry.typed(), typed);
    }

    // Items without a number are never chosen by one; of two items with the same number,
    // the first.
    void lookUp()
    {
        const ChannelNumberEntry entry({0, 3, 3, 0});
        QCOMPARE(entry.indexOf(0), -1);
        QCOMPARE(entry.indexOf(3), 1);
        QCOMPARE(entry.indexOf(4), -1);
    }
};

QTEST_GUILESS_MAIN(TestChannelNumber)
#include "test_channel_number.moc"
