/*
 * Serves the channels as a list model and keeps a cache of their programmes, filled on demand. A
 * miss in programmes() fetches a block of rows on a single worker thread; the finished handler
 * stores the result, trims the cache and emits fetched. reset() starts a new round, by which
 * answers to earlier fetches are recognised and dropped.
 */
#include "guide_rows.h"

#include "screens/guide/guide_session.h"

#include "guide/guide_store.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

// One thread keeps its own read handle of the store: a database handle stays on the thread
// that opened it.
QThreadPool &storeThread()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        // The thread never expires when idle; if it did, its thread-local store would be closed
        // and opened anew for the next query.
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

using Fetched = QHash<int, QList<GuideProgramme>>;

// Runs on the store thread, so it works only on values passed in and touches no member of the
// model.
Fetched query(const QString &path, int generation, QList<std::pair<int, QString>> rows, qint64 from, qint64 to)
{
    thread_local std::unique_ptr<GuideStore> store;
    thread_local QString storePath;
    thread_local int storeGeneration = -1;
    if (!store || storePath != path || storeGeneration != generation) {
        // The old handle is closed before the new one opens. Should opening fail, store stays null
        // and the next query tries again.
        store.reset();
        store = std::make_unique<GuideStore>(path);
        storePath = path;
        storeGeneration = generation;
    }
    Fetched found;
    // A row without a guide id gets an empty list, so it is cached as having no programmes and not
    // asked for again while kept.
    for (const auto &[row, id] : rows)
        found.insert(row, id.isEmpty() ? QList<GuideProgramme>() : store->programmes(id, from, to));
    return found;
}

} // namespace

GuideRows::GuideRows(QObject *parent)
    : QAbstractListModel(parent)
{
}

void GuideRows::reset(QList<LiveStream> channels, GuideSession *session, qint64 from, qint64 to)
{
    beginResetModel();
    channels_ = std::move(channels);
    ids_.clear();
    // ids_ runs parallel to channels_, index by index; fetch relies on that.
    for (const LiveStream &channel : channels_)
        ids_.append(GuideSession::epgIdOf(channel));
    session_ = session;
    from_ = from;
    to_ = to;
    ++round_;
    cache_.clear();
    asked_.clear();
    endResetModel();
}

// The pointer leads into the cache and holds only until the cache next changes, so it must not be
// stored or carried over a return to the event loop.
const QList<GuideProgramme> *GuideRows::programmes(int row)
{
    if (row < 0 || row >= channels_.size())
        return nullptr;
    const auto found = cache_.constFind(row);
    if (found != cache_.cend())
        return &*found;
    if (!asked_.contains(row))
        fetch(row);
    return nullptr;
}

void GuideRows::fetch(int around)
{
    if (!session_ || !session_->hasGuide())
        return;
    QList<std::pair<int, QString>> rows;
    // Asked around row 100 this covers 80 to 119, around row 5 only 0 to 24.
    for (int row = std::max(0, around - window / 2); row < std::min(int(channels_.size()), around + window / 2); ++row)
        if (!cache_.contains(row) && !asked_.contains(row)) {
            rows.append({row, ids_[row]});
            // Marked at once, so repeated drawing does not queue the same row twice.
            asked_.insert(row);
        }
    if (rows.isEmpty())
        return;
    around_ = around;
    const QPointer<GuideRows> self(this);
    const int round = round_;
    auto *watcher = new QFutureWatcher<Fetched>(this);
    connect(watcher, &QFutureWatcher<Fetched>::finished, this, [this, watcher, round] {
        // Comes before the round check so that the watchers of dropped answers are freed as well.
        watcher->deleteLater();
        // After a reset the same row numbers may mean other channels, and asked_ has already been
        // cleared.
        if (round != round_)
            return;
        const Fetched found = watcher->result();
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            asked_.remove(it.key());
            // Measured from the latest request: rows fetched around 100 are discarded if the view
            // has since asked around 600. Being out of asked_, they can be requested again.
            if (std::abs(it.key() - around_) <= kept)
                cache_.insert(it.key(), it.value());
        }
        // Far rows go, so a long scroll keeps the same memory.
        cache_.removeIf([this](const auto &entry) { return std::abs(entry.key() - around_) > kept; });
        emit fetched();
    });
    // Set after the connection, so the finished signal cannot be missed.
    watcher->setFuture(QtConcurrent::run(&storeThread(), query, session_->storePath(), session_->generation(),
                                         std::move(rows), from_, to_));
}

int GuideRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(channels_.size());
}

QVariant GuideRows::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= channels_.size())
        return {};
    const LiveStream &channel = channels_[index.row()];
    switch (role) {
    case NumberRole:
        return channel.numberAt(index.row() + 1);
    case LogoRole:
        return channel.icon();
    case NameRole:
        return channel.name();
    case ArchiveRole:
        return channel.archiveDays > 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> GuideRows::roleNames() const
{
    return {{NumberRole, "number"}, {LogoRole, "logo"}, {NameRole, "name"}, {ArchiveRole, "archive"}};
}
