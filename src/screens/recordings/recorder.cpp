/*
 * Has the engine write its stream to a file and watches over it until the recording ends. start()
 * checks the folder and the disk, notes the engine's cache position as the zero point and hands
 * over a path; from then on a timer runs check_(), which looks for a reason to end. Every end goes
 * through stop(), which releases the file, writes the final details and tells the viewer. The
 * recorders share the writers() list, where writing() looks up who holds a path.
 */
#include "screens/recordings/recorder.h"

#include "screens/recordings/recording_library.h"
#include "screens/recordings/recording_rules.h"

#include "core/logging.h"
#include "player/mpv_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cmath>

namespace {

const QString diskFullText = QStringLiteral("Diskte yer kalmadı; kayıt durduruldu. Kaydedilen bölüm saklandı.");
const QString writeErrorText = QStringLiteral("Kayıt dosyasına yazılamadı; kayıt durduruldu.");

QList<QPointer<Recorder>> &writers()
{
    static QList<QPointer<Recorder>> list;
    return list;
}

bool roomIn(const QString &folder)
{
    QStorageInfo disk(folder);
    disk.refresh();
    return disk.isValid() && recording::roomLeft(disk.bytesAvailable(), disk.bytesTotal());
}

} // namespace

Recorder::Recorder(MpvEngine *engine, QObject *parent)
    : QObject(parent)
    , engine_(engine)
{
    timer_.setInterval(checkInterval);
    connect(&timer_, &QTimer::timeout, this, &Recorder::check_);
    connect(engine, &MpvEngine::recordError, this, [this] {
        if (active_)
            stop(writeErrorText);
    });
    connect(engine, &MpvEngine::cachedSecondsChanged, this, [this] {
        // Signals only when the whole second changes, however often the engine reports.
        if (active_ && seconds() != seconds_) {
            seconds_ = seconds();
            emit secondsChanged();
        }
    });
}

Recorder::~Recorder()
{
    stop();
}

int Recorder::seconds() const
{
    if (!active_)
        return seconds_;
    // With the cache at 12.4 when recording began and at 75.0 now, this gives 63. A cache position
    // below the starting one counts as 0, and without an engine the last stored count stands.
    return engine_ ? std::max(0, int(std::lround(engine_->cachedSeconds() - cacheAtStart_))) : seconds_;
}

Recorder *Recorder::writing(const QString &path)
{
    for (const QPointer<Recorder> &recorder : std::as_const(writers()))
        if (recorder && recorder->active_ && recorder->path_ == path)
            return recorder;
    return nullptr;
}

bool Recorder::start(const QString &folder, const QString &channel, const QString &title, const QDateTime &end)
{
    if (active_ || !engine_)
        return false;
    if (!QDir().mkpath(folder)) {
        emit finished(QStringLiteral("Kayıt klasörü oluşturulamadı."));
        return false;
    }
    if (!roomIn(folder)) {
        emit finished(QStringLiteral("Diskte yeterli yer yok; kayıt başlatılmadı."));
        return false;
    }
    started_ = QDateTime::currentDateTimeUtc();
    folder_ = folder;
    channel_ = channel;
    title_ = title;
    end_ = end;
    path_ = recording::uniquePath(QDir(folder), recording::fileName(channel, started_.toLocalTime(), title));
    cacheAtStart_ = engine_->cachedSeconds();
    seconds_ = 0;
    active_ = true;
    // Clears entries whose recorder has been destroyed.
    writers().removeAll(nullptr);
    writers().append(this);
    writeInfo_();
    engine_->setRecordFile(path_);
    timer_.start();
    qCInfo(lcPlayer) << "recording started";
    emit activeChanged();
    emit secondsChanged();
    return true;
}

void Recorder::stop(const QString &message)
{
    if (!active_)
        return;
    // Must come before active_ is cleared, after which seconds() only returns the stored value.
    seconds_ = seconds();
    active_ = false;
    timer_.stop();
    if (engine_)
        engine_->setRecordFile({});
    // Written after active_ is cleared, so the details on disk no longer say the file is being
    // written.
    writeInfo_();
    writers().removeAll(this);
    qCInfo(lcPlayer) << "recording stopped after" << seconds_ << "s";
    emit activeChanged();
    emit secondsChanged();
    emit finished(message);
}

void Recorder::check_()
{
    if (!active_)
        return;
    if (!roomIn(folder_)) {
        qCWarning(lcPlayer) << "recording stopped: the disk is nearly full";
        stop(diskFullText);
        return;
    }
    // The file may take a moment to appear: with a check every 2 seconds, its absence counts as a
    // failure only once more than 4 seconds are recorded.
    if (!QFileInfo::exists(path_) && seconds() > 2 * int(checkInterval.count() / 1000)) {
        stop(writeErrorText);
        return;
    }
    if (end_.isValid() && QDateTime::currentDateTimeUtc() >= end_) {
        stop(QStringLiteral("Program bitti; kayıt tamamlandı."));
        return;
    }
    // Refreshes the stored length at each check, so a program cut short leaves a recent one
    // behind.
    writeInfo_();
}

void Recorder::writeInfo_() const
{
    RecordingInfo info{path_, channel_, title_, started_, seconds(), active_};
    if (!writeRecordingInfo(info))
        qCWarning(lcPlayer) << "the recording's details could not be written";
}
