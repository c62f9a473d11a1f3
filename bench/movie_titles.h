#pragma once
// Movie lists as providers serve them, shared by the benchmarks: titles of two to four
// words (many with Turkish letters) and the year, and whole get_vod_streams answers as
// PHP's json_encode writes them ("\/" and "\uXXXX" escapes, numbers often as strings).
// A fixed seed gives the same list on every run.

#include <cstdio>
#include <random>
#include <string>
#include <string_view>

namespace bench {

// The first decodeWords are all catalogue_decode draws from, so its answers (and figures)
// stay comparable between runs; the rest widen the names for searching ("haber", "aşk").
inline constexpr std::string_view titleWords[] = {
    "Çılgın", "Yaz", "Günleri", "Gece", "İstanbul", "Savaşçı", "The", "Last", "Kingdom", "Dark",
    "River", "Kırmızı", "Ay", "Operation", "Love", "Şehir", "Rising", "Storm", "Kayıp", "Hazine",
    "Haber", "Haberci", "Aşk", "Aşkın", "Gölge", "Dağ", "Ölüm", "Yağmur", "Güneş", "Çocuk",
    "Sessiz", "Şeytan", "Öfke", "Yıldız", "Düğün", "Kış", "Büyük", "Son", "Night", "House",
    "Blood", "Man", "World", "Brother", "Secret", "Lost", "Return", "Mother", "İntikam", "Işık",
    "Zaman", "Deniz", "Kalp", "Yol", "Kara", "Şafak", "Gizli", "Bir", "Ağlayan", "Sonsuz"};
inline constexpr int decodeWords = 20;
inline constexpr int allWords = int(std::size(titleWords));

inline int pick(std::mt19937 &random, int n)
{
    return int(random() % unsigned(n));
}

// "Kayıp Şehir Gece (1994)" in UTF-8, words drawn from the first `words` of titleWords.
inline std::string movieTitle(std::mt19937 &random, int words, int *year = nullptr)
{
    std::string title;
    for (int w = 0, count = 2 + pick(random, 3); w < count; ++w) {
        if (w)
            title += ' ';
        title += titleWords[pick(random, words)];
    }
    const int drawn = 1970 + pick(random, 55);
    title += " (" + std::to_string(drawn) + ")";
    if (year)
        *year = drawn;
    return title;
}

// A JSON string body as PHP writes it: every non-ASCII letter as \uXXXX (the titles stay
// within the Basic Multilingual Plane), "/" as "\/".
inline std::string phpEscaped(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 16);
    for (size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            if (byte == '"' || byte == '\\' || byte == '/')
                out += '\\';
            out += char(byte);
            ++i;
            continue;
        }
        unsigned code = 0;
        if ((byte & 0xe0) == 0xc0) {
            code = (byte & 0x1fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3fu);
            i += 2;
        } else {
            code = (byte & 0x0fu) << 12 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3fu) << 6
                   | (static_cast<unsigned char>(utf8[i + 2]) & 0x3fu);
            i += 3;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", code);
        out += escape;
    }
    return out;
}

struct AnswerShape
{
    int words = decodeWords;
    // stream_icon is prefix + 8 random hex digits + suffix, already JSON-escaped.
    std::string posterPrefix = "https:\\/\\/image.tmdb.org\\/t\\/p\\/w600_and_h900_bestv2\\/";
    std::string posterSuffix = "xYz9kQpLm2.jpg";
};

// A get_vod_streams answer of `count` movies, ~460 bytes each.
inline std::string movieAnswer(int count, const AnswerShape &shape = {})
{
    static const char *const extensions[] = {"mkv", "mp4", "mp4", "avi", "mp4"};
    std::mt19937 random(42);
    std::string out;
    out.reserve(size_t(count) * 480);
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        int year = 0;
        const std::string title = phpEscaped(movieTitle(random, shape.words, &year));
        const int id = 100000 + i;
        const bool idAsText = pick(random, 2) == 0;
        const int rating10 = pick(random, 100);
        char icon[16];
        std::snprintf(icon, sizeof icon, "%08x", unsigned(random()));
        out += "{\"num\":" + std::to_string(i + 1);
        out += ",\"name\":\"" + title + "\"";
        out += ",\"stream_type\":\"movie\"";
        out += ",\"stream_id\":" + (idAsText ? "\"" + std::to_string(id) + "\"" : std::to_string(id));
        out += ",\"stream_icon\":\"" + shape.posterPrefix + icon + shape.posterSuffix + "\"";
        out += pick(random, 4) ? ",\"rating\":\"" + std::to_string(rating10 / 10) + "." + std::to_string(rating10 % 10) + "\""
                               : ",\"rating\":" + std::to_string(rating10 / 10);
        out += ",\"rating_5based\":" + std::to_string(rating10 / 20) + "." + std::to_string(rating10 % 10);
        out += ",\"added\":\"" + std::to_string(1600000000 + pick(random, 100000000)) + "\"";
        out += ",\"is_adult\":\"0\"";
        const int category = 1 + pick(random, 300);
        out += ",\"category_id\":\"" + std::to_string(category) + "\"";
        out += ",\"category_ids\":[" + std::to_string(category) + "]";
        out += ",\"container_extension\":\"" + std::string(extensions[pick(random, 5)]) + "\"";
        out += ",\"custom_sid\":null,\"direct_source\":\"\"";
        out += ",\"tmdb\":\"" + std::to_string(10000 + pick(random, 900000)) + "\"";
        out += ",\"trailer\":\"\",\"year\":\"" + std::to_string(year) + "\"";
        out += ",\"title\":\"" + title + "\"}";
    }
    out += ']';
    return out;
}

} // namespace bench

