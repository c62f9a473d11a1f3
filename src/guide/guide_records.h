#pragma once
// What a programme guide holds, as the reader hands it on and the store gives it back.

#include <QString>

struct GuideChannel
{
    QString id; // the XMLTV id, which the live streams name as their "epg_channel_id"
    QString name;
    QString icon;
};

struct GuideProgramme
{
    static constexpr qint64 unknown = -1;
    int channel = -1; // the channel's index in the order the guide declared them
    qint64 start = 0; // UTC milliseconds
    qint64 stop = unknown;
    QString title;
    QString description;
    QString category;
};

// Receives a guide as it is read: each channel before its programmes.
class GuideSink
{
public:
    virtual ~GuideSink() = default;
    virtual void channel(int index, const GuideChannel &channel) = 0;
    virtual void programme(const GuideProgramme &programme) = 0;
};
