/*
 * Keeps settings as a JSON object in memory and sends changes to disk through a background thread.
 * The constructor loads the file before it starts that thread; from then on getters read the
 * object, while setters and remove change it, serialise the whole of it and queue the bytes. The
 * thread sees those bytes, not the object, so the locked queue is where the two sides meet. The
 * object itself has no lock: calls on one store must not overlap.
 */
#include "preference_store.h"

#include "core/logging.h"
#include "storage/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QStandardPaths>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Every key on disk carries this prefix; the program never sees it.
constexpr std::string_view keyPrefix = "zarvio.";

// Lookups, changes and removals go through here, so "volume" is "zarvio.volume" in memory as well
// as on disk.
std::string storedKey(const QString &key)
{
    return std::string(keyPrefix) + json::utf8(key);
}

std::unique_ptr<PreferenceStore> &sharedSlot()
{
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

} // namespace

// Owns the writing thread and the queue that feeds it. mutex_ guards jobs_ and stopping_; path_
// never changes, so the thread reads it without the lock.
class PreferenceStore::Writer
{
public:
    explicit Writer(QString path)
        : path_(std::move(path))
        , thread_([this] { run(); })
    {
    }

    // Waits for the thread, which writes what is still queued before it ends. The flag is set
    // under the mutex so that the change cannot fall between the thread's check and its sleep,
    // where the wake-up would be lost.
    ~Writer()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    QFuture<void> enqueue(QByteArray snapshot)
    {
        QPromise<void> promise;
        promise.start();
        QFuture<void> future = promise.future();
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back({std::move(snapshot), std::move(promise)});
        }
        wake_.notify_one();
        return future;
    }

private:
    struct Job {
        QByteArray snapshot;
        QPromise<void> promise;
    };

    void run()
    {
        for (;;) {
            std::deque<Job> batch;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Awake with nothing queued means stopping_ is set. With jobs left the loop goes
                // on and returns on a later pass.
                if (jobs_.empty())
                    return;
                // Taking the whole queue lets the lock go before the slow disk write, so enqueue
                // does not wait for it. Three changes queued during a write come out as one batch:
                // the third snapshot is written and all three futures finish.
                batch.swap(jobs_);
            }
            // The newest snapshot holds every earlier change, so one write completes them all.
            FileFault fault;
            const bool written = writeFileAtomically(path_, batch.back().snapshot, &fault);
            if (!written)
                qCWarning(lcStorage).noquote() << "the store could not be written:" << fault.detail;
            for (Job &job : batch) {
                // One failed write fails the whole batch. The changes remain in values_, so the
                // next snapshot carries them again.
                if (!written)
                    job.promise.setException(std::make_exception_ptr(
                        StoreError(QStringLiteral("Değişiklik kaydedilemedi: %1.").arg(fault.reason), fault.reason)));
                job.promise.finish();
            }
        }
    }

    const QString path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    // Declared last: members are initialised in this order, and run() uses the others as soon as
    // the thread starts.
    std::thread thread_;
};

PreferenceStore::PreferenceStore(QString path)
    : path_(std::move(path))
{
    // A run killed while writing leaves its temporary file; this store is the file's only writer.
    removeLeftoverTemporaries(path_);
    // Comes before the writer exists, so a StoreError from here leaves no thread behind and no
    // write can replace the unread file.
    load();
    writer_ = std::make_unique<Writer>(path_);
}

// Defined here because unique_ptr needs the complete Writer to delete it.
PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::load()
{
    QByteArray content;
    FileFault fault;
    switch (readRegularFile(path_, maximumBytes, &content, &fault)) {
    case FileRead::Missing:
        return;
    case FileRead::Failed:
        qCCritical(lcStorage).noquote() << "the store cannot be read:" << fault.detail;
        throw StoreError(QStringLiteral("Ayar dosyası okunamıyor (%1): %2").arg(fault.reason, path_));
    case FileRead::NotAFile:
    case FileRead::TooLarge:
        moveAside();
        return;
    case FileRead::Read:
        break;
    }
    std::string_view text(content.constData(), size_t(content.size()));
    // Editors on some systems put a byte order mark before the text.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // An empty or blank file counts as an empty store, not a damaged one, and is not moved aside.
    if (QByteArrayView(text.data(), qsizetype(text.size())).trimmed().isEmpty())
        return;
    if (auto object = json::parseObject(text)) {
        values_ = std::move(*object);
        return;
    }
    moveAside();
}

