// The player's own service client against the running demo server: every account's
// sign-in, every list compared with the catalogue the server is built from, ordered
// seasons, details, the short link, and the stream addresses the client makes
// delivering real media.

#include "demo_test_support.h"

#include "api/xtream_api.h"
#include "catalogue.h"
#include "media_library.h"
#include "support/await_task.h"
#include "support/test_home.h"
#include "lists/norm.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {

QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// The category of several thousand generated films.
const std::string archiveId = "19";

// Puts the ids the client read and the ids of the catalogue into two lists that can be compared
// whole. Both are sorted as text, so "10" comes before "9"; that is harmless because both sides
// use the same order. Duplicates are kept, so an id sent twice makes the lists differ just as a
// missing one does.
template<class Record, class Source, class Id>
QStringList sortedIds(const QList<Record> &records, const std::vector<Source> &sources, Id idOf, QStringList *expected)
{
    QStringList ids;
    for (const Record &record : records)
        ids.append(idOf(record));
    expected->clear();
    for (const Source &source : sources)
        expected->append(QString::number(source.id));
    ids.sort();
    expected->sort();
    return ids;
}

} // namespace

class TestDemoCatalogue : public QObject
{
    Q_OBJECT

    TestHome home_;
    QTemporaryDir work_;
    DemoServerProcess server_;
    QNetworkAccessManager network_;
    // Empty until initTestCase() has signed in, and still empty in cleanupTestCase() if that
    // failed.
    std::unique_ptr<XtreamApi> api_;
    // Built in the test's own process, a moment apart from the server's, so dates that follow the
    // clock can differ by some seconds while ids and names must agree exactly.
    const demo::Catalogue catalogue_ = demo::Catalogue::demo(QDateTime::currentSecsSinceEpoch());

    // The server's address stands both as the server and as the link; only the short link test
    // gives another address.
    Credentials account(const QString &user, const QString &password = QStringLiteral("demo")) const
    {
        return Credentials(server_.base(), server_.base(), user, password);
    }

