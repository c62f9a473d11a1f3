#pragma once
// The client of one signed-in account for the Xtream Codes player API: request layer with
// its cache and time-outs (xtream_api.cpp), sign-in and short links (xtream_sign_in.cpp),
// catalogue queries and stream addresses (xtream_catalogue.cpp).
//
// Every failure meant for the user is an XtreamException with a ready Turkish message. A
// server address that does not even make a request address fails with std::invalid_argument.

#include "api/account_info.h"
#include "api/answer.h"
#include "api/credentials.h"
#include "api/epg.h"
#include "api/models.h"
#include "api/transfers.h"
#include "api/xtream_exception.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>


// Query parameters in their order.
using QueryParams = QList<std::pair<QString, QString>>;

// The product's waits; tests shorten them so they never wait for the real ones.
struct XtreamDurations
{
    std::chrono::milliseconds bulkRequest{90'000}; // the big catalogue lists
    std::chrono::milliseconds request{30'000};     // everything else
    std::chrono::milliseconds linkHeaders{20'000}; // each hop of a short link, until its headers
};

// What an answer is, for the most bytes it may bring: a server that sends more is cut off
// the moment it passes, whatever length it announced.
enum class AnswerKind { Small, Info, List };

class ChannelGuide;
Q_MOC_INCLUDE("api/channel_guide.h")

class XtreamApi : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sign-in for one account")
    Q_PROPERTY(ChannelGuide *guide READ guide CONSTANT)

public:
    explicit XtreamApi(Credentials credentials, QObject *parent = nullptr);
    ~XtreamApi() override;

    const Credentials &credentials() const { return credentials_; }
    // Container of live streams: "ts", or "m3u8" when the account offers only that.
    const QString &format() const { return format_; }
    // The zone the server gives its times in, as its sign-in told it (serverZoneOf).
    const QTimeZone &serverZone() const { return serverZone_; }

    // --- request layer
    QString uri_(const std::optional<QString> &action, const QueryParams &extra = {}) const;
    // The decoded answer; shared with the cache, never to be changed.
    QCoro::Task<Answer> get_(std::optional<QString> action, bool cache = true, QueryParams extra = {});
    // The object elements of an array answer; anything else gives none.
    QCoro::Task<QList<RawJson>> list_(QString action, std::optional<QString> categoryId = {});
    QCoro::Task<QList<Category>> categories_(QString action);
    void clearCache();
    // Closes the HTTP client: requests in flight and later ones fail.
    void dispose();
    // User name and password, each percent-encoded as one URI component.
    QString u_() const;
    QString p_() const;
    static std::chrono::milliseconds timeoutFor(const std::optional<QString> &action);

    // Sign-in and the small actions.
    static constexpr qint64 smallCeiling = qint64(8) << 20;
    // A movie's or series' details, a channel's guide.
    static constexpr qint64 infoCeiling = qint64(64) << 20;
    // Catalogue lists and categories: 2,000,000 movies take ~620 MB as providers write them
    // (~310 bytes each) and ~920 MB with long names and addresses (~460 bytes each).
    static constexpr qint64 listCeiling = qint64(1) << 30;
    static AnswerKind answerKindFor(const std::optional<QString> &action);
    static qint64 ceilingFor(AnswerKind kind);

    // --- sign-in
    static QCoro::Task<QString> resolveLink(QString link);
    QCoro::Task<AccountInfo> login();
    struct Connection
    {
        std::unique_ptr<XtreamApi> api;
        AccountInfo account;
    };
    // Resolves a short link, creates the client and signs in; no client stays open on failure.
    static QCoro::Task<Connection> connect(Credentials credentials);

    // --- catalogue
    QCoro::Task<QList<Category>> liveCategories();
    QCoro::Task<QList<Category>> vodCategories();
    QCoro::Task<QList<Category>> seriesCategories();
    QCoro::Task<QList<LiveStream>> liveStreams(std::optional<QString> categoryId = {});
    QCoro::Task<QList<VodStream>> vodStreams(std::optional<QString> categoryId = {});
    QCoro::Task<QList<SeriesItem>> series(std::optional<QString> categoryId = {});
    QCoro::Task<SeriesInfo> seriesInfo(QString seriesId);
    // None when the answer is not an object or the request fails in any way.
    QCoro::Task<std::optional<VodInfo>> vodInfo(QString vodId);
    // What a channel shows now and next (get_short_epg), at most `limit` programmes in time
    // order from the one on now (from the first when all have ended), even when the server
    // sends more; none when the channel has no guide. Never cached: the guide moves on.
    QCoro::Task<QList<Programme>> shortEpg(QString streamId, int limit = 2);
    // A channel's whole guide as far back as its archive reaches (get_simple_data_table),
    // in time order; none when it has no guide. Not cached either.
    QCoro::Task<QList<Programme>> archiveGuide(QString streamId);
    // The now and next of the channels shown, shared by every view of this account.
    ChannelGuide *guide();

    QString liveUrl(const QString &streamId) const;
    QString movieUrl(const QString &streamId, const QString &extension) const;
    QString episodeUrl(const QString &id, const QString &extension) const;
    // A past programme of a channel with catch-up, played from the server's archive.
    QString timeshiftUrl(const QString &streamId, const Programme &programme) const;

    // Tests and benchmarks only.
    static void setDurationsForTesting(const XtreamDurations &durations);
    static XtreamDurations durations();
    // Called on the UI thread the moment an ended exchange reaches it, before its body is decoded.
    static void setFinishedProbeForTesting(std::function<void()> probe);

private:
    template<class Record>
    QCoro::Task<QList<Record>> records_(QString action, std::optional<QString> categoryId);
    QString streamUrl(const char *kind, const QString &id, const QString &extension) const;

    Credentials credentials_;
    std::shared_ptr<TransferThread> transfers_;
    bool closed_ = false;
    QHash<QString, Answer> cache_;
    QString format_ = QStringLiteral("ts");
    QTimeZone serverZone_ = QTimeZone::utc();
    QHash<const void *, Transfer> inFlight_;
    ChannelGuide *guide_ = nullptr;
};
