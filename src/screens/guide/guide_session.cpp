/*
 * Ties an account's programme guide to its API client: a stored guide answers the client's
 * now/next lookups, a background import replaces it, and due reminders turn into an offer to
 * switch channel. start() loads the reminders and calls refresh() when the store is missing or
 * due; a finished import goes through openStore(), which reopens the store, puts the lookup back
 * and has learnAll() fetch the channel list. Lookups arrive by stream id while the store is keyed
 * by guide id, so channels_ bridges the two and has to be filled before stored() can find
 * programmes. Work that waits on the network or the viewer checks afterwards what is still alive.
 */
#include "guide_session.h"

#include "api/channel_guide.h"
#include "api/xtream_api.h"
#include "core/logging.h"
#include "screens/live/live_controller.h"
#include "ui/screen_controller.h"

#include <QDateTime>
#include <QLocale>

namespace {

const QString startsText = QStringLiteral("%1 başlıyor. İzlemek ister misiniz?");
const QString watchText = QStringLiteral("İzle");
const QString closeText = QStringLiteral("Kapat");

} // namespace

// storePath_ has to stay declared before store_, which is built from it. A store left by an
// earlier run serves lookups at once, so the channel list is fetched here without waiting for an
// import.
GuideSession::GuideSession(XtreamApi *client, ScreenController *home)
    : QObject(client)
    , client_(client)
    , home_(home)
    , storePath_(GuideStore::pathFor(client->credentials()))
    , store_(storePath_)
{
    setObjectName(QStringLiteral("guideSession"));
    connect(&reminders_, &Reminders::due, this, [this](const Reminder &reminder) { offer(reminder); });
    installLookup();
    if (store_.isOpen())
        learnAll();
}

GuideSession::~GuideSession()
{
    // The installed lookup captures this, so it must not outlive the session. When the client
    // itself is being destroyed and takes its child along, client_ is already null and there is
    // nothing to reset.
    if (client_)
        client_->guide()->setStoredLookup({});
}