    // The first bytes of a stream, probed by ffprobe.
    QList<ProbedStream> probeStream(const QString &url, qint64 bytes, const QString &name)
    {
        // A byte count of -1 fetches the whole file, while a positive one aborts the transfer once
        // that much has arrived.
        const HttpAnswer answer = fetch(network_, HttpRequest{QUrl(url), {}, false, bytes, nullptr});
        // Asks for at least 1024 bytes, or for the limit if that is smaller. For -1 the minimum is
        // -1 too, so the size always passes and only the status counts.
        if (answer.status != 200 || answer.body.size() < qMin<qint64>(bytes, 1024)) {
            qWarning() << url << answer.status << answer.errorText;
            return {};
        }
        QFile file(work_.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(answer.body) != answer.body.size())
            return {};
        // Closing writes out what QFile still buffers; ffprobe is another process and would
        // otherwise see a shortened file.
        file.close();
        return probe(file.fileName());
    }

private slots:
    // The server must be up before the client can sign in, as account() takes its address from
    // server_. The media folder lies inside the temporary one, so it goes away with the test.
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        QString error;
        QVERIFY2(server_.start({QStringLiteral("--small"), QStringLiteral("--media-dir"), work_.filePath(QStringLiteral("media"))},
                               &error),
                 qPrintable(error));
        XtreamApi::Connection connection = QCoro::waitFor(XtreamApi::connect(account(QStringLiteral("demo"))));
        api_ = std::move(connection.api);
        QCOMPARE(connection.account.username, "demo");
    }

    // Runs even when initTestCase() failed, hence the check of api_. Client and idle connections
    // are let go before the server they talk to is stopped.
    void cleanupTestCase()
    {
        if (api_)
            api_->dispose();
        network_.clearConnectionCache();
        server_.stop();
    }

    void accounts_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The full Turkish sentence the client reports is compared, so a change of wording there
        // has to be made in these rows as well.
        QTest::addColumn<QString>("failure"); // empty: signs in
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("trial");

        QTest::newRow("active") << "demo" << "demo" << "" << "ts" << false;
        QTest::newRow("trial") << "deneme" << "demo" << "" << "ts" << true;
        QTest::newRow("m3u8 only") << "m3u8" << "demo" << "" << "m3u8" << false;
        QTest::newRow("expired") << "suresi-dolmus" << "demo" << "Aboneliğinizin süresi dolmuş." << "" << false;
        QTest::newRow("banned") << "engelli" << "demo" << "Hesabınız devre dışı bırakılmış." << "" << false;
        QTest::newRow("wrong password") << "demo" << "yanlis" << "Kullanıcı adı veya şifre hatalı." << "" << false;
    }

    void accounts()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, failure);
        QFETCH(QString, format);
        QFETCH(bool, trial);
        Outcome<XtreamApi::Connection> outcome = awaitTask(XtreamApi::connect(account(user, password)));
        const QString error = outcome.error.value_or(QString());
        // The expired account's message goes on with its end date, which moves with today.
        QVERIFY2(failure.isEmpty() ? error.isEmpty() : error.startsWith(failure), qPrintable(error));
        if (!failure.isEmpty())
            return;
        QVERIFY(outcome.ok());
        XtreamApi::Connection &connection = *outcome.value;
        QCOMPARE(connection.api->format(), format);
        QCOMPARE(connection.account.isTrial, trial);
        QVERIFY(connection.account.expDate && *connection.account.expDate > QDateTime::currentDateTime());
        connection.api->dispose();
    }

    // Signing in through a short link must leave two addresses behind: server() is where the link
    // led, and link() is still what was typed.
    void shortLinkResolvesToTheServer()
    {
        const QString link = server_.base() + QStringLiteral("/s/demo");
        XtreamApi::Connection connection = QCoro::waitFor(XtreamApi::connect(Credentials(link, link, "demo", "demo")));
        QCOMPARE(connection.api->credentials().server(), server_.base());
        QCOMPARE(connection.api->credentials().link(), link);
        connection.api->dispose();
    }

    // Each category becomes "id=name" and the lists are compared unsorted, so the order of the
    // categories is checked along with their content, unlike the sorted ids of the streams.
    void categories()
    {
        const auto names = [](const QList<Category> &list) {
            QStringList result;
            for (const Category &category : list)
                result.append(category.id + QLatin1Char('=') + category.name);
            return result;
        };
        const auto expected = [](const std::vector<demo::Category> &list) {
            QStringList result;
            for (const demo::Category &category : list)
                result.append(text(category.id) + QLatin1Char('=') + text(category.name));
            return result;
        };
        QCOMPARE(names(QCoro::waitFor(api_->liveCategories())), expected(catalogue_.liveCategories()));
        QCOMPARE(names(QCoro::waitFor(api_->vodCategories())), expected(catalogue_.vodCategories()));
        QCOMPARE(names(QCoro::waitFor(api_->seriesCategories())), expected(catalogue_.seriesCategories()));
        // Looks at the expected list itself, so the comparison above cannot have passed on empty
        // live lists, and a name with a Turkish letter and a plus sign is among those compared.
        QVERIFY(expected(catalogue_.liveCategories()).join(' ').contains(QStringLiteral("TR | Yetişkin 18+")));
    }

    void liveChannels()
    {
        const QList<LiveStream> all = QCoro::waitFor(api_->liveStreams());
        QStringList expected;
        QCOMPARE(sortedIds(
                     all, catalogue_.channels(), [](const LiveStream &s) { return s.streamId(); }, &expected),
                 expected);
        for (const LiveStream &stream : all) {
            const demo::Channel *channel = catalogue_.channel(stream.streamId().toInt());
            QCOMPARE(stream.name(), text(channel->name));
            QCOMPARE(stream.icon().isEmpty(), !channel->hasLogo);
            QCOMPARE(LiveStream::fromRaw(stream.raw).name(), stream.name()); // rebuildable from what is stored
        }
        const demo::Category &first = catalogue_.liveCategories().front();
        for (const LiveStream &stream : QCoro::waitFor(api_->liveStreams(text(first.id))))
            QCOMPARE(catalogue_.channel(stream.streamId().toInt())->categoryId, first.id);
    }

    void movies()
    {
        const QList<VodStream> all = QCoro::waitFor(api_->vodStreams());
        QStringList expected;
        QCOMPARE(sortedIds(
                     all, catalogue_.movies(), [](const VodStream &s) { return s.streamId(); }, &expected),
                 expected);
        bool turkishLetters = false;
        for (const VodStream &stream : all) {
            const demo::Movie *movie = catalogue_.movie(stream.streamId().toInt());
            QCOMPARE(stream.name(), text(movie->name));
            QCOMPARE(stream.containerExtension(), text(movie->extension));
            QVERIFY(qAbs(stream.added - movie->added) < 600); // both made from "now", a moment apart
            const bool rated = movie->ratingForm == demo::RatingForm::Double || movie->ratingForm == demo::RatingForm::Integer
                               || movie->ratingForm == demo::RatingForm::Text;
            QCOMPARE(stream.rating.has_value(), rated);
            if (rated)
                QVERIFY(qAbs(*stream.rating - movie->rating) < (movie->ratingForm == demo::RatingForm::Integer ? 1.0 : 0.051));
            turkishLetters |= stream.name().contains(QRegularExpression(QStringLiteral("[İşğıöçü]")));
        }
        QVERIFY(turkishLetters);
    }

    // The player's own folded search over what its client read finds several of each.
    void searchFindsSeveral_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("minimum");
        QTest::newRow("haber") << "live" << "haber" << 3;
        QTest::newRow("HABER") << "live" << "HABER" << 3;
        QTest::newRow("ege") << "live" << "ege" << 3;
        QTest::newRow("cocuk finds Çocuk") << "live" << "cocuk" << 2;
        QTest::newRow("kartal") << "vod" << "kartal" << 3;
        QTest::newRow("istanbul finds İstanbul") << "vod" << "istanbul" << 3;
    }

    void searchFindsSeveral()
    {
        QFETCH(QString, section);
        QFETCH(QString, query);
        QFETCH(int, minimum);
        QStringList names;
        if (section == QLatin1String("live")) {
            for (const LiveStream &stream : QCoro::waitFor(api_->liveStreams()))
                names.append(stream.name());
        } else {
            for (const VodStream &stream : QCoro::waitFor(api_->vodStreams()))
                names.append(stream.name());
        }
        const QString folded = norm(query);
        QStringList hits;
        for (const QString &name : names) {
            if (normContains(norm(name), folded))
                hits.append(name);
        }
        QVERIFY2(hits.size() >= minimum, qPrintable(hits.join(QStringLiteral(", "))));
    }

    // The archive is made the same way whenever the catalogue is built, only its dates
    // following the clock; and its names are all different.
    void archiveIsStable()
    {
        // Builds a second catalogue as if three days, 259200 seconds, had passed, to be compared
        // film by film with the first.
        const std::int64_t later = QDateTime::currentSecsSinceEpoch() + 86400 * 3;
        const demo::Catalogue other = demo::Catalogue::demo(later);
        // Equal sizes are needed before the loop, which uses one index for both lists.
        QCOMPARE(other.movies().size(), catalogue_.movies().size());
        std::set<std::string> names;
        int archived = 0;
        for (std::size_t i = 0; i < other.movies().size(); ++i) {
            const demo::Movie &a = catalogue_.movies()[i];
            const demo::Movie &b = other.movies()[i];
            QCOMPARE(b.id, a.id);
            QCOMPARE(text(b.name), text(a.name));
            QCOMPARE(b.year, a.year);
            QCOMPARE(b.rating, a.rating);
            // The added date must move by the same three days as the clock. The 600 seconds leave
            // room for the time between building the two catalogues.
            QVERIFY(qAbs(b.added - a.added - 86400 * 3) < 600);
            if (a.categoryId == archiveId) {
                ++archived;
                // insert() reports false for a name already in the set, so the message names the
                // first duplicate.
                QVERIFY2(names.insert(a.name).second, a.name.c_str());
            }
        }
        QCOMPARE(archived, 5000);
    }

    void seriesComeWithOrderedSeasons()
    {
        const QList<SeriesItem> all = QCoro::waitFor(api_->series());
        QStringList expected;
        QCOMPARE(sortedIds(
                     all, catalogue_.series(), [](const SeriesItem &s) { return s.seriesId(); }, &expected),
                 expected);
        for (const SeriesItem &item : all) {
            const demo::Series *series = catalogue_.seriesById(item.seriesId().toInt());
            QCOMPARE(item.name(), text(series->name));
            const SeriesInfo info = QCoro::waitFor(api_->seriesInfo(item.seriesId()));
            QCOMPARE(int(info.seasons.size()), series->seasons);
            QCOMPARE(info.plot, text(series->plot));
            qint64 season = 0;
            int episodes = 0;
            for (const auto &[number, list] : info.seasons) {
                QCOMPARE(number, ++season); // 1, 2, 3... whatever form the server used
                for (const Episode &episode : list) {
                    QCOMPARE(episode.season, number);
                    const demo::Episode *source = catalogue_.episode(episode.id.toInt());
                    QVERIFY(source);
                    QCOMPARE(source->season, int(number));
                    QCOMPARE(episode.episodeNum, qint64(source->number));
                    QCOMPARE(episode.containerExtension, text(source->extension));
                    ++episodes;
                }
            }
            QCOMPARE(episodes, int(series->episodes.size()));
        }
    }

    // Every hand-made film, and every hundredth of the archive's thousands.
    void movieDetails()
    {
        int archived = 0;
        for (const demo::Movie &movie : catalogue_.movies()) {
            // The counter is raised only for archive films, because && stops early for the others.
            // It lets through numbers 0, 100, 200 and so on, which makes 50 requests for 5000
            // films.
            if (movie.categoryId == archiveId && archived++ % 100 != 0)
                continue;
            const std::optional<VodInfo> info = QCoro::waitFor(api_->vodInfo(QString::number(movie.id)));
            QVERIFY(info);
            QCOMPARE(info->plot, text(movie.plot));
            QCOMPARE(info->director, text(movie.director));
            QVERIFY(info->cover.startsWith(server_.base()));
        }
        QVERIFY(!QCoro::waitFor(api_->vodInfo(QStringLiteral("1")))); // no such movie
    }

    // Takes the addresses the client builds, downloads from them and lets ffprobe name the
    // streams. The language lists are compared in order, so Turkish has to come before English in
    // the film.
    void streamAddressesDeliverMedia()
    {
        const demo::Movie &movie = catalogue_.movies().front();
        const auto movieStreams = probeStream(api_->movieUrl(QString::number(movie.id), text(movie.extension)), -1,
                                              QStringLiteral("movie.") + text(movie.extension));
        QCOMPARE(languages(movieStreams, QStringLiteral("audio")), (QStringList{"tur", "eng"}));
        QCOMPARE(languages(movieStreams, QStringLiteral("subtitle")), (QStringList{"tur", "eng"}));

        const demo::Episode &episode = catalogue_.series().front().episodes.front();
        const auto episodeStreams = probeStream(api_->episodeUrl(QString::number(episode.id), text(episode.extension)), -1,
                                                QStringLiteral("episode.") + text(episode.extension));
        QCOMPARE(languages(episodeStreams, QStringLiteral("video")).size(), 1);
        QVERIFY(!languages(episodeStreams, QStringLiteral("audio")).isEmpty());

        // A live stream has no end, so the download is cut at 48 KiB, 49152 bytes, and ffprobe
        // works on that beginning.
        const auto liveStreams = probeStream(api_->liveUrl(QString::number(catalogue_.channels().front().id)), 48 * 1024,
                                             QStringLiteral("live.ts"));
        QCOMPARE(languages(liveStreams, QStringLiteral("video")).size(), 1);
    }

    // Two films and two episodes of the first series play minutes long, so that stopping
    // halfway and coming back can be tried; the series with two short seasons shows the
    // next season following the last episode of the first.
    void longClipsForResuming()
    {
        const demo::MediaProfile full = demo::MediaProfile::full();
        QVERIFY(full.longMovieSeconds >= 180);
        QVERIFY(full.longEpisodeSeconds >= 120);
        QVERIFY(full.longMovieSeconds > full.movieSeconds && full.longEpisodeSeconds > full.episodeSeconds);
        std::vector<const demo::Movie *> longFilms;
        for (const demo::Movie &movie : catalogue_.movies())
            if (movie.longClip)
                longFilms.push_back(&movie);
        QCOMPARE(longFilms.size(), std::size_t(2));
        const demo::Series &first = catalogue_.series().front();
        int longEpisodes = 0;
        for (const demo::Episode &episode : first.episodes)
            longEpisodes += episode.longClip && episode.season == 1 ? 1 : 0;
        QCOMPARE(longEpisodes, 2);
        const bool twoShortSeasons =
            std::any_of(catalogue_.series().cbegin(), catalogue_.series().cend(), [](const demo::Series &series) {
                return series.seasons >= 2 && series.episodes.size() <= std::size_t(4 * series.seasons);
            });
        QVERIFY(twoShortSeasons);
        for (const demo::Movie *movie : longFilms) {
            QCOMPARE(movie->extension, std::string("mkv"));
            const auto streams = probeStream(api_->movieUrl(QString::number(movie->id), "mkv"), -1, "long.mkv");
            QCOMPARE(languages(streams, QStringLiteral("audio")), (QStringList{"tur", "eng"}));
        }
    }

    // The client is built directly instead of through connect(), which would fail with this
    // password; only its address builder is wanted.
    void aStreamWithAWrongPasswordIsRefused()
    {
        XtreamApi stranger(account(QStringLiteral("demo"), QStringLiteral("yanlis")));
        const demo::Movie &movie = catalogue_.movies().front();
        const HttpAnswer answer = fetch(network_, stranger.movieUrl(QString::number(movie.id), text(movie.extension)));
        // A server that cannot be reached gives status 0 and fails here too, so only a real HTTP
        // refusal passes.
        QVERIFY(answer.status >= 400);
        stranger.dispose();
    }
};

QTEST_GUILESS_MAIN(TestDemoCatalogue)
#include "test_demo_catalogue.moc"
