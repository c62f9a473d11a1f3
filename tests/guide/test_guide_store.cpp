// The per-account guide store: an import read back by the UI's queries, a refresh that
// fails halfway (cut, refused, full) leaving the old guide serving, and reopening.

#include "guide_fixture.h"

#include "guide/guide_store.h"
#include "guide/guide_writer.h"
#include "guide/xmltv_reader.h"

#include "api/credentials.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Guides made by sampleGuide() go through the reader and the writer into a store file, and a
// GuideStore then answers queries on that file. The import() helper plays the whole refresh:
// begin, feed, finish, then commit or abandon. The tests watch two things across it, what an
// already open store goes on answering and what a store finds once it reopens. Every time is in
// UTC, while the sample guide starts at midnight +0300, which is 21:00 UTC on 1 January 2027.
const QTimeZone istanbul("Europe/Istanbul");

// Milliseconds since the epoch for a day of January 2027, the unit the store's queries take.
qint64 utc(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2027, 1, day), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch();
}

// Imports `xml` into the store at `path`; whether it was swapped in.
bool import(const QString &path, const QByteArray &xml, qint64 maxStoreBytes = qint64(1) << 30,
            GuideWriter **keepOpen = nullptr)
{
    auto *writer = new GuideWriter(path, maxStoreBytes);
    // When the writer cannot begin there is nothing to abandon, so it is only deleted.
    if (!writer->begin()) {
        delete writer;
        return false;
    }
    XmltvReader reader(*writer, istanbul);
    const bool fed = reader.feed(xml.constData(), xml.size());
    // The order matters: commit comes last and is reached only when the reader took all bytes,
    // found the document complete and the writer met no failure. The fixed time given to commit, 2
    // January 08:00, is what importedAt() returns later.
    const bool ok = fed && reader.finish() && !writer->failed() && (keepOpen || writer->commit(utc(2, 8)));
    if (keepOpen && ok) {
        *keepOpen = writer;
        return true;
    }
    // Also reached when commit itself fails, so no half-made guide is left beside the old one.
    if (!ok)
        writer->abandon();
    delete writer;
    return ok;
}

// One line per programme, such as "01:00-02:00 Program 4 çş", with UTC times and no date.
QStringList titles(const QList<GuideProgramme> &programmes)
{
    QStringList out;
    for (const GuideProgramme &p : programmes)
        out << QStringLiteral("%1-%2 %3").arg(CollectingSink::clock(p.start), CollectingSink::clock(p.stop), p.title);
    return out;
}

} // namespace

class TestGuideStore : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString path() const { return dir_.filePath(QStringLiteral("guide/hesap.sqlite")); }

