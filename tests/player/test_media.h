#pragma once
// Small media made with ffmpeg for the player tests, in a folder of the test's own.

#include <QString>

struct TestMedia
{
    // 90 s, 320x180: audio tur ("Türkçe") and eng ("English"), subtitles tur (default)
    // and eng. Long enough for positions past 30 s.
    static constexpr const char *movie = "movie.mkv";
    // Three 2 s episodes.
    static constexpr const char *episode1 = "ep1.mkv";
    static constexpr const char *episode2 = "ep2.mkv";
    static constexpr const char *episode3 = "ep3.mkv";
    // 60 s MPEG-TS channel with one audio track.
    static constexpr const char *channel = "live.ts";
    // 3 s MPEG-TS channel.
    static constexpr const char *shortChannel = "short.ts";

    // Makes every file above in `folder` (once; existing files are kept). False when
    // ffmpeg failed; `error` then says why.
    static bool make(const QString &folder, QString *error);
};
