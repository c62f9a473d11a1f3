/*
 * Remembers for each played address how far it got and whether it was watched, as one list of JSON
 * texts per account, newest first, keyed by a digest of the address. save() and forgetPosition()
 * make sure a key is at hand, read the list, change it and write it back whole, with no suspension
 * between reading and writing. Listeners are told through notifier() once the store has been given
 * the change, before the disk has confirmed it. Positions from earlier builds sit under single
 * keys outside the list; they serve as a fallback until the address is saved or forgotten.
 */
#include "watch_progress.h"

#include "core/logging.h"
#include "storage/preference_store.h"
#include "storage/secret_box.h"
#include "storage/storage.h"

#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace std::chrono;

namespace {

// The list name gets the account prefix, while the legacy prefix is followed directly by the
// digest, so old positions are not tied to an account.
const QString listName = QStringLiteral("progress");
const QString legacyPrefix = QStringLiteral("pos:");

PreferenceStore &store()
{
    return PreferenceStore::shared();
}

QString listKey()
{
    return Storage::accountKey(listName);
}

int intOf(const JsonObject &object, std::string_view name)
{
    return int(toInt(object, name).value_or(0));
}

// The record's address is opened for the caller; one that cannot be opened stays sealed.
std::optional<WatchEntry> fromJson(const JsonObject &object)
{
    // An entry without a key could never be found again and is rejected; other missing members
    // fall back to defaults. Negative times are raised to 0, and "watched" counts only as a real
    // JSON boolean.
    WatchEntry entry;
    entry.key = str(object, "key");
    if (entry.key.isEmpty())
        return std::nullopt;
    WatchSubject &subject = entry.subject;
    subject.kind = str(object, "kind");
    subject.id = str(object, "id");
    subject.title = str(object, "title");
    subject.image = str(object, "image");
    subject.raw = json::objectOr(json::member(object, "raw"));
    Storage::sealUrl(subject.raw, false);
    subject.place = {intOf(object, "season"), intOf(object, "episode"), intOf(object, "nextSeason"),
                     intOf(object, "nextEpisode")};
    entry.positionMs = std::max<qint64>(0, toInt(object, "pos").value_or(0));
    entry.durationMs = std::max<qint64>(0, toInt(object, "dur").value_or(0));
    const JsonValue *watched = json::member(object, "watched");
    entry.watched = watched && watched->is_bool() && watched->get_bool();
    entry.updatedMs = toInt(object, "ts").value_or(0);
    return entry;
}

// Throws when the address cannot be sealed (no key): it is never written in the clear.
QString toText(const WatchEntry &entry)
{
    JsonObject object;
    object["key"] = json::utf8(entry.key);
    object["kind"] = json::utf8(entry.subject.kind);
    object["id"] = json::utf8(entry.subject.id);
    object["title"] = json::utf8(entry.subject.title);
    object["image"] = json::utf8(entry.subject.image);
    // Sealed in a copy, so the entry in memory keeps its address readable.
    JsonObject raw = entry.subject.raw;
    Storage::sealUrl(raw, true);
    object["raw"] = std::move(raw);
    const EpisodePlace &place = entry.subject.place;
    // Left out when the place is not known; fromJson() then reads the four numbers back as 0.
    if (place.known()) {
        object["season"] = place.season;
        object["episode"] = place.episode;
        object["nextSeason"] = place.nextSeason;
        object["nextEpisode"] = place.nextEpisode;
    }
    object["pos"] = std::int64_t(entry.positionMs);
    object["dur"] = std::int64_t(entry.durationMs);
    object["watched"] = entry.watched;
    object["ts"] = std::int64_t(entry.updatedMs);
    return json::serializeToQString(object);
}

// All texts are built before the store is called, so an address that cannot be sealed throws while
// the stored list is still untouched.
QFuture<void> writeEntries(const QList<WatchEntry> &entries)
{
    QStringList texts;
    texts.reserve(entries.size());
    for (const WatchEntry &entry : entries)
        texts.append(toText(entry));
    return store().setStringList(listKey(), texts);
}

bool holdsAddress(const JsonObject &raw)
{
    const JsonValue *url = json::member(raw, "url");
    return url && url->is_string();
}

// Sealing may first have to load or make the key; without an address to seal the change
// reaches memory at once, in the order of the calls.
QCoro::Task<> readyToSeal(const QList<WatchEntry> &entries, const JsonObject &added)
{
    // The references are used only before the first suspension, and temporaries passed by a caller
    // live until its co_await expression ends. The existing entries count as well as the new one,
    // because every write seals the whole list again.
    const bool needed = holdsAddress(added) || std::any_of(entries.cbegin(), entries.cend(), [](const WatchEntry &e) {
                            return holdsAddress(e.subject.raw);
                        });
    if (needed)
        co_await SecretBox::prepareToSeal();
}

QString legacyKey(const QString &digest)
{
    return legacyPrefix + digest;
}

} // namespace

double WatchEntry::progress() const
{
    // An unknown duration gives 0 rather than a division by zero. The clamp covers a position
    // beyond the stored duration.
    if (durationMs <= 0)
        return 0;
    return std::clamp(double(positionMs) / double(durationMs), 0.0, 1.0);
}

QString WatchEntry::seriesId() const
{
    return str(json::objectOr(json::member(subject.raw, "series")), "series_id");
}

