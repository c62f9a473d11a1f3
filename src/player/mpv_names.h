/*
 * Holds the strings by which libmpv is addressed as compile-time constants. libmpv compares such
 * names as text at run time, so a misspelt one still compiles and shows up only as an error from
 * the call that uses it. Being plain C strings, they can go straight into the C API or convert to
 * the QByteArray that MpvEngine::setOption takes.
 */
#pragma once
// Every libmpv property, option and command name the player uses, in one place, so a
// renamed property in a newer libmpv is a one-line change.

namespace mpvname {

// Observed properties.
inline constexpr const char *pause = "pause";
inline constexpr const char *timePos = "time-pos";
inline constexpr const char *duration = "duration";
inline constexpr const char *playlistPlayingPos = "playlist-playing-pos";
inline constexpr const char *volume = "volume";
inline constexpr const char *speed = "speed";
// Also true while playback is paused or waiting for data, so it does not mean that nothing is
// loaded; idle-active tells that.
inline constexpr const char *coreIdle = "core-idle";
inline constexpr const char *pausedForCache = "paused-for-cache";
inline constexpr const char *demuxerCacheTime = "demuxer-cache-time";
inline constexpr const char *cacheBufferingState = "cache-buffering-state";
inline constexpr const char *audioParams = "audio-params";
inline constexpr const char *audioBitrate = "audio-bitrate";
inline constexpr const char *audioDevice = "audio-device";
inline constexpr const char *audioDeviceList = "audio-device-list";
inline constexpr const char *videoParams = "video-params";
inline constexpr const char *trackList = "track-list";
inline constexpr const char *eofReached = "eof-reached";
inline constexpr const char *idleActive = "idle-active";
inline constexpr const char *subText = "sub-text";
inline constexpr const char *secondarySubText = "secondary-sub-text";

// Written properties and options.
inline constexpr const char *aid = "aid";
inline constexpr const char *sid = "sid";
inline constexpr const char *vid = "vid";
inline constexpr const char *vo = "vo";
inline constexpr const char *hwdec = "hwdec";
inline constexpr const char *ao = "ao";
inline constexpr const char *playlistPos = "playlist-pos";
inline constexpr const char *networkTimeout = "network-timeout";
inline constexpr const char *streamLavfO = "stream-lavf-o";
inline constexpr const char *keepaspect = "keepaspect";
// Takes effect only while keepaspect is on, so the two are set as a pair.
inline constexpr const char *panscan = "panscan";
inline constexpr const char *streamRecord = "stream-record";

// Commands.
inline constexpr const char *cmdStop = "stop";
inline constexpr const char *cmdPlaylistClear = "playlist-clear";
inline constexpr const char *cmdPlaylistPlayIndex = "playlist-play-index";
inline constexpr const char *cmdLoadfile = "loadfile";
inline constexpr const char *cmdSeek = "seek";

// Track list entry fields.
inline constexpr const char *trackId = "id";
// Ids are unique only within one type: audio track 1 and subtitle track 1 can exist together, so
// an id needs its type to be matched with aid or sid.
inline constexpr const char *trackType = "type";
inline constexpr const char *trackTitle = "title";
inline constexpr const char *trackLang = "lang";

// Log message module prefixes.
inline constexpr const char *logLevel = "error";

} // namespace mpvname