namespace bench {

// A get_vod_streams answer of `count` movies shaped as common panels send it, ~309 bytes a
// movie: short records, every title and icon address PHP-escaped, and the members typed
// as loosely as real servers type them (ids, ratings, dates and categories now numbers,
// now strings, ratings also "" or null). Posters are on one of three panel hosts, or, with
// `posterPrefix`, at prefix + 14 random hex digits + `posterSuffix` (plain text, escaped
// here like the rest), where a benchmark serves them or wants none requested.
inline std::string providerMovieAnswer(int count, std::string_view posterPrefix, std::string_view posterSuffix)
{
    static const char *const extensions[] = {"mkv", "mp4", "mp4", "avi", "mp4", "ts"};
    static const char *const hosts[] = {"cdn.example.tv:8080", "img.panel-tv.net", "pics.iptvhost.org:25461"};
    const std::string escapedPrefix = phpEscaped(posterPrefix), escapedSuffix = phpEscaped(posterSuffix);
    std::mt19937 random(7);
    std::string out;
    out.reserve(size_t(count) * 330);
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        std::string title = phpEscaped(movieTitle(random, decodeWords));
        if (pick(random, 16) == 0)
            title += ' '; // padded names come through as they are stored
        const int id = 10000 + i * 3;
        const int rating10 = pick(random, 100);
        const std::string ratingText = std::to_string(rating10 / 10) + "." + std::to_string(rating10 % 10);
        char icon[24];
        std::snprintf(icon, sizeof icon, "%08x%06x", unsigned(random()), unsigned(random() & 0xffffff));
        out += "{\"num\":" + std::to_string(i + 1);
        out += ",\"name\":\"" + title + "\"";
        out += ",\"stream_type\":\"movie\"";
        out += ",\"stream_id\":" + (pick(random, 3) == 0 ? "\"" + std::to_string(id) + "\"" : std::to_string(id));
        const std::string host = hosts[pick(random, 3)]; // drawn either way: the rest of the list stays the same
        out += ",\"stream_icon\":\"";
        if (posterPrefix.empty())
            out += "http:\\/\\/" + host + "\\/images\\/" + icon + ".jpg\"";
        else
            out += escapedPrefix + icon + escapedSuffix + "\"";
        switch (pick(random, 8)) {
        case 0:
            out += ",\"rating\":" + ratingText;
            break;
        case 1:
            out += ",\"rating\":\"\"";
            break;
        case 2:
            out += ",\"rating\":null";
            break;
        default:
            out += ",\"rating\":\"" + ratingText + "\"";
            break;
        }
        out += ",\"rating_5based\":" + std::to_string(rating10 / 20) + "." + std::to_string((rating10 / 2) % 10);
        const std::string added = std::to_string(1500000000 + pick(random, 200000000));
        out += ",\"added\":" + (pick(random, 4) == 0 ? added : "\"" + added + "\"");
        const std::string category = std::to_string(1 + pick(random, 300));
        out += ",\"category_id\":" + (pick(random, 5) == 0 ? category : "\"" + category + "\"");
        out += ",\"container_extension\":\"" + std::string(extensions[pick(random, 6)]) + "\"";
        out += ",\"custom_sid\":\"\",\"direct_source\":\"\"}";
    }
    out += ']';
    return out;
}

// The same answer with the panel hosts' poster addresses.
inline std::string providerMovieAnswer(int count)
{
    return providerMovieAnswer(count, {}, {});
}

} // namespace bench