WatchProgress::Stage WatchProgress::stage(Micros position, Micros duration)
{
    // Tested before the 30-second rule, so a 20 s clip left at 19.5 s is finished, not unstarted.
    // The position must exceed 95 %: of 100 s, exactly 95 s is still started. With no duration,
    // the position alone never finishes anything.
    if (duration.count() > 0 && position.count() > std::llround(double(duration.count()) * 0.95))
        return Stage::finished;
    // Whole seconds are compared, rounded down: 29.9 s counts as 29 and is not started, while 30.0
    // s is started.
    return duration_cast<seconds>(position).count() < 30 ? Stage::notStarted : Stage::started;
}

WatchProgress &WatchProgress::notifier()
{
    static WatchProgress *one = new WatchProgress; // lives for the process, like the store
    return *one;
}

QString WatchProgress::digest(const QString &url)
{
    // The exact text of the address is hashed, so any difference in it makes a separate entry.
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QList<WatchEntry> WatchProgress::entries()
{
    QList<WatchEntry> result;
    if (!PreferenceStore::hasShared())
        return result;
    // Unreadable entries are skipped; the next save drops them.
    for (const QString &text : store().getStringList(listKey()).value_or(QStringList())) {
        if (auto object = json::parseObject(json::utf8(text)))
            if (auto entry = fromJson(*object))
                result.append(std::move(*entry));
    }
    return result;
}

// Parses the list once for many lookups, whereas entry() parses all of it on each call.
QHash<QString, WatchEntry> WatchProgress::byKey()
{
    QHash<QString, WatchEntry> result;
    for (WatchEntry &entry : entries())
        result.insert(entry.key, std::move(entry));
    return result;
}

std::optional<WatchEntry> WatchProgress::entry(const QString &url)
{
    const QString key = digest(url);
    for (WatchEntry &entry : entries())
        if (entry.key == key)
            return std::move(entry);
    return std::nullopt;
}

std::optional<WatchProgress::Millis> WatchProgress::resumePosition(const QString &url)
{
    // An entry in the list settles the matter even when it has nothing to resume; falling through
    // would bring back an outdated legacy position.
    if (const auto found = entry(url))
        return found->hasResume() ? std::optional<Millis>(Millis(found->positionMs)) : std::nullopt;
    if (!PreferenceStore::hasShared())
        return std::nullopt;
    const auto legacy = store().getInt(legacyKey(digest(url)));
    return legacy && *legacy > 0 ? std::optional<Millis>(Millis(*legacy)) : std::nullopt;
}

QCoro::Task<> WatchProgress::save(QString url, WatchSubject subject, Micros position, Micros duration, bool finished)
{
    if (!PreferenceStore::hasShared() || url.isEmpty())
        co_return;
    const QString key = digest(url);
    try {
        co_await readyToSeal(entries(), subject.raw);
        // Read again because the list may have changed while the key was awaited; the first
        // reading only served to see whether a key is needed.
        QList<WatchEntry> list = entries();
        const auto found = std::find_if(list.begin(), list.end(), [&](const WatchEntry &e) { return e.key == key; });
        const Stage reached = finished ? Stage::finished : stage(position, duration);
        WatchEntry entry;
        if (found != list.end()) {
            entry = std::move(*found);
            list.erase(found);
        } else {
            entry.key = key;
        }
        // An empty kind means the caller gave no description, so the one already stored stays. In
        // the same way, an unknown duration below does not erase a known one.
        if (!subject.kind.isEmpty())
            entry.subject = std::move(subject);
        if (duration.count() > 0)
            entry.durationMs = duration_cast<Millis>(duration).count();
        // Only a started item keeps its place: finished ones and those under 30 s go back to 0.
        entry.positionMs = reached == Stage::started ? duration_cast<Millis>(position).count() : 0;
        // Once set, the mark survives later saves, so starting a watched item again does not clear
        // it.
        entry.watched = entry.watched || reached == Stage::finished;
        entry.updatedMs = QDateTime::currentMSecsSinceEpoch();
        // Neither a place to resume nor a mark: nothing worth keeping.
        if (entry.hasResume() || entry.watched)
            list.prepend(std::move(entry));
        if (list.size() > limit)
            list.resize(limit);
        // Both changes are handed to the store before changed() is emitted and before any wait, so
        // a listener that reads at once sees the new entry and no legacy position.
        QFuture<void> written = writeEntries(list);
        // This entry takes over from a position an earlier build kept.
        const bool hadLegacy = store().contains(legacyKey(key));
        QFuture<void> legacyGone = hadLegacy ? store().remove(legacyKey(key)) : QFuture<void>();
        emit notifier().changed();
        co_await written;
        if (hadLegacy)
            co_await legacyGone;
    } catch (const std::exception &error) {
        // The player goes on; the position stays in memory for this run when it got there.
        qCWarning(lcStorage).noquote() << "a watch position could not be saved:" << error.what();
    }
}

QCoro::Task<> WatchProgress::forgetPosition(QString key)
{
    co_await readyToSeal(entries(), {});
    QList<WatchEntry> list = entries();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].key != key)
            continue;
        // A watched entry stays with position 0 to keep its mark; one that is not watched has
        // nothing left to keep and goes. save() keeps a single entry per key, so the search can
        // stop here.
        list[i].positionMs = 0;
        if (!list[i].watched)
            list.removeAt(i);
        break;
    }
    QFuture<void> written = writeEntries(list);
    // The legacy position has to go too: with the entry removed, resumePosition() would fall back
    // to it and the forgotten place would return.
    const bool hadLegacy = store().contains(legacyKey(key));
    QFuture<void> legacyGone = hadLegacy ? store().remove(legacyKey(key)) : QFuture<void>();
    emit notifier().changed();
    try {
        co_await written;
        if (hadLegacy)
            co_await legacyGone;
    } catch (const StoreError &) {
        qCWarning(lcStorage) << "a removed watch position could not be stored";
        throw;
    }
}