GuideSession *GuideSession::of(const XtreamApi *client)
{
    return client ? client->findChild<GuideSession *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString GuideSession::epgIdOf(const LiveStream &channel)
{
    return str(channel.raw.object(), "epg_channel_id").trimmed();
}

qint64 GuideSession::now() const
{
    return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
}

void GuideSession::setClockForTesting(Clock clock)
{
    // Both get the same clock, so that the age of the guide and the reminders are judged by one
    // time; the reminders also set their timer anew.
    clock_ = clock;
    reminders_.setClockForTesting(std::move(clock));
}

void GuideSession::start()
{
    // The reminders are read under the current account's key, so the account has to be set in
    // Storage before start() is called.
    reminders_.load();
    if (!store_.isOpen() || GuideStore::refreshDue(store_.importedAt(), now()))
        refresh(false);
}

void GuideSession::refresh(bool asked)
{
    // import_ doubles as the running flag: a second request during an import changes nothing, not
    // even asked_.
    if (import_ || !client_)
        return;
    asked_ = asked;
    import_ = new GuideImport(client_->credentials(), client_->serverZone(), storePath_, options_, this);
    connect(import_, &GuideImport::progress, this, [this](GuideImport::Progress progress) {
        setStatus(QStringLiteral("Yayın akışı indiriliyor… %1 program")
                      .arg(QLocale(QLocale::Turkish).toString(progress.programmes)));
    });
    connect(import_, &GuideImport::finished, this,
            [this](GuideImport::Outcome outcome, const QString &message, GuideImport::Progress) {
                // The import is still emitting this signal, so it is deleted later. import_ is
                // cleared first, so importing() is already false when the signals below reach the
                // views.
                import_->deleteLater();
                import_ = nullptr;
                qCInfo(lcGuide) << "guide import ended:" << outcome;
                if (outcome == GuideImport::Outcome::Done) {
                    openStore();
                    setStatus(QString());
                } else {
                    // A panel without a guide answers every day the same: told when asked only.
                    setStatus(store_.isOpen() || asked_ ? message : QString());
                    if (asked_ && home_ && home_->prompts())
                        home_->prompts()->error(message);
                }
                emit importFinished(message);
            });
    setStatus(QStringLiteral("Yayın akışı indiriliyor…"));
    import_->start();
}

void GuideSession::openStore()
{
    store_.reopen();
    // The number goes up after the reopen and before storeChanged, so a listener that compares
    // generations sees the new one with the new store.
    ++generation_;
    installLookup();
    emit storeChanged();
    learnAll();
}

void GuideSession::installLookup()
{
    if (!client_)
        return;
    // Setting it again makes the views read again.
    client_->guide()->setStoredLookup(
        [this](const QString &streamId, const QDateTime &at) { return stored(streamId, at); });
}

std::optional<QList<Programme>> GuideSession::stored(const QString &streamId, const QDateTime &at) const
{
    // No store gives nullopt, while a channel not learned or without programmes gives an empty
    // list, so the caller can tell the two apart.
    if (!store_.isOpen())
        return std::nullopt;
    const auto found = channels_.constFind(streamId);
    if (found == channels_.cend())
        return QList<Programme>();
    const QString id = epgIdOf(*found);
    const GuideStore::NowNext pair = store_.nowNext({id}, at.toMSecsSinceEpoch()).value(id);
    QList<Programme> programmes;
    // A programme whose stop is not after its start is left out; at most two remain, the current
    // one before the next.
    for (const std::optional<GuideProgramme> &p : {pair.now, pair.next})
        if (p && p->stop > p->start)
            programmes.append(toProgramme(*p));
    return programmes;
}

Programme GuideSession::toProgramme(const GuideProgramme &p)
{
    return Programme{p.title, p.description, QDateTime::fromMSecsSinceEpoch(p.start, Qt::UTC),
                     QDateTime::fromMSecsSinceEpoch(p.stop, Qt::UTC), false};
}

void GuideSession::setStatus(QString text)
{
    if (text == status_)
        return;
    status_ = std::move(text);
    emit statusChanged();
}

void GuideSession::learn(const QList<LiveStream> &channels)
{
    // A channel learned again replaces its older record.
    for (const LiveStream &channel : channels)
        channels_.insert(channel.streamId(), channel);
}

std::optional<LiveStream> GuideSession::channel(const QString &streamId) const
{
    const auto found = channels_.constFind(streamId);
    return found == channels_.cend() ? std::nullopt : std::optional<LiveStream>(*found);
}

QCoro::Task<> GuideSession::learnAll()
{
    if (learnedAll_ || !client_)
        co_return;
    // Set before the wait, so a second call during the load returns at once. A failure clears it,
    // and the next openStore() tries again.
    learnedAll_ = true;
    const QPointer<GuideSession> self(this);
    QList<LiveStream> channels;
    try {
        channels = co_await client_->liveStreams();
    } catch (const std::exception &error) {
        qCInfo(lcGuide) << "the channel list for the guide did not load:" << error.what();
        if (self)
            self->learnedAll_ = false;
        co_return;
    }
    if (!self)
        co_return;
    learn(channels);
    // Views that asked before the channels were known got empty lists; setting the lookup again
    // has them ask once more.
    installLookup();
}

QCoro::Task<> GuideSession::offer(Reminder reminder)
{
    // A local copy, because the session may go while the question is open: home is tested before
    // client_, so no member is read once the home screen is gone.
    const QPointer<ScreenController> home = home_;
    if (!home || !home->prompts())
        co_return;
    const QString text = startsText.arg(reminder.title);
    const bool watch = co_await home->prompts()->confirm(reminder.channel, text, watchText, false, closeText);
    if (!watch || !home || !client_)
        co_return;
    // The reminder holds only the channel's id and name; playing needs the full record, so a
    // channel not learned by now is not opened.
    const std::optional<LiveStream> channel = this->channel(reminder.streamId);
    if (!channel)
        co_return;
    QList<LiveStream> one{*channel};
    co_await LiveController::playLive(home, client_, std::move(one), 0);
}
