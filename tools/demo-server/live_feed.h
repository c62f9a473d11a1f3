#pragma once
// Live channels: a short MPEG-TS clip played in a loop as one endless stream. Each round
// moves every PCR, PTS and DTS on by the clip's length and keeps the continuity counters
// running, so a player sees one unbroken broadcast. Packets leave at the pace their
// clock says (after a short burst that fills the player's buffer).
//
// The same clip, cut at key frames, also serves a sliding HLS playlist.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace demo {

class LiveClip
{
public:
    struct Segment
    {
        std::size_t first = 0; // packet range [first, end)
        std::size_t end = 0;
        double start = 0;      // seconds into the clip
        double duration = 0;
    };

    // Reads a clip whose timestamps repeat every loopSeconds; null with a reason on failure.
    static std::shared_ptr<const LiveClip> load(const std::string &path, double loopSeconds,
                                                std::string *error);

    double loopSeconds() const { return loopSeconds_; }
    std::size_t packetCount() const { return packets_.size(); }
    // Seconds into the clip at which packet i is due.
    double time(std::size_t i) const { return packets_[i].time; }
    const std::vector<Segment> &segments() const { return segments_; }

    using Counters = std::map<int, int>; // continuity counter per PID
    // Appends packet i as it is sent in round `round` of the loop.
    void put(std::size_t i, std::int64_t round, Counters &counters, std::string &out) const;

    // HLS: the playlist at `elapsed` seconds of the channel's life, and one segment of it.
    std::string playlist(double elapsed, const std::string &segmentPrefix) const;
    std::string segment(std::int64_t sequence) const;

private:
    struct Packet
    {
        int pid = 0;
        bool payload = false;
        int pcr = -1; // byte offsets in the packet, -1 when absent
        int pts = -1;
        int dts = -1;
        bool keyFrame = false; // starts a video access unit that a decoder can begin with
        double time = 0;
    };

    std::string data_;
    std::vector<Packet> packets_;
    std::vector<std::size_t> tables_; // the first PAT and PMT packets
    std::vector<Segment> segments_;
    double loopSeconds_ = 0;
    std::int64_t loopTicks_ = 0; // 90 kHz
};

// One viewer's endless stream.
class LiveSession
{
public:
    LiveSession(std::shared_ptr<const LiveClip> clip, double burstSeconds);

    // Appends the packets due by `elapsed` seconds (at most maxBytes); returns how many
    // seconds remain until the next packet is due (0 when it stopped at maxBytes).
    double fill(double elapsed, std::string &out, std::size_t maxBytes);

private:
    std::shared_ptr<const LiveClip> clip_;
    double burst_;
    std::size_t next_ = 0;
    std::int64_t round_ = 0;
    LiveClip::Counters counters_;
};

} // namespace demo
