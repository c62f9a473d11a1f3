/*
 * Writes TV guides in XMLTV form, either for the real catalogue or as made-up data of a chosen
 * size, and can compress the text with gzip. document() returns the catalogue's guide as one
 * string. generate() hands its output to a callback in pieces, so a very large guide never sits in
 * memory whole. Both build on the same header and element writers, and both list the channels
 * before the programmes, the order the XMLTV format expects.
 */
#include "xmltv.h"

#include "guide.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <ctime>

namespace demo::xmltv {

namespace {

// Works byte by byte, which suits UTF-8 because no byte of a multi-byte character equals one of
// these four signs. Apostrophes pass unchanged, so attributes must be written in double quotes, as
// they are here.
void escaped(std::string &out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

const char *const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
                           "<tv generator-info-name=\"Zarvio Demo Sunucusu\">\n";

void channelElement(std::string &out, std::string_view id, std::string_view name, std::string_view icon)
{
    out += "  <channel id=\"";
    escaped(out, id);
    out += "\">\n    <display-name lang=\"tr\">";
    escaped(out, name);
    out += "</display-name>\n";
    if (!icon.empty()) {
        out += "    <icon src=\"";
        escaped(out, icon);
        out += "\"/>\n";
    }
    out += "  </channel>\n";
}

// An empty category leaves its element out, while desc is written even when empty. The times need
// no escaping, as timeText yields only digits, a space and a plus sign.
void programmeElement(std::string &out, std::string_view channel, std::int64_t start, std::int64_t stop,
                      std::string_view title, std::string_view description, std::string_view category)
{
    out += "  <programme start=\"";
    out += timeText(start);
    out += "\" stop=\"";
    out += timeText(stop);
    out += "\" channel=\"";
    escaped(out, channel);
    out += "\">\n    <title lang=\"tr\">";
    escaped(out, title);
    out += "</title>\n    <desc lang=\"tr\">";
    escaped(out, description);
    out += "</desc>\n";
    if (!category.empty()) {
        out += "    <category lang=\"tr\">";
        escaped(out, category);
        out += "</category>\n";
    }
    out += "  </programme>\n";
}

// Spreads small, neighbouring inputs over all 64 bits, so generate() can take unrelated choices
// from different bit ranges of one value. The result depends on the input alone, which makes
// generated guides repeatable.
std::uint64_t mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    return x ^ (x >> 33);
}

} // namespace

// Shifts the time first and then formats it as UTC, so the machine's own time zone has no
// influence. The suffix is fixed text: it and guide::zoneOffset must change together.
std::string timeText(std::int64_t at)
{
    const std::time_t t = std::time_t(at + guide::zoneOffset);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S +0300", &tm);
    return buffer;
}

std::string document(const Catalogue &catalogue, std::int64_t now, int days)
{
    std::string out = header;
    for (const Channel &channel : catalogue.channels()) {
        if (channel.hasGuide && !channel.epgId.empty())
            channelElement(out, channel.epgId, channel.name, {});
    }
    const std::int64_t from = guide::dayStart(now);
    const std::int64_t until = from + days * guide::day;
    for (const Channel &channel : catalogue.channels()) {
        if (channel.epgId.empty())
            continue;
        // The end of the window is enforced in this callback. A programme that starts before it is
        // written whole, even if it runs past it.
        guide::walk(channel, from, [&](const guide::Programme &programme) {
            if (programme.start >= until)
                return false;
            programmeElement(out, channel.epgId, programme.start, programme.stop, programme.title,
                             programme.description, {});
            return true;
        });
    }
    out += "</tv>\n";
    return out;
}

void generate(int channels, int days, std::int64_t from, const std::function<bool(std::string_view)> &write)
{
    static const std::array<const char *, 8> titles = {"Akşam Haberleri",
                                                       "Sabah Keyfi",
                                                       "Belgesel: Anadolu'nun Kuşları",
                                                       "Süper Lig Özetleri",
                                                       "Yerli Dizi: Konak Sırları",
                                                       "Çocuk Kuşağı",
                                                       "Türkü Akşamı",
                                                       "Gece Sineması: Kara Şimşek"};
    static const std::array<const char *, 6> categories = {"Haber", "Eğlence", "Belgesel", "Spor", "Dizi", "Film"};
    static const std::string_view words =
        "Günün öne çıkan gelişmeleri canlı bağlantılar ve stüdyo konuklarıyla ekranda; uzmanlar son durumu "
        "değerlendiriyor, muhabirlerimiz şehir şehir aktarıyor. Ayrıca hava durumu, yol bilgisi, spor ve kültür "
        "sanat dünyasından kısa haberler & özel röportajlar bu bölümde izleyicilerle buluşuyor.";
    std::string out = header;
    out.reserve(1 << 20);
    // Hands the text on once it reaches 1 MiB; pieces can be slightly larger, as the check follows
    // a complete element. A false from write ends generate() early, without the closing tag.
    auto flushIfBig = [&] {
        if (out.size() < (1 << 20))
            return true;
        const bool more = write(out);
        out.clear();
        return more;
    };
    for (int c = 0; c < channels; ++c) {
        const std::string id = "kanal" + std::to_string(c + 1) + ".tr";
        channelElement(out, id, "Kanal " + std::to_string(c + 1),
                       "http://127.0.0.1/logo/" + std::to_string(c + 1) + ".png");
        if (!flushIfBig())
            return;
    }
    const std::int64_t until = from + std::int64_t(days) * guide::day;
    for (int c = 0; c < channels; ++c) {
        // Must be formed exactly as in the channel loop above, or the programmes would refer to
        // unknown channels.
        const std::string id = "kanal" + std::to_string(c + 1) + ".tr";
        std::int64_t at = from;
        for (std::uint64_t n = 0; at < until; ++n) {
            // The shift binds tighter than ^, so the channel fills the upper half and the
            // programme number the lower, giving each pair its own input.
            const std::uint64_t h = mix(std::uint64_t(c) << 32 ^ n);
            // Gives 30, 40, 50 or 60 minutes. For channel 0, programme 0, h is 0: half an hour, 60
            // bytes of description and the first title and category.
            const std::int64_t length = (30 + std::int64_t(h % 4) * 10) * 60;
            // Descriptions of 60 to 300 bytes, as providers write them.
            const std::size_t cut = 60 + (h >> 8) % 240;
            // The loop below moves the cut forward past UTF-8 continuation bytes, so no letter is
            // split. A cut at 61 falls inside the ü of "stüdyo" and becomes 62.
            std::size_t end = std::min(cut, words.size());
            while (end < words.size() && (static_cast<unsigned char>(words[end]) & 0xC0) == 0x80)
                ++end;
            programmeElement(out, id, at, at + length, titles[(h >> 20) % titles.size()], words.substr(0, end),
                             categories[(h >> 28) % categories.size()]);
            at += length;
            if (!flushIfBig())
                return;
        }
    }
    out += "</tv>\n";
    write(out);
}

std::string gzip(std::string_view text)
{
    z_stream z{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer instead of its own
    // format.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so a single deflate call with Z_FINISH can complete the stream.
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    // zlib counts input in a uInt, so the text must be shorter than 4 GiB.
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

} // namespace demo::xmltv
