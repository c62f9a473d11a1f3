#pragma once
// Shared by the guide tests: a sink that keeps what the reader hands on, one line per item
// so whole guides compare at once, and gzip made with zlib.

#include "guide/guide_records.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <zlib.h>

struct CollectingSink : GuideSink
{
    QStringList channels;
    QList<GuideProgramme> programmes;
    QStringList channelIds;

    void channel(int index, const GuideChannel &channel) override
    {
        channels << QStringLiteral("%1 %2 %3 %4").arg(index).arg(channel.id, channel.name, channel.icon);
        channelIds << channel.id;
    }
    void programme(const GuideProgramme &programme) override { programmes << programme; }

    // "<channel id> <start>-<stop> <title>" in UTC, e.g. "a.tr 09:00-10:00 Haber".
    QStringList lines() const
    {
        QStringList out;
        for (const GuideProgramme &p : programmes)
            out << QStringLiteral("%1 %2-%3 %4")
                       .arg(channelIds.value(p.channel, QStringLiteral("?")), clock(p.start), clock(p.stop), p.title);
        return out;
    }
    // Every field, for comparing two readings of the same guide.
    QStringList everything() const
    {
        QStringList out = channels;
        for (const GuideProgramme &p : programmes)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(p.channel)
                       .arg(p.start)
                       .arg(p.stop)
                       .arg(p.title, p.description, p.category);
        return out;
    }
    static QString clock(qint64 ms)
    {
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(QStringLiteral("HH:mm"));
    }
};

inline QByteArray gzipped(const QByteArray &text)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(text.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return out;
}

// A guide of `channels` channels with `perChannel` programmes of an hour each from
// 2027-01-02 00:00 +0300, every feature of the format somewhere in it.
inline QByteArray sampleGuide(int channels, int perChannel)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv>\n";
    for (int c = 0; c < channels; ++c)
        xml += "<channel id='k" + QByteArray::number(c) + ".tr'><display-name>Kanal &amp; " + QByteArray::number(c)
            + "</display-name><icon src=\"http://x/" + QByteArray::number(c) + ".png\"/></channel>\n";
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < perChannel; ++i) {
            const QByteArray start = QDateTime(QDate(2027, 1, 2), QTime(0, 0), QTimeZone(3 * 3600))
                                         .addSecs(3600 * i)
                                         .toString(QStringLiteral("yyyyMMddHHmmss"))
                                         .toLatin1();
            xml += "<programme start=\"" + start + " +0300\" channel=\"k" + QByteArray::number(c)
                + ".tr\">\n  <title lang=\"tr\">Program " + QByteArray::number(i)
                + " &#231;&#x15F;</title>\n  <!-- not a <title> -->\n  <desc><![CDATA[Açıklama <b>"
                + QByteArray::number(i) + "</b> & daha]]></desc>\n  <category>Haber</category>\n</programme>\n";
        }
    }
    xml += "</tv>\n";
    return xml;
}
