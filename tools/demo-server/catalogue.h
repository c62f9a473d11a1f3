#pragma once
// What the demo server offers: categories, live channels, movies and series with their
// seasons and episodes. Built once (the films on first use) and never changed after, so
// every thread may read it.
//
// The records carry the quirks real panels show (ratings as numbers, texts or missing,
// seasons as an object or as an array, episodes out of order or without titles) so that
// the player meets them on its first run.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace demo {

// Scrambles a number into a well-spread one (the finaliser of SplitMix64); fixed, unlike
// std::hash, so that whatever is made from it is the same on every start.
std::uint64_t mix(std::uint64_t x);

enum class RatingForm { Double, Integer, Text, Empty, NotAvailable, Missing };

struct Category
{
    std::string id;
    std::string name;
};

struct Channel
{
    int id = 0;
    std::string name;
    std::string categoryId;
    std::string epgId;
    bool adult = false;
    bool hasLogo = true;
    bool brokenLogo = false; // the logo address answers 404
    bool drops = false;      // the stream ends itself every little while
    bool hasGuide = true;    // false: the programme guide is empty for this channel
    int archiveDays = 0;     // days of past programmes offered again (timeshift); 0 for none
    int feed = 0;            // which generated clip the channel loops
    std::int64_t added = 0;
};

struct Movie
{
    int id = 0;
    std::string name;
    std::string categoryId;
    std::string genre;
    std::string extension; // "mkv" or "mp4"
    double rating = 0;
    RatingForm ratingForm = RatingForm::Missing;
    std::int64_t added = 0;
    bool addedAsText = true;
    int year = 2000;
    std::string plot;
    bool plotAsDescription = false; // "plot" empty, the text under "description"
    bool coverAsMovieImage = false; // "cover_big" empty, the poster under "movie_image"
    std::string director;
    std::string cast;
    bool adult = false;
    bool longClip = false; // plays the long film (Matroska)
};

struct Episode
{
    int id = 0;
    int season = 1;
    int number = 1;
    std::string title; // may be empty
    bool titleMissing = false;
    bool seasonMember = true; // whether the episode names its own season
    bool infoAsObject = true; // some panels send "info": [] for bare episodes
    bool hasImage = true;
    std::string plot;
    std::string extension;
    int seriesId = 0;
    bool longClip = false; // plays the long episode (Matroska)
};

enum class SeasonForm { Object, ObjectReversed, ObjectTextKeys, Array };

struct Series
{
    int id = 0;
    std::string name;
    std::string categoryId;
    std::string genre;
    std::string plot;
    std::string cast;
    std::string director;
    std::string releaseDate;
    double rating = 0;
    std::int64_t lastModified = 0;
    SeasonForm seasonForm = SeasonForm::Object;
    int seasons = 1;
    // Episodes in the order the answer lists them, season by season.
    std::vector<Episode> episodes;
};

class Catalogue
{
public:
    // The Turkish demo catalogue: hand-made channels, films and series, and an archive
    // category of several thousand generated films.
    static Catalogue demo(std::int64_t now);
    // A large catalogue with generated names for benchmarks: n channels, n movies, n/10 series.
    static Catalogue scaled(int n, std::int64_t now);

    const std::vector<Category> &liveCategories() const { return liveCategories_; }
    const std::vector<Category> &vodCategories() const { return vodCategories_; }
    const std::vector<Category> &seriesCategories() const { return seriesCategories_; }
    const std::vector<Channel> &channels() const { return channels_; }
    const std::vector<Movie> &movies() const;
    const std::vector<Series> &series() const { return series_; }

    const Channel *channel(int id) const;
    const Movie *movie(int id) const;
    const Series *seriesById(int id) const;
    const Episode *episode(int id) const;

    // Episode length and movie length as the answers state them.
    int movieSeconds = 60;
    int episodeSeconds = 20;
    int longMovieSeconds = 240;
    int longEpisodeSeconds = 150;
    int secondsOf(const Movie &movie) const { return movie.longClip ? longMovieSeconds : movieSeconds; }
    int secondsOf(const Episode &episode) const { return episode.longClip ? longEpisodeSeconds : episodeSeconds; }

private:
    // Films are made on first use rather than at start: the archive holds thousands, and
    // the server should announce its address at once.
    struct Films
    {
        std::once_flag made;
        std::function<std::vector<Movie>()> make;
        std::vector<Movie> list;
        std::map<int, std::size_t> index;
    };
    const Films &films() const;
    void index();

    std::vector<Category> liveCategories_;
    std::vector<Category> vodCategories_;
    std::vector<Category> seriesCategories_;
    std::vector<Channel> channels_;
    std::unique_ptr<Films> films_ = std::make_unique<Films>();
    std::vector<Series> series_;
    std::map<int, std::size_t> channelIndex_;
    std::map<int, std::size_t> seriesIndex_;
    std::map<int, std::pair<std::size_t, std::size_t>> episodeIndex_;
};

} // namespace demo
