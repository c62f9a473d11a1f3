/*
 * Loads an MPEG-TS clip once, then produces looped output from it by copying packets and patching
 * their clocks. load scans the packets, noting where each keeps its timestamps and when it is due,
 * and cuts the clip into segments at key frames. Both outputs go through put: LiveSession::fill
 * sends packets as they fall due, while segment builds one numbered piece that playlist has
 * announced. A loaded clip is read-only and can be shared by viewers; the position and continuity
 * counters belong to the session or the single segment call.
 */
#include "live_feed.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace demo {

namespace {

constexpr std::size_t packetSize = 188;
// PCR base, PTS and DTS are 33-bit counts of a 90 kHz clock, so they return to zero after about
// 26.5 hours. Sums are reduced by this value before they are written.
constexpr std::int64_t wrap = std::int64_t(1) << 33;

using Byte = unsigned char;

// The 33 bits are spread over five bytes in groups of 3, 15 and 15, each followed by a marker bit
// that the shifts drop.
std::int64_t readTimestamp(const Byte *b)
{
    return (std::int64_t((b[0] >> 1) & 0x07) << 30) | (std::int64_t(b[1]) << 22)
           | (std::int64_t(b[2] >> 1) << 15) | (std::int64_t(b[3]) << 7) | std::int64_t(b[4] >> 1);
}

// Keeps the upper four bits of the first byte, which tell PTS from DTS, and sets the three marker
// bits again. The value 90000, one second, gives a first byte ending in 1, then 00 05 BF 21.
void writeTimestamp(Byte *b, std::int64_t value)
{
    b[0] = Byte((b[0] & 0xF0) | ((value >> 29) & 0x0E) | 1);
    b[1] = Byte(value >> 22);
    b[2] = Byte(((value >> 14) & 0xFE) | 1);
    b[3] = Byte(value >> 7);
    b[4] = Byte(((value << 1) & 0xFE) | 1);
}

std::int64_t readPcrBase(const Byte *b)
{
    return (std::int64_t(b[0]) << 25) | (std::int64_t(b[1]) << 17) | (std::int64_t(b[2]) << 9)
           | (std::int64_t(b[3]) << 1) | std::int64_t(b[4] >> 7);
}

void writePcrBase(Byte *b, std::int64_t base)
{
    b[0] = Byte(base >> 25);
    b[1] = Byte(base >> 17);
    b[2] = Byte(base >> 9);
    b[3] = Byte(base >> 1);
    // The low seven bits hold reserved bits and the top of the PCR extension. They stay as they
    // are, since the loop shift is a whole number of 90 kHz ticks.
    b[4] = Byte(((base & 1) << 7) | (b[4] & 0x7F));
}

bool hasPesHeader(int streamId)
{
    // Streams without the optional PES header: program stream map, padding, private 2,
    // ECM, EMM, directory, DSMCC, H.222.1 type E.
    return streamId != 0xBC && streamId != 0xBE && streamId != 0xBF && streamId != 0xF0
           && streamId != 0xF1 && streamId != 0xFF && streamId != 0xF2 && streamId != 0xF8;
}

} // namespace

