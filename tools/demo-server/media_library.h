#pragma once
// The demo's media files, made once with ffmpeg into a cache folder and reused:
// movies with Turkish and English audio and subtitles, shorter episodes, short
// MPEG-TS clips that the live feed loops endlessly, and the MPEG-TS recording that
// every timeshift address serves.

#include <QString>

#include <functional>
#include <string>

namespace demo {

struct MediaProfile
{
    QString name; // the sub-folder: files of different profiles never mix
    int width = 640;
    int height = 360;
    int movieSeconds = 60;
    int episodeSeconds = 20;
    // A few films and episodes play longer, so that resuming and progress can be seen;
    // small and low-rate all the same.
    int longMovieSeconds = 240;
    int longEpisodeSeconds = 150;
    // A multiple of 0.64 s, where 25 fps video and 48 kHz AAC frames end together,
    // so that the looped clip runs on without a gap.
    double liveSeconds = 9.6;
    int timeshiftSeconds = 60;

    static MediaProfile full();
    // Tiny files for tests: made in a second or two.
    static MediaProfile small();
};

class MediaLibrary
{
public:
    static constexpr int liveFeeds = 3;

    MediaLibrary(const QString &folder, const MediaProfile &profile);

    // Makes whatever is missing. Reports progress lines in Turkish; false with the
    // reason in error when ffmpeg is missing or fails.
    bool prepare(QString *error, const std::function<void(const QString &)> &progress = {});

    const MediaProfile &profile() const { return profile_; }
    QString folder() const { return folder_; }
    std::string moviePath(const std::string &extension) const;
    std::string episodePath(const std::string &extension) const;
    std::string longMoviePath() const;   // Matroska
    std::string longEpisodePath() const; // Matroska
    std::string livePath(int feed) const;
    std::string timeshiftPath() const;

    static QString defaultFolder();

private:
    QString file(const QString &name) const;

    QString folder_;
    MediaProfile profile_;
};

} // namespace demo
