#include "screens/recordings/recording_rules.h"

#include <QFileInfo>

namespace recording {

namespace {

constexpr qint64 gibibyte = 1024LL * 1024 * 1024;
const QString extension = QStringLiteral(".ts");

// A wall-clock time of `zone`; one that a DST change skips is read with the offset before
// the change, which puts it as far past the gap as it was into it.
QDateTime wallClock(QDate day, QTime time, const QTimeZone &zone)
{
    const QDateTime at(day, time, zone);
    if (at.isValid())
        return at;
    const QDateTime before = QDateTime(day, QTime(0, 0), zone).addSecs(QTime(0, 0).secsTo(time) - 3 * 3600);
    const QDateTime dayStart(day, QTime(0, 0), Qt::UTC);
    const int offset = zone.offsetFromUtc(before.isValid() ? before : dayStart);
    return QDateTime(day, time, Qt::OffsetFromUTC, offset);
}

QString clock(const QDateTime &utc)
{
    return utc.toLocalTime().toString(QStringLiteral("HH:mm"));
}

} // namespace

QString safePart(const QString &text, int maxChars)
{
    // Characters Windows and FAT refuse, besides the separators, become spaces too, so the
    // same name works on a USB stick.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || refused.contains(c))
            out += QLatin1Char(' ');
        else
            out += c;
    }
    out = out.simplified();
    // No "..", nor a name of dots alone, nor one hidden by a leading dot.
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("."));
    while (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char(' ')))
        out.remove(0, 1);
    if (out.size() > maxChars) {
        out.truncate(maxChars);
        // A surrogate pair cut in half would leave a broken character.
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
    }
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

QString fileName(const QString &channel, const QDateTime &startLocal, const QString &title)
{
    QString name = safePart(channel, 60);
    if (name.isEmpty())
        name = QStringLiteral("Kanal");
    name += QStringLiteral(" - ") + startLocal.toString(QStringLiteral("yyyy-MM-dd HH.mm"));
    if (const QString part = safePart(title, 80); !part.isEmpty())
        name += QStringLiteral(" - ") + part;
    return name + extension;
}

QString uniquePath(const QDir &folder, const QString &name)
{
    const QString base = name.endsWith(extension) ? name.chopped(extension.size()) : name;
    QString candidate = folder.filePath(base + extension);
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo::exists(candidate + QStringLiteral(".json")); ++n)
        candidate = folder.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
    return candidate;
}

qint64 safetyMargin(qint64 totalBytes)
{
    return std::min(gibibyte, std::max<qint64>(0, totalBytes) / 20);
}

bool roomLeft(qint64 availableBytes, qint64 totalBytes)
{
    return totalBytes > 0 && availableBytes > safetyMargin(totalBytes);
}

Connection connectionFor(bool channelWatched, qint64 maxConnections)
{
    if (channelWatched)
        return Connection::SameStream;
    return maxConnections == 1 ? Connection::Refused : Connection::Second;
}

QString refusedText()
{
    return QStringLiteral("Bu kanalı kaydetmek ikinci bir bağlantı gerektirir; hesabınız tek bağlantıya izin veriyor.");
}

std::optional<RecordingPlan> RecordingPlan::fromServerClock(const QString &channelId, const QString &channel,
                                                            const QString &title, QDate day, QTime start, QTime end,
                                                            const QTimeZone &zone)
{
    if (!day.isValid() || !start.isValid() || !end.isValid() || !zone.isValid())
        return std::nullopt;
    const QDateTime from = wallClock(day, start, zone);
    const QDateTime to = wallClock(end > start ? day : day.addDays(1), end, zone);
    if (!from.isValid() || !to.isValid() || to <= from)
        return std::nullopt;
    return RecordingPlan{channelId, channel, title, from.toUTC(), to.toUTC()};
}

PlanCheck check(const RecordingPlan &plan, const QDateTime &now, bool firstCheck)
{
    if (now < plan.start)
        return {PlanState::Waiting, {}};
    if (now >= plan.end) {
        if (!firstCheck)
            return {PlanState::Over, {}};
        return {PlanState::Over,
                QStringLiteral("«%1» kaydedilemedi: program %2 ile %3 arasında kapalıydı.")
                    .arg(plan.title, clock(plan.start), clock(plan.end))};
    }
    // Started a minute late is on time; later than that, the first minutes are missing.
    if (firstCheck && plan.start.secsTo(now) > 60)
        return {PlanState::Due,
                QStringLiteral("«%1» geç başladı: program başlangıç saatinde (%2) kapalıydı.")
                    .arg(plan.title, clock(plan.start))};
    return {PlanState::Due, {}};
}

} // namespace recording