std::shared_ptr<const LiveClip> LiveClip::load(const std::string &path, double loopSeconds,
                                               std::string *error)
{
    auto fail = [error](const std::string &message) -> std::shared_ptr<const LiveClip> {
        if (error)
            *error = message;
        return nullptr;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail("cannot open " + path);
    auto clip = std::make_shared<LiveClip>();
    clip->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Drops an incomplete packet at the end, so the scan never reads past the data.
    clip->data_.resize(clip->data_.size() / packetSize * packetSize);
    clip->loopSeconds_ = loopSeconds;
    clip->loopTicks_ = std::llround(loopSeconds * 90000.0);
    if (clip->data_.empty())
        return fail("empty clip " + path);

    int pmtPid = -1;
    std::int64_t firstPcr = -1;
    double lastTime = 0;
    const std::size_t count = clip->data_.size() / packetSize;
    clip->packets_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Byte *b = reinterpret_cast<const Byte *>(clip->data_.data()) + i * packetSize;
        if (b[0] != 0x47)
            return fail("not an MPEG-TS clip: " + path);
        Packet p;
        p.pid = ((b[1] & 0x1F) << 8) | b[2];
        const bool unitStart = b[1] & 0x40;
        const int control = (b[3] >> 4) & 3;
        p.payload = control & 1;
        std::size_t pos = 4;
        bool randomAccess = false;
        // Bit 2 announces an adaptation field and bit 1 a payload. The field's length byte may be
        // 0, in which case there is no flags byte to read; a PCR needs at least 7 bytes, the flags
        // and six of its own.
        if (control & 2) {
            const std::size_t length = b[4];
            if (length > 0) {
                const Byte flags = b[5];
                randomAccess = flags & 0x40;
                if ((flags & 0x10) && length >= 7)
                    p.pcr = 6;
            }
            pos = 5 + length;
        }
        if (p.pcr >= 0) {
            const std::int64_t base = readPcrBase(b + p.pcr);
            if (firstPcr < 0)
                firstPcr = base;
            // Adding wrap before the modulo covers a clock that passes zero inside the clip: first
            // 2^33 - 90000, now 90000, gives 180000 ticks or 2 seconds. Packets without a PCR take
            // the time of the last one before them.
            lastTime = double((base - firstPcr + wrap) % wrap) / 90000.0;
        }
        p.time = lastTime;
        if (p.payload && unitStart && pos + 9 <= packetSize && b[pos] == 0 && b[pos + 1] == 0
            && b[pos + 2] == 1 && hasPesHeader(b[pos + 3])) {
            // The two bits mean PTS alone (2) or PTS followed by DTS (3). Each takes five bytes,
            // and an offset is stored only if the whole timestamp lies in this packet.
            const int flags = b[pos + 7] >> 6;
            if ((flags & 2) && pos + 14 <= packetSize)
                p.pts = int(pos + 9);
            if (flags == 3 && pos + 19 <= packetSize)
                p.dts = int(pos + 14);
            p.keyFrame = randomAccess && b[pos + 3] >= 0xE0 && b[pos + 3] <= 0xEF;
        }
        if (p.payload && unitStart && pos < packetSize) {
            if (p.pid == 0 && pmtPid < 0 && clip->tables_.empty()) {
                // PAT: pointer field, then the section; the first program's PMT PID.
                const std::size_t section = pos + 1 + b[pos];
                if (section + 12 <= packetSize) {
                    pmtPid = ((b[section + 10] & 0x1F) << 8) | b[section + 11];
                    clip->tables_.push_back(i);
                }
            } else if (p.pid == pmtPid && clip->tables_.size() == 1) {
                // Accepted only after the PAT, so tables_ holds the PAT first and the PMT second,
                // the order in which segment sends them.
                clip->tables_.push_back(i);
            }
        }
        clip->packets_.push_back(p);
    }
    if (clip->tables_.size() != 2)
        return fail("no PAT/PMT in " + path);

    // Segments for HLS: cut at key frames, about two seconds (or one for short clips) each.
    const double target = loopSeconds >= 6 ? 2.0 : 0.9;
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < count; ++i) {
        if (clip->packets_[i].keyFrame && (cuts.empty() || clip->packets_[i].time - clip->packets_[cuts.back()].time >= target))
            cuts.push_back(i);
    }
    if (cuts.empty())
        return fail("no key frame in " + path);
    // Packets ahead of the first key frame join the first segment, so the segments cover the whole
    // clip without gaps.
    cuts.front() = 0;
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        Segment s;
        s.first = cuts[k];
        s.end = k + 1 < cuts.size() ? cuts[k + 1] : count;
        s.start = k == 0 ? 0.0 : clip->packets_[s.first].time;
        // The last segment runs to the loop length rather than to its last packet's time: one that
        // starts at 8 in a 10-second loop lasts 2 seconds.
        const double next = k + 1 < cuts.size() ? clip->packets_[s.end].time : loopSeconds;
        s.duration = std::max(0.1, next - s.start);
        clip->segments_.push_back(s);
    }
    return clip;
}