private slots:
    // Runs before every test function and every data row. The folder goes with its files, so the
    // first import of a test also has to work without the folder being there.
    void init() { QDir(dir_.filePath(QStringLiteral("guide"))).removeRecursively(); }

    void queries()
    {
        // k0.tr .. k2.tr, hourly from 2027-01-01 21:00 UTC, 23 programmes each (the last has no end).
        QVERIFY(import(path(), sampleGuide(3, 24)));
        GuideStore store(path());
        QVERIFY(store.isOpen());
        QCOMPARE(store.channelCount(), 3);
        QCOMPARE(store.channel(QStringLiteral("k1.tr"))->name, QStringLiteral("Kanal & 1"));
        QCOMPARE(store.channel(QStringLiteral("k1.tr"))->icon, QStringLiteral("http://x/1.png"));
        QVERIFY(!store.channel(QStringLiteral("yok")));

        // Program i starts at 21:00 plus i hours, so Program 4 runs from 01:00 to 02:00. It is
        // already on at 01:30 and still belongs to the window; Program 7 starts just at 04:00,
        // where the window ends, and does not.
        QCOMPARE(titles(store.programmes(QStringLiteral("k1.tr"), utc(2, 1, 30), utc(2, 4))),
                 (QStringList{"01:00-02:00 Program 4 çş", "02:00-03:00 Program 5 çş", "03:00-04:00 Program 6 çş"}));
        QCOMPARE(store.programmes(QStringLiteral("k1.tr"), utc(2, 1), utc(2, 2)).first().description,
                 QStringLiteral("Açıklama <b>4</b> & daha"));
        QVERIFY(store.programmes(QStringLiteral("k1.tr"), utc(5, 0), utc(5, 5)).isEmpty());
        QVERIFY(store.programmes(QStringLiteral("yok"), utc(2, 0), utc(2, 5)).isEmpty());

        const auto nowNext = store.nowNext({QStringLiteral("k0.tr"), QStringLiteral("k2.tr"), QStringLiteral("yok")},
                                           utc(2, 5, 10));
        // The unknown channel gets no entry at all. At 05:10 Program 8, which began at 05:00, is
        // on and Program 9 follows.
        QCOMPARE(nowNext.size(), 2);
        QCOMPARE(nowNext[QStringLiteral("k2.tr")].now->title, QStringLiteral("Program 8 çş"));
        QCOMPARE(nowNext[QStringLiteral("k2.tr")].next->title, QStringLiteral("Program 9 çş"));
        // Before the guide begins there is only a next.
        const auto early = store.nowNext({QStringLiteral("k0.tr")}, utc(1, 12));
        QVERIFY(!early[QStringLiteral("k0.tr")].now);
        QCOMPARE(early[QStringLiteral("k0.tr")].next->start, utc(1, 21));

        // Starts at 21:00 and ends 23 hours later, at 20:00 the next day, because the
        // twenty-fourth programme has no end.
        QCOMPARE(store.span(), (std::pair{utc(1, 21), utc(2, 20)}));
        QCOMPARE(store.importedAt(), utc(2, 8));
        // Imported on 2 January at 08:00: 23 hours later no refresh is due, at exactly 24 hours it
        // is. With no import time at all it is due at once.
        QVERIFY(!GuideStore::refreshDue(store.importedAt(), utc(3, 7)));
        QVERIFY(GuideStore::refreshDue(store.importedAt(), utc(3, 8)));
        QVERIFY(GuideStore::refreshDue(std::nullopt, utc(3, 7)));

        GuideStore reopened(path());
        QCOMPARE(titles(reopened.programmes(QStringLiteral("k0.tr"), utc(1, 21), utc(1, 22))),
                 QStringList{"21:00-22:00 Program 0 çş"});
    }

    void failedRefreshes_data()
    {
        QTest::addColumn<QByteArray>("newGuide");
        QTest::addColumn<qint64>("maxStoreBytes");
        const QByteArray big = sampleGuide(40, 200);
        // Every byte is fed without error; only the missing closing tag tells that the guide is
        // cut.
        QTest::newRow("cut download") << big.left(big.size() / 2) << (qint64(1) << 30);
        QTest::newRow("not a guide") << QByteArray("{\"user_info\":{\"auth\":0}}") << (qint64(1) << 30);
        // 262,144 bytes for 40 x 199 = 7,960 programmes, about 33 bytes each.
        QTest::newRow("store full") << big << (qint64(256) << 10);
    }

    // The old guide serves while the new one is written, and stays when it fails.
    void failedRefreshes()
    {
        QFETCH(QByteArray, newGuide);
        QFETCH(qint64, maxStoreBytes);
        QVERIFY(import(path(), sampleGuide(2, 10)));
        // Opened before the failing import and kept open through it, to show both that the old
        // guide goes on serving and that reopen() finds it again.
        GuideStore store(path());
        const QStringList before = titles(store.programmes(QStringLiteral("k0.tr"), utc(1, 0), utc(9, 0)));
        QCOMPARE(before.size(), 9);

        QVERIFY(!import(path(), newGuide, maxStoreBytes));
        QVERIFY(!QFile::exists(path() + QLatin1String(".new")));
        QCOMPARE(titles(store.programmes(QStringLiteral("k0.tr"), utc(1, 0), utc(9, 0))), before);
        QVERIFY(store.reopen());
        QCOMPARE(titles(store.programmes(QStringLiteral("k0.tr"), utc(1, 0), utc(9, 0))), before);
        // The refused guides of this test would have brought 40 channels or none.
        QCOMPARE(store.channelCount(), 2);
    }

    // A refresh that completes replaces the guide whole; readers of the old one keep reading
    // it until they reopen.
    void refresh()
    {
        QVERIFY(import(path(), sampleGuide(2, 10)));
        GuideStore store(path());
        QVERIFY(import(path(), sampleGuide(5, 4)));
        // The file at the path is already the new one, yet this handle still reads the old guide
        // with its two channels. After reopen() there are five channels of three programmes.
        QCOMPARE(store.channelCount(), 2);
        QCOMPARE(store.programmes(QStringLiteral("k0.tr"), utc(1, 0), utc(9, 0)).size(), 9);
        QVERIFY(store.reopen());
        QCOMPARE(store.channelCount(), 5);
        QCOMPARE(store.programmes(QStringLiteral("k0.tr"), utc(1, 0), utc(9, 0)).size(), 3);
        // Neither the .new file nor any database side file may stay behind.
        QCOMPARE(QDir(dir_.filePath(QStringLiteral("guide"))).entryList(QDir::Files), QStringList{"hesap.sqlite"});
    }

    void missingStore()
    {
        GuideStore store(path());
        QVERIFY(!store.isOpen());
        // Without a file the queries give empty answers, so callers need not ask isOpen() first.
        QVERIFY(store.programmes(QStringLiteral("k0.tr"), utc(1, 0), utc(9, 0)).isEmpty());
        QVERIFY(!store.span());
        QVERIFY(!store.importedAt());
    }

    // The file is named by the account, never by its password or its address in the clear.
    void accountPath()
    {
        const Credentials a(QStringLiteral("http://panel.example:8080"), QStringLiteral("http://panel.example:8080"),
                            QStringLiteral("ayse"), QStringLiteral("gizli-sifre"));
        // Differs from the first account in the user name alone, which must be enough to give it
        // another file.
        const Credentials b(a.server(), a.link(), QStringLiteral("mehmet"), a.password());
        const Credentials newPassword(a.server(), a.link(), a.username(), QStringLiteral("yeni"));
        const QString path = GuideStore::pathFor(a);
        QVERIFY(!path.contains(QLatin1String("gizli")));
        QVERIFY(!path.contains(QLatin1String("ayse")));
        QVERIFY(!path.contains(QLatin1String("panel")));
        QVERIFY(path != GuideStore::pathFor(b));
        // A changed password keeps the path, so the guide already stored for the account is found
        // again.
        QCOMPARE(GuideStore::pathFor(newPassword), path);
    }
};

QTEST_GUILESS_MAIN(TestGuideStore)
#include "test_guide_store.moc"
