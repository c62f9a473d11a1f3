// The live loop in-process: a clip made by ffmpeg, looped several rounds, must read as
// one unbroken stream (timestamps rising across the seams, continuity counters running)
// and its HLS cut must hand out whole, playable segments.

#include "demo_test_support.h"

#include "live_feed.h"
#include "media_library.h"
#include "support/test_home.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>

// Runs the looped live feed inside the test process, with the clock passed in as plain seconds, so
// several rounds of the loop are produced without waiting for them. initTestCase makes the media
// and loads one clip, which the later tests share and which each of them reads through its own
// LiveSession or through the HLS calls. A session's fill adds due transport stream packets to a
// string and returns the time left to wait, zero while more can be fetched at once. The bytes are
// then checked packet by packet, or saved to the temporary directory and read back by ffprobe.
class TestDemoLiveFeed : public QObject
{
    Q_OBJECT

private:
    TestHome home_;
    QTemporaryDir work_;
    std::unique_ptr<demo::MediaLibrary> media_;
    std::shared_ptr<const demo::LiveClip> clip_;

    // An empty path means the file could not be opened; ffprobe then finds no packets and the
    // caller's check on the result fails. The file is closed on return, so ffprobe sees all the
    // bytes.
    QString save(const QString &name, const std::string &bytes)
    {
        QFile file(work_.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes.data(), qint64(bytes.size()));
        return file.fileName();
    }

    // Presentation times of one kind of stream, in file order.
    static QList<double> times(const QString &path, const QString &selector)
    {
        QProcess ffprobe;
        ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                                  selector, QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"),
                                                  QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
        ffprobe.waitForFinished(60000);
        QList<double> result;
        for (const QByteArray &line : ffprobe.readAllStandardOutput().split('\n')) {
            // Each output line holds one packet's time. Cutting at the first comma and trimming
            // leaves only the number; the empty piece after the last newline is skipped.
            const QByteArray value = line.split(',').value(0).trimmed();
            if (!value.isEmpty())
                result.append(value.toDouble());
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        media_ = std::make_unique<demo::MediaLibrary>(work_.filePath(QStringLiteral("media")), demo::MediaProfile::small());
        QString error;
        QVERIFY2(media_->prepare(&error), qPrintable(error));
        std::string loadError;
        // The length comes from the same profile that made the media, and prepare must have
        // succeeded before there is a file to load.
        clip_ = demo::LiveClip::load(media_->livePath(0), media_->profile().liveSeconds, &loadError);
        QVERIFY2(clip_, loadError.c_str());
    }

    void reusesMadeMedia()
    {
        const QFileInfo before(QString::fromStdString(media_->moviePath("mkv")));
        QString error;
        QVERIFY(media_->prepare(&error));
        QCOMPARE(QFileInfo(QString::fromStdString(media_->moviePath("mkv"))).lastModified(), before.lastModified());
    }

    void loopsWithoutSeams_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::newRow("video") << "v";
        QTest::newRow("audio") << "a";
    }

    void loopsWithoutSeams()
    {
        QFETCH(QString, selector);
        demo::LiveSession session(clip_, 0);
        std::string stream;
        // Far enough in time for three rounds; nothing is sent before its time otherwise.
        const double rounds = 3;
        // The clock stops just short of the fourth round: a 4 s loop would give 11.99 s. The loop
        // ends when fill reports a wait, meaning all that is due has been taken.
        while (session.fill(rounds * clip_->loopSeconds() - 0.01, stream, 1 << 20) == 0) {
        }
        const QString path = save(QStringLiteral("three-rounds-%1.ts").arg(selector), stream);
        const QList<double> pts = times(path, selector);
        QVERIFY(pts.size() > 10);
        // Packets are compared in file order and must rise strictly, so this also needs video
        // without reordered frames.
        for (qsizetype i = 1; i < pts.size(); ++i)
            QVERIFY2(pts[i] > pts[i - 1], qPrintable(QStringLiteral("%1 then %2").arg(pts[i - 1]).arg(pts[i])));
        // Two rounds alone would span less than 2 loops, so a span above 2.5 proves that the third
        // was reached.
        const double span = pts.last() - pts.first();
        QVERIFY2(span > (rounds - 0.5) * clip_->loopSeconds(), qPrintable(QString::number(span)));
    }

    void continuityCountersRun()
    {
        demo::LiveSession session(clip_, 0);
        std::string stream;
        while (session.fill(2.5 * clip_->loopSeconds(), stream, 1 << 20) == 0) {
        }
        QCOMPARE(stream.size() % 188, std::size_t(0));
        std::map<int, int> last;
        for (std::size_t at = 0; at < stream.size(); at += 188) {
            const auto *b = reinterpret_cast<const unsigned char *>(stream.data() + at);
            QCOMPARE(int(b[0]), 0x47);
            // The PID is 13 bits: the low five of byte 1, then byte 2. Bytes 0x41 0x00 give 0x100.
            const int pid = ((b[1] & 0x1F) << 8) | b[2];
            const bool payload = (b[3] >> 4) & 1;
            const int cc = b[3] & 0x0F;
            // Each PID counts on its own, modulo 16, and only packets with payload advance it:
            // after 15 comes 0. A PID's first packet has nothing to be compared with.
            if (auto it = last.find(pid); it != last.end())
                QCOMPARE(cc, payload ? (it->second + 1) & 0x0F : it->second);
            last[pid] = cc;
        }
    }

    // Nothing is due before its time: a session asked at 0 s holds back all but the burst.
    void pacesByTheClock()
    {
        demo::LiveSession session(clip_, 0.5);
        std::string first;
        const double wait = session.fill(0, first, 1 << 20);
        QVERIFY(wait > 0);
        QVERIFY(!first.empty());
        // At 0 s less than one whole round may come out; moving the clock on by a loop must then
        // release more.
        QVERIFY(first.size() < std::size_t(clip_->packetCount()) * 188);
        std::string later;
        session.fill(clip_->loopSeconds(), later, 1 << 20);
        QVERIFY(!later.empty());
    }

    void hlsSegments()
    {
        const auto &segments = clip_->segments();
        QVERIFY(segments.size() >= 2);
        const std::string playlist = clip_->playlist(10 * clip_->loopSeconds() + 0.1, "7/");
        QVERIFY(playlist.rfind("#EXTM3U", 0) == 0);
        QVERIFY(playlist.find("#EXT-X-MEDIA-SEQUENCE:") != std::string::npos);
        // A segment from the second round of the loop: tables first, then playable media.
        const std::int64_t sequence = std::int64_t(segments.size()) + 1;
        QVERIFY(playlist.find("7/") != std::string::npos);
        const auto streams = probe(save(QStringLiteral("segment.ts"), clip_->segment(sequence)));
        QCOMPARE(languages(streams, QStringLiteral("video")).size(), 1);
        QCOMPARE(languages(streams, QStringLiteral("audio")), QStringList{"tur"});
        const QList<double> pts = times(work_.filePath(QStringLiteral("segment.ts")), QStringLiteral("v"));
        QVERIFY(!pts.isEmpty());
        QVERIFY(pts.first() >= clip_->loopSeconds() + segments[1].start);
    }
};

QTEST_GUILESS_MAIN(TestDemoLiveFeed)
#include "test_demo_live_feed.moc"