void PreferenceStore::moveAside()
{
    // A store that is not one must not keep the program from ever starting again, and must
    // not be lost either: keep it under a new name and start empty.
    const QString aside = path_ + QLatin1String(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // QFile::rename refuses to overwrite, so a file already kept under that name survives and this
    // call throws instead.
    if (!QFile::rename(path_, aside)) {
        qCCritical(lcStorage).noquote() << "the store can neither be read nor moved aside";
        throw StoreError(QStringLiteral("Ayar dosyası okunamadı ve kenara alınamadı: %1").arg(path_));
    }
    movedAside_ = aside;
    qCWarning(lcStorage).noquote() << "the store could not be read; it was kept as" << aside
                                   << "and the settings start empty";
}

// The pointer leads into values_ and holds only until the next set or remove.
const JsonValue *PreferenceStore::find(const QString &key) const
{
    return values_.if_contains(storedKey(key));
}

bool PreferenceStore::contains(const QString &key) const
{
    return find(key) != nullptr;
}

QStringList PreferenceStore::keys() const
{
    QStringList result;
    for (const auto &entry : values_) {
        std::string_view key(entry.key().data(), entry.key().size());
        // An entry without the prefix is left out here but stays in values_ and is written back
        // with each snapshot. The prefix is 7 characters, so "zarvio.volume" gives "volume".
        if (key.starts_with(keyPrefix))
            result.append(json::qstr(key.substr(keyPrefix.size())));
    }
    return result;
}

void PreferenceStore::reportWrongKind(const QString &key, const char *wanted) const
{
    // Once per key and load: views read a setting on every binding update. The value is
    // not written out; a key may name a stream address, so it is masked too.
    if (reportedKeys_.contains(key))
        return;
    // A list with three foreign elements calls this three times and logs once.
    reportedKeys_.insert(key);
    if (wanted)
        qCWarning(lcStorage).noquote() << "preference" << logsafe::redacted(key) << "is not" << wanted
                                       << "- it reads as absent and stays in the file as it is";
    else
        qCWarning(lcStorage).noquote() << "preference" << logsafe::redacted(key)
                                       << "holds elements that are no strings - they are skipped and stay in the file";
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const JsonValue *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string()) {
        reportWrongKind(key, "a string");
        return std::nullopt;
    }
    return str(value);
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    const JsonValue *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_bool()) {
        reportWrongKind(key, "a boolean");
        return std::nullopt;
    }
    return value->get_bool();
}

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    const JsonValue *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_int64()) {
        reportWrongKind(key, "an integer");
        return std::nullopt;
    }
    return value->get_int64();
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    const JsonValue *value = find(key);
    if (!value)
        return std::nullopt;
    // Number kinds are not converted: 5 stored with setInt gives none here.
    if (!value->is_double()) {
        reportWrongKind(key, "a double");
        return std::nullopt;
    }
    return value->get_double();
}

std::optional<QStringList> PreferenceStore::getStringList(const QString &key) const
{
    const JsonValue *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_array()) {
        reportWrongKind(key, "a string list");
        return std::nullopt;
    }
    // An array of "a", 1 and "b" gives "a" and "b"; an empty array gives an empty list, which
    // differs from none.
    QStringList result;
    result.reserve(qsizetype(value->get_array().size()));
    for (const JsonValue &element : value->get_array()) {
        // One foreign element must not cost the list its other entries.
        if (element.is_string())
            result.append(str(&element));
        else
            reportWrongKind(key, nullptr);
    }
    return result;
}

QFuture<void> PreferenceStore::setString(const QString &key, const QString &value)
{
    return set(key, JsonValue(json::utf8(value)));
}

QFuture<void> PreferenceStore::setBool(const QString &key, bool value)
{
    return set(key, JsonValue(value));
}

QFuture<void> PreferenceStore::setInt(const QString &key, qint64 value)
{
    return set(key, JsonValue(std::int64_t(value)));
}

QFuture<void> PreferenceStore::setDouble(const QString &key, double value)
{
    return set(key, JsonValue(value));
}

QFuture<void> PreferenceStore::setStringList(const QString &key, const QStringList &value)
{
    JsonArray array;
    array.reserve(size_t(value.size()));
    for (const QString &element : value)
        array.emplace_back(json::utf8(element));
    return set(key, std::move(array));
}

QFuture<void> PreferenceStore::remove(const QString &key)
{
    const auto it = values_.find(storedKey(key));
    // Boost's plain erase moves the last entry into the gap; the stable one keeps the order of the
    // rest. An absent key still queues a write, so the caller gets a future either way.
    if (it != values_.end())
        values_.stable_erase(it);
    return persist();
}

QFuture<void> PreferenceStore::set(const QString &key, JsonValue value)
{
    reportedKeys_.remove(key); // a later wrong kind is news again
    values_[storedKey(key)] = std::move(value);
    return persist();
}

// Serialises on the calling thread, so the writer gets finished bytes that later changes cannot
// touch. Needs writer_, which is set at the end of the constructor.
QFuture<void> PreferenceStore::persist()
{
    // json::serialize writes a number beyond a double (hand-edited 1e400) as null, which
    // reads back; Boost's own writer would make the whole file unreadable.
    return writer_->enqueue(QByteArray::fromStdString(json::serialize(JsonValue(values_))));
}

QString PreferenceStore::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.json"));
}

PreferenceStore &PreferenceStore::shared()
{
    if (!sharedSlot())
        throw StoreError(QStringLiteral("Ayarlar açılmadı."));
    return *sharedSlot();
}

bool PreferenceStore::hasShared()
{
    return sharedSlot() != nullptr;
}

PreferenceStore &PreferenceStore::openShared(const QString &path)
{
    // The path counts only when nothing is open; later calls return the open store whatever they
    // pass. If the constructor throws, the slot stays empty and the next call tries again.
    if (!sharedSlot())
        sharedSlot() = std::make_unique<PreferenceStore>(path);
    return *sharedSlot();
}

void PreferenceStore::closeShared()
{
    // Destroying the store joins the writer thread; references from shared() or openShared() are
    // invalid afterwards.
    sharedSlot().reset();
}
