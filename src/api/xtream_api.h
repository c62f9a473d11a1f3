#pragma once
// The client of one signed-in account for the Xtream Codes player API: sign-in and short
// links (xtream_sign_in.cpp), catalogue queries and stream addresses (xtream_catalogue.cpp),
// all running on its request layer (XtreamRequests) with that layer's cache and time-outs.
//
// Every failure meant for the user is an XtreamException with a ready Turkish message.

#include "api/account_info.h"
#include "api/answer.h"
#include "api/credentials.h"
#include "api/epg.h"
#include "api/models.h"
#include "api/xtream_exception.h"
#include "api/xtream_requests.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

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

    const Credentials &credentials() const { return requests_.credentials(); }
    // Container of live streams: "ts", or "m3u8" when the account offers only that.
    const QString &format() const { return format_; }
    // The zone the server gives its times in, as its sign-in told it (serverZoneOf).
    const QTimeZone &serverZone() const { return serverZone_; }

    // The request layer under every query; its cache is shared by all of them.
    XtreamRequests &requests() { return requests_; }
    const XtreamRequests &requests() const { return requests_; }
    void clearCache();
    // Closes the HTTP client: requests in flight and later ones fail.
    void dispose();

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
    QCoro::Task<QList<Category>> categories(ContentKind section);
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

private:
    template<class Record>
    QCoro::Task<QList<Record>> records_(QString action, std::optional<QString> categoryId);
    QCoro::Task<QList<Category>> categories_(QString action);
    QString streamUrl(const char *kind, const QString &id, const QString &extension) const;

    XtreamRequests requests_;
    QString format_ = QStringLiteral("ts");
    QTimeZone serverZone_ = QTimeZone::utc();
    ChannelGuide *guide_ = nullptr;
};