void LiveClip::put(std::size_t i, std::int64_t round, Counters &counters, std::string &out) const
{
    // An offset, not a pointer, because append may move the buffer.
    const std::size_t at = out.size();
    out.append(data_, i * packetSize, packetSize);
    Byte *b = reinterpret_cast<Byte *>(out.data()) + at;
    const Packet &p = packets_[i];
    // Round 3 of a 10-second loop adds 2,700,000 ticks. Round 0 adds nothing, so its timestamps go
    // out as stored.
    const std::int64_t shift = round * loopTicks_;
    if (shift != 0) {
        if (p.pcr >= 0)
            writePcrBase(b + p.pcr, (readPcrBase(b + p.pcr) + shift) % wrap);
        if (p.pts >= 0)
            writeTimestamp(b + p.pts, (readTimestamp(b + p.pts) + shift) % wrap);
        if (p.dts >= 0)
            writeTimestamp(b + p.dts, (readTimestamp(b + p.dts) + shift) % wrap);
    }
    // A new PID starts at -1, so its first packet gets 0. After that the counter advances only for
    // packets with a payload, as MPEG-TS requires, and goes from 15 back to 0.
    auto [it, fresh] = counters.try_emplace(p.pid, -1);
    if (p.payload || fresh)
        it->second = (it->second + 1) & 0x0F;
    b[3] = Byte((b[3] & 0xF0) | it->second);
}

std::string LiveClip::playlist(double elapsed, const std::string &segmentPrefix) const
{
    const std::int64_t perRound = std::int64_t(segments_.size());
    const std::int64_t round = std::int64_t(elapsed / loopSeconds_);
    const double within = elapsed - double(round) * loopSeconds_;
    std::int64_t index = 0;
    while (index + 1 < perRound && segments_[std::size_t(index + 1)].start <= within)
        ++index;
    // Segments are numbered across rounds. With five 2-second segments and elapsed 23.5, round is
    // 2, within 3.5 and index 1, so current is 11 and the list runs from 7 to 11. Early on it is
    // shorter, as numbers start at 0.
    const std::int64_t current = round * perRound + index;
    const std::int64_t first = std::max<std::int64_t>(0, current - 4);
    double longest = 0;
    // Taken over the whole clip, not just the listed segments, so the target duration stays the
    // same each time a player reloads the list.
    for (const auto &s : segments_)
        longest = std::max(longest, s.duration);

    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:"
                       + std::to_string(int(std::ceil(longest))) + "\n#EXT-X-MEDIA-SEQUENCE:"
                       + std::to_string(first) + "\n";
    char line[64];
    for (std::int64_t n = first; n <= current; ++n) {
        std::snprintf(line, sizeof line, "#EXTINF:%.3f,\n", segments_[std::size_t(n % perRound)].duration);
        text += line;
        text += segmentPrefix + std::to_string(n) + ".ts\n";
    }
    return text;
}

std::string LiveClip::segment(std::int64_t sequence) const
{
    const std::int64_t perRound = std::int64_t(segments_.size());
    const Segment &s = segments_[std::size_t(sequence % perRound)];
    // Undoes the numbering of playlist: with five segments, sequence 11 is segment 1 of round 2.
    // Its timestamps therefore follow on from those of sequence 10.
    const std::int64_t round = sequence / perRound;
    Counters counters;
    std::string out;
    out.reserve((s.end - s.first + 2) * packetSize);
    // Every segment opens with the tables, so a player can start with any of them.
    if (s.first != 0) {
        // The tables share the counters with the packets below, so their continuity numbers carry
        // on when the same PIDs come up again.
        for (std::size_t table : tables_)
            put(table, round, counters, out);
    }
    for (std::size_t i = s.first; i < s.end; ++i)
        put(i, round, counters, out);
    return out;
}

LiveSession::LiveSession(std::shared_ptr<const LiveClip> clip, double burstSeconds)
    : clip_(std::move(clip))
    , burst_(burstSeconds)
{
}

// Carries on from where the last call stopped. maxBytes limits the whole of `out`, including what
// it already held, and only complete packets are added. The position and counters change without a
// lock, so a session belongs to one thread at a time.
double LiveSession::fill(double elapsed, std::string &out, std::size_t maxBytes)
{
    while (out.size() + packetSize <= maxBytes) {
        // The burst moves every packet forward by the same amount: with a 1-second burst and a
        // 10-second loop, the packet at 3.0 in round 2 is due at 22. At elapsed 21.5 the caller is
        // told to wait 0.5.
        const double due = double(round_) * clip_->loopSeconds() + clip_->time(next_) - burst_;
        if (due > elapsed)
            return due - elapsed;
        clip_->put(next_, round_, counters_, out);
        if (++next_ == clip_->packetCount()) {
            next_ = 0;
            ++round_;
        }
    }
    return 0;
}

} // namespace demo
