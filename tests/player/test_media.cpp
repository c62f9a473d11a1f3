/*
 * Generates the test media by running ffmpeg on synthetic pictures and tones, one process per
 * file. make() joins argument lists in the order inputs, codecs, output, because ffmpeg applies
 * options to the next file named. Files already present are skipped, and the first failure ends
 * the work with false.
 */
#include "test_media.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

bool run(const QStringList &args, QString *error)
{
    QProcess ffmpeg;
    // Only errors are printed, so standard error can serve as the failure text; -y keeps ffmpeg
    // from asking about overwriting.
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        *error = QString::fromLocal8Bit(ffmpeg.readAllStandardError());
        return false;
    }
    return true;
}

QStringList picture(int seconds)
{
    return {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=320x180:rate=10:duration=%1").arg(seconds)};
}

QStringList tone(int seconds, int frequency)
{
    return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(seconds)};
}

// A keyframe every 10 frames at 10 frames per second gives one per second, which keeps seeks
// short.
const QStringList videoCodec = {"-c:v", "libx264", "-preset", "ultrafast", "-g", "10", "-pix_fmt", "yuv420p"};
const QStringList audioCodec = {"-c:a", "aac", "-b:a", "32k", "-ac", "1"};

bool writeSubtitles(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString srt;
    // One-second cues start every two seconds, so 45 of them span the 90 s movie. For i = 31 the
    // start is 62 s, giving cue 32 from 00:01:02 to 00:01:03.
    for (int i = 0; i < 45; ++i) {
        srt += QStringLiteral("%1\n00:%2:%3,000 --> 00:%2:%4,000\n%5 %1\n\n")
                   .arg(i + 1)
                   .arg(i * 2 / 60, 2, 10, QChar('0'))
                   .arg(i * 2 % 60, 2, 10, QChar('0'))
                   .arg(i * 2 % 60 + 1, 2, 10, QChar('0'))
                   .arg(text);
    }
    file.write(srt.toUtf8());
    return true;
}

} // namespace

bool TestMedia::make(const QString &folder, QString *error)
{
    QDir dir(folder);
    auto path = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
    auto missing = [&](const char *name) { return !QFile::exists(path(name)); };

    if (missing(movie)) {
        const QString tur = dir.filePath("tur.srt"), eng = dir.filePath("eng.srt");
        if (!writeSubtitles(tur, QStringLiteral("Merhaba dünya, altyazı")) || !writeSubtitles(eng, "Hello world"))
            return false;
        QStringList args = picture(90) + tone(90, 440) + tone(90, 880);
        // Input 0 is the picture, 1 and 2 are the tones, 3 and 4 the subtitles. The order of the
        // maps sets the track order that the language tags below, and the tests, rely on.
        args += {"-i", tur, "-i", eng, "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3", "-map", "4"};
        args += videoCodec + audioCodec;
        args += {"-c:s", "srt",
                 "-metadata:s:a:0", "language=tur", "-metadata:s:a:0", "title=Türkçe",
                 "-metadata:s:a:1", "language=eng", "-metadata:s:a:1", "title=English",
                 "-metadata:s:s:0", "language=tur", "-metadata:s:s:1", "language=eng",
                 "-disposition:s:0", "default", path(movie)};
        if (!run(args, error))
            return false;
    }
    for (const char *episode : {episode1, episode2, episode3}) {
        if (missing(episode) && !run(picture(2) + tone(2, 440) + videoCodec + audioCodec + QStringList{path(episode)}, error))
            return false;
    }
    if (missing(channel)
        && !run(picture(60) + tone(60, 440) + videoCodec + audioCodec + QStringList{"-f", "mpegts", path(channel)}, error))
        return false;
    if (missing(shortChannel)
        && !run(picture(3) + tone(3, 440) + videoCodec + audioCodec + QStringList{"-f", "mpegts", path(shortChannel)},
                error))
        return false;
    return true;
}
