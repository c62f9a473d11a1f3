#pragma once
// XMLTV times, "YYYYMMDDhhmmss +0300" (seconds, and even minutes, may be left out): each
// carries its own offset; one without is on the server's clock.

#include <QByteArrayView>
#include <QTimeZone>

#include <optional>

class XmltvTime
{
public:
    explicit XmltvTime(QTimeZone serverZone);
    // UTC milliseconds; none for text that is no such time.
    std::optional<qint64> read(QByteArrayView text);

private:
    qint64 offsetAt(qint64 localSeconds);

    QTimeZone zone_;
    // The zone's offset for the last local hour asked: a guide without offsets asks the same
    // few hours thousands of times.
    qint64 cachedHour_ = -1;
    qint64 cachedOffset_ = 0;
};
