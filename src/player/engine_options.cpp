#include "engine_options.h"

#include "mpv_engine.h"
#include "mpv_names.h"

#include "core/logging.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mpv/client.h>

QString playerCacheFolder()
{
    // Once per process: private to the user, and emptied of what an earlier run may have left
    // (libmpv unlinks its cache file as it makes it, but not when told otherwise or cut short).
    static const QString folder = [] {
        const QString path =
            QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("player"));
        if (!QDir().mkpath(path)) {
            qCWarning(lcPlayer) << "the player's cache folder could not be made; streams are cached in memory only";
            return path;
        }
        if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qCWarning(lcPlayer) << "the player's cache folder could not be made private";
        QDir dir(path);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!dir.remove(name))
                qCWarning(lcPlayer) << "a stale file of the player's cache could not be removed";
        return path;
    }();
    return folder;
}

bool isNetworkAddress(const QString &address)
{
    // As libmpv spells them: it opens no "HTTP://" either.
    return address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
}

QList<EngineOption> engineOptions(qint64 bufferBytes, const QString &cacheFolder)
{
    const QByteArray buffer = QByteArray::number(bufferBytes);
    // What HLS needs (variant lists, segments, AES keys); no local files, so a server's list
    // cannot name one. Segments keep lavf's own extension check.
    const QByteArray protocols = "http,https,tcp,tls,crypto";
    const QByteArray lavf = "seg_max_retry=5,strict=experimental,protocol_whitelist=[" + protocols + "]";
    return {
        // No scripts, hooks or configuration of the user's: the youtube-dl hook alone would
        // run yt-dlp with a failed stream's address, credentials included, on its command line.
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"resume-playback", "no"},
        {"idle", "yes"},
        {"pause", "yes"},
        {"keep-open", "yes"},
        {"audio-display", "no"},
        {"network-timeout", "5"},
        {"scale", "bilinear"},
        {"dscale", "bilinear"},
        {"dither", "no"},
        {"cache", "yes"},
        // In memory, where demuxer-max-bytes and demuxer-max-back-bytes bound it. libmpv 0.35
        // counts a packet kept on disk by its bookkeeping alone, never reuses the file's
        // space and reads ahead as far as cache-secs lets it: with 2 MB caps a 30 MB stream
        // was on disk within a second, and an endless one would fill the disk. Writing the
        // stream out as it opens also cost a zap ~9 % (bench/zap).
        {"cache-on-disk", "no"},
        // Should the disk ever be used, it is this private folder and its file goes at once.
        {"cache-dir", cacheFolder.toUtf8()},
        {"cache-unlink-files", "immediate"},
        {"hr-seek", "yes"},
        {"hr-seek-framedrop", "no"},
        {"correct-downscaling", "no"},
        {"linear-downscaling", "no"},
        {"sigmoid-upscaling", "no"},
        {"hdr-compute-peak", "no"},
        {"subs-fallback", "yes"},
        {"subs-with-matching-audio", "yes"},
        {"osc", "no"},
        {"osd-level", "0"},
        {"title", "Zarvio Player"},
        {"demuxer-max-bytes", buffer},
        {"demuxer-max-back-bytes", buffer},
        {"vo", "null"},
        {"demuxer-lavf-o", lavf},
        {"sub-ass", "no"},
        {"sub-visibility", "no"},
        {"secondary-sub-visibility", "no"},
    };
}

const QList<ObservedProperty> &observedProperties()
{
    using namespace mpvname;
    using E = MpvEngine;
    static const QList<ObservedProperty> properties = {
        {mpvname::pause, MPV_FORMAT_FLAG, &E::onPause},
        {timePos, MPV_FORMAT_DOUBLE, &E::onTimePos},
        {duration, MPV_FORMAT_DOUBLE, &E::onDuration},
        {playlistPlayingPos, MPV_FORMAT_INT64},
        {volume, MPV_FORMAT_DOUBLE, &E::onVolume},
        {speed, MPV_FORMAT_DOUBLE},
        {coreIdle, MPV_FORMAT_FLAG, &E::onCoreIdle},
        {pausedForCache, MPV_FORMAT_FLAG, &E::onPausedForCache},
        {demuxerCacheTime, MPV_FORMAT_DOUBLE, &E::onDemuxerCacheTime},
        {cacheBufferingState, MPV_FORMAT_INT64},
        {audioParams, MPV_FORMAT_NODE},
        {audioBitrate, MPV_FORMAT_DOUBLE},
        {audioDevice, MPV_FORMAT_STRING},
        {audioDeviceList, MPV_FORMAT_NODE},
        {videoParams, MPV_FORMAT_NODE},
        {trackList, MPV_FORMAT_NODE, &E::onTrackList},
        {eofReached, MPV_FORMAT_FLAG, &E::onEofReached},
        {idleActive, MPV_FORMAT_FLAG, &E::onIdleActive},
        {subText, MPV_FORMAT_STRING, &E::onSubText},
        {secondarySubText, MPV_FORMAT_STRING, &E::onSecondarySubText},
    };
    return properties;
}

bool isStreamError(const QByteArray &prefix, const QByteArray &text)
{
    // A missing audio device is logged at error level by the player core although the
    // picture plays on; taking it for a broken stream would reconnect a working channel.
    if (prefix == "cplayer" && text.trimmed().startsWith("Could not open/initialize audio device"))
        return false;
    // Each decoder that fails to open logs this, also a hardware decoder that the engine
    // then replaces with the software one while the picture plays; a stream that no
    // decoder can take is still reported ("Failed to initialize a decoder ...").
    if ((prefix == "vd" || prefix == "ad") && text.trimmed() == "Could not open codec.")
        return false;
    static const QList<QByteArray> modules = {"file", "vd", "ad", "cplayer", "stream"};
    if (modules.contains(prefix))
        return true;
    return prefix == "ffmpeg" && text.trimmed().startsWith("tcp:");
}

EngineTuning &EngineTuning::current()
{
    static EngineTuning tuning;
    return tuning;
}
