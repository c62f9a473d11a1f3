#pragma once
// What channels show now and next, for the live grid and the player's title. The server is
// asked only for channels a view wants, at most `maxInFlight` at a time and the ones wanted
// last first (what is on screen now goes before what scrolled past); an answer is kept
// until the programme on now ends. A channel without a guide, or whose guide could not be
// fetched, simply shows nothing. When the account keeps its own guide (XMLTV), that
// answers instead and the server is not asked per channel.

#include "api/epg.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class XtreamApi;

struct NowNext
{
    Programme now;
    std::optional<Programme> next;

    // How much of the programme on now has run at `at`, from 0 to 1.
    double progressAt(const QDateTime &at) const;
};

class ChannelGuide : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One per client: XtreamApi.guide")
    // Changes whenever something shown may have: an answer came, or time moved on.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    static constexpr int maxInFlight = 3;
    using Clock = std::function<QDateTime()>;
    // The programmes of a channel around `at` (what runs then and what follows) from the
    // account's stored guide; none while there is no stored guide.
    using StoredLookup = std::function<std::optional<QList<Programme>>(const QString &streamId, const QDateTime &at)>;

    explicit ChannelGuide(XtreamApi *client);

    // What the channel shows now and next, as far as known; when its answer is missing or
    // has run out, the server is asked (soon, not at once, so a screenful is asked together).
    std::optional<NowNext> nowNext(const QString &streamId);
    // The same for views: {now, nowTime ("20:00 – 21:00"), next, nextTime, progress}, or an
    // empty map when nothing is known.
    Q_INVOKABLE QVariantMap nowNextMap(const QString &streamId);
    // "20:00 Ana Haber → 21:00 Spor" (the next part only when known); "" when nothing is.
    QString chipText(const QString &streamId);
    // The view no longer shows the channel: not asked for unless already sent.
    Q_INVOKABLE void release(const QString &streamId);

    int revision() const { return revision_; }
    int inFlight() const { return int(asking_.size()); }
    void setClockForTesting(Clock clock) { clock_ = std::move(clock); }
    // Views read again: the stored guide came, went or was replaced.
    void setStoredLookup(StoredLookup lookup);

signals:
    void revisionChanged();

private:
    struct Known
    {
        QList<Programme> programmes;
        QDateTime until; // asked again from then on
    };

    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }
    void want(const QString &streamId);
    void askWanted();
    QCoro::Task<> ask(QString streamId);
    void keep(const QString &streamId, QList<Programme> programmes, std::optional<QDateTime> askAgain = {});
    void bump();
    void dropExpired();

    QPointer<XtreamApi> client_;
    QHash<QString, Known> known_;
    QStringList wanted_; // last wanted last
    QSet<QString> asking_;
    bool askScheduled_ = false;
    QTimer tick_;
    int revision_ = 0;
    Clock clock_;
    StoredLookup stored_;
};
