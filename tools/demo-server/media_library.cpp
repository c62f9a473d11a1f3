/*
 * Makes the demo's media by running ffmpeg and hands out the paths of the results. Small builders
 * supply argument lists for sources and codecs, the job builders join them into one Job per file,
 * and prepare runs the jobs. The path methods just join names and check nothing, so prepare must
 * succeed first, and the names used in both places must agree. A manifest named ready, holding the
 * text of describe(), marks the folder as complete. It is deleted before work begins and written
 * after the last file, so an interrupted run starts over.
 */
#include "media_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

#include <deque>
#include <memory>
#include <vector>

namespace demo {

namespace {

// Bump when the recipe changes, so that old caches are made again.
const QString recipeVersion = QStringLiteral("4");
const QString fontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");

// One ffmpeg run. The arguments write to the target name plus ".part", and prepare renames that
// file once ffmpeg has succeeded, so an unfinished file does not appear under its final name.
struct Job
{
    QString target; // final file name inside the folder
    QStringList arguments;
};

// Formats a time as SRT wants it, with a comma before the milliseconds: 3661042 becomes
// 01:01:01,042.
QString srtTime(int milliseconds)
{
    return QStringLiteral("%1:%2:%3,%4")
        .arg(milliseconds / 3600000, 2, 10, QLatin1Char('0'))
        .arg(milliseconds / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(milliseconds / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

// Builds a whole SRT file by cycling through four lines. A 10 s clip gets cues at 0, 3, 6 and 9 s;
// a 3 s clip gets them at 0, 1 and 2 s.
QByteArray subtitles(int seconds, bool turkish)
{
    static const QStringList tr = {
        QStringLiteral("Merhaba! Zarvio demo yayınına hoş geldiniz."),
        QStringLiteral("Bu altyazı Türkçe: ğ ü ş ı ö ç İ."),
        QStringLiteral("Ses ve altyazı dilini oynatıcıdan değiştirebilirsiniz."),
        QStringLiteral("İyi seyirler!"),
    };
    static const QStringList en = {
        QStringLiteral("Hello! Welcome to the Zarvio demo stream."),
        QStringLiteral("These subtitles are in English."),
        QStringLiteral("You can switch audio and subtitle languages in the player."),
        QStringLiteral("Enjoy the show!"),
    };
    const QStringList &lines = turkish ? tr : en;
    // One line every two seconds (at least one), so short test clips carry a few too.
    const int step = seconds >= 8 ? 3000 : 1000;
    QString text;
    int index = 0;
    // A cue starts only if at least 500 ms of the clip remain, so none is too brief to see.
    for (int start = 0; start + 500 <= seconds * 1000; start += step, ++index) {
        // Each cue ends 200 ms before the next begins, and the last is cut at the clip's end: in a
        // 10 s clip the cue at 9 s ends at 10 s, not 11.8 s.
        const int end = std::min(start + step - 200, seconds * 1000);
        text += QStringLiteral("%1\n%2 --> %3\n%4\n\n")
                    .arg(index + 1)
                    .arg(srtTime(start), srtTime(end), lines.at(index % lines.size()));
    }
    return text.toUtf8();
}

// Returns the input arguments for a generated test picture at 25 fps. Without the font file the
// clock and label are left out and encoding still works. The label lands inside single quotes in
// the filter text, so it must not contain one itself.
QStringList videoSource(const MediaProfile &p, const QString &pattern, double seconds,
                        const QString &label)
{
    QString source = QStringLiteral("%1=size=%2x%3:rate=25:duration=%4")
                         .arg(pattern)
                         .arg(p.width)
                         .arg(p.height)
                         .arg(seconds);
    // A running clock on the picture makes seeking and live pacing visible.
    if (QFileInfo::exists(fontFile))
        source += QStringLiteral(",drawtext=fontfile=%1:text='%2 %{pts\\:hms}':fontcolor=white:"
                                 "fontsize=h/9:x=(w-tw)/2:y=h-th-h/12:box=1:boxcolor=black@0.5:"
                                 "boxborderw=6")
                      .arg(fontFile, label);
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
}

// The 48 kHz rate is also assumed by liveJob when it works out the length of one AAC frame.
QStringList tone(int frequency, double seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2").arg(frequency).arg(seconds)};
}

// Equal -g and -keyint_min with scene detection off put a key frame at exactly every gop-th
// picture: at 25 fps, 50 means every two seconds and 25 every second. Without B-frames, pictures
// are stored in the order they are shown.
QStringList videoCodec(int gop)
{
    return {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
            QStringLiteral("veryfast"), QStringLiteral("-crf"), QStringLiteral("30"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"),
            QString::number(gop), QStringLiteral("-keyint_min"), QString::number(gop),
            QStringLiteral("-sc_threshold"), QStringLiteral("0"), QStringLiteral("-bf"),
            QStringLiteral("0")};
}

// A file with video, Turkish and English audio, Turkish and English subtitles.
// Turkish AAC sound in an MPEG-TS file, as live channels and the archive carry it.
QStringList turkishAacInMpegTs(const QString &output)
{
    return {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("64k"),
            QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=tur"),
            QStringLiteral("-f"), QStringLiteral("mpegts"), output};
}

// Describes a film or episode in MP4 or Matroska, chosen by the ending of target. The two SRT
// files named after subtitleStem must exist before the job runs; prepare writes them first. Both
// containers of one title share the same pair.
Job twoLanguageJob(const MediaProfile &p, const QString &target, const QString &folder, int seconds,
                   const QString &label, const QString &subtitleStem)
{
    const bool mp4 = target.endsWith(QLatin1String(".mp4"));
    QStringList a = {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y")};
    a += videoSource(p, QStringLiteral("testsrc2"), seconds, label);
    a += tone(440, seconds);
    a += tone(660, seconds);
    a += {QStringLiteral("-i"), folder + QLatin1Char('/') + subtitleStem + QStringLiteral("-tur.srt"),
          QStringLiteral("-i"), folder + QLatin1Char('/') + subtitleStem + QStringLiteral("-eng.srt")};
    // The numbers follow the order in which inputs were added: 0 is the picture, 1 and 2 the
    // Turkish and English tones, 3 and 4 the subtitles. A new input placed in between shifts them,
    // and the language tags below would then label the wrong tracks.
    a += {QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
          QStringLiteral("-map"), QStringLiteral("2:a"), QStringLiteral("-map"), QStringLiteral("3:s"),
          QStringLiteral("-map"), QStringLiteral("4:s")};
    a += videoCodec(50);
    // MP4 cannot hold SRT text as it is, so there the subtitles become mov_text. The dispositions
    // leave the Turkish sound as the one default track and no subtitle switched on by default.
    a += {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("64k"),
          QStringLiteral("-ac"), QStringLiteral("2"),
          QStringLiteral("-c:s"), mp4 ? QStringLiteral("mov_text") : QStringLiteral("srt"),
          QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=tur"),
          QStringLiteral("-metadata:s:a:0"), QStringLiteral("title=Türkçe"),
          QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=eng"),
          QStringLiteral("-metadata:s:a:1"), QStringLiteral("title=English"),
          QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=tur"),
          QStringLiteral("-metadata:s:s:0"), QStringLiteral("title=Türkçe"),
          QStringLiteral("-metadata:s:s:1"), QStringLiteral("language=eng"),
          QStringLiteral("-metadata:s:s:1"), QStringLiteral("title=English"),
          QStringLiteral("-metadata"), QStringLiteral("title=Zarvio Demo"),
          QStringLiteral("-disposition:a:0"), QStringLiteral("default"),
          QStringLiteral("-disposition:a:1"), QStringLiteral("0"),
          QStringLiteral("-disposition:s:0"), QStringLiteral("0"),
          QStringLiteral("-disposition:s:1"), QStringLiteral("0")};
    // Moves the MP4 index to the front, so a player can start over HTTP without first fetching the
    // end of the file.
    if (mp4)
        a += {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    // The format has to be named, because ffmpeg cannot tell it from a name that ends in ".part".
    a += {QStringLiteral("-f"), mp4 ? QStringLiteral("mp4") : QStringLiteral("matroska"),
          folder + QLatin1Char('/') + target + QStringLiteral(".part")};
    return {target, a};
}

// Each feed gets its own look and pitch so channels can be told apart: feeds 0, 1 and 2 sound at
// 330, 440 and 550 Hz.
Job liveJob(const MediaProfile &p, int feed, const QString &folder)
{
    static const QStringList patterns = {QStringLiteral("testsrc2"), QStringLiteral("smptebars"),
                                         QStringLiteral("rgbtestsrc")};
    const QString target = QStringLiteral("live-%1.ts").arg(feed);
    QStringList a = {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y")};
    a += videoSource(p, patterns.at(feed % patterns.size()), p.liveSeconds, QStringLiteral("CANLI"));
    // One AAC frame shorter: the encoder's priming frame fills it, and the next round's
    // audio then starts exactly where this one ends.
    a += tone(330 + 110 * feed, p.liveSeconds - 1024.0 / 48000.0);
    // The clip is cut into HLS segments at key frames, so one key frame a second allows short
    // segments.
    a += videoCodec(25);
    a += turkishAacInMpegTs(folder + QLatin1Char('/') + target + QStringLiteral(".part"));
    return {target, a};
}

// A past programme as the archive replays it: a plain file, so players seek in it by
// byte ranges. A key frame every second lets a seek land close to where it was aimed.
Job timeshiftJob(const MediaProfile &p, const QString &folder)
{
    const QString target = QStringLiteral("timeshift.ts");
    QStringList a = {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-y")};
    a += videoSource(p, QStringLiteral("smptehdbars"), p.timeshiftSeconds, QStringLiteral("ARŞİV"));
    a += tone(550, p.timeshiftSeconds);
    a += videoCodec(25);
    a += turkishAacInMpegTs(folder + QLatin1Char('/') + target + QStringLiteral(".part"));
    return {target, a};
}

// The manifest's text. Any changed number or name makes it differ from the stored one, and prepare
// then makes all files again. Encoder arguments are not part of it, so changing those needs a new
// recipeVersion. A new profile field that affects the files belongs here too.
QString describe(const MediaProfile &p)
{
    return QStringLiteral("%1 %2x%3 %4 %5 %6 %7 %8 %9 %10\n")
        .arg(recipeVersion)
        .arg(p.width)
        .arg(p.height)
        .arg(p.movieSeconds)
        .arg(p.episodeSeconds)
        .arg(p.longMovieSeconds)
        .arg(p.longEpisodeSeconds)
        .arg(p.liveSeconds)
        .arg(p.timeshiftSeconds)
        .arg(p.name);
}

} // namespace

// The defaults in the struct are the full profile. Its name stays empty, which the MediaLibrary
// constructor turns into the folder name "full".
MediaProfile MediaProfile::full()
{
    return MediaProfile{};
}

MediaProfile MediaProfile::small()
{
    MediaProfile p;
    p.name = QStringLiteral("small");
    p.width = 160;
    p.height = 90;
    p.movieSeconds = 10; // long enough for a test to act in the player before the end
    p.episodeSeconds = 3;
    p.liveSeconds = 1.92;
    p.timeshiftSeconds = 24; // room for a 10 s seek and back
    // Copied after the short lengths are set above, so the long titles are no longer than the
    // others: 10 s and 3 s.
    p.longMovieSeconds = p.movieSeconds;
    p.longEpisodeSeconds = p.episodeSeconds;
    return p;
}

MediaLibrary::MediaLibrary(const QString &folder, const MediaProfile &profile)
    : folder_(folder + QLatin1Char('/') + (profile.name.isEmpty() ? QStringLiteral("full") : profile.name))
    , profile_(profile)
{
}

// The generic cache location does not depend on the application's name, so other programs of the
// same user arrive at the same folder.
QString MediaLibrary::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/zarvio-demo-server/media");
}

QString MediaLibrary::file(const QString &name) const
{
    return folder_ + QLatin1Char('/') + name;
}

std::string MediaLibrary::moviePath(const std::string &extension) const
{
    return file(QStringLiteral("movie.") + QString::fromStdString(extension)).toStdString();
}

std::string MediaLibrary::episodePath(const std::string &extension) const
{
    return file(QStringLiteral("episode.") + QString::fromStdString(extension)).toStdString();
}

std::string MediaLibrary::longMoviePath() const
{
    return file(QStringLiteral("long-movie.mkv")).toStdString();
}

std::string MediaLibrary::longEpisodePath() const
{
    return file(QStringLiteral("long-episode.mkv")).toStdString();
}

std::string MediaLibrary::livePath(int feed) const
{
    return file(QStringLiteral("live-%1.ts").arg(feed)).toStdString();
}

std::string MediaLibrary::timeshiftPath() const
{
    return file(QStringLiteral("timeshift.ts")).toStdString();
}

// Returns at once when the cache is complete; otherwise makes every file again, not just the
// missing ones. Blocks until all encoders are done. Both error and progress may be empty.
bool MediaLibrary::prepare(QString *error, const std::function<void(const QString &)> &progress)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // The lock file lives in this folder, so the folder must exist before the lock is taken.
    if (!QDir().mkpath(folder_))
        return fail(QStringLiteral("Klasör oluşturulamadı: %1").arg(folder_));

    // Two servers started together (tests do) must not write the same files.
    QLockFile lock(file(QStringLiteral(".lock")));
    // By default QLockFile regards a lock as stale after 30 seconds, which encoding can exceed.
    // Zero turns that age limit off. A second server then waits in lock(), finds the finished
    // manifest and has nothing left to make. The lock is released when prepare returns.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        return fail(QStringLiteral("Ortam klasörü kilitlenemedi: %1").arg(folder_));

    const QString manifestPath = file(QStringLiteral("ready"));
    // The jobs are listed before the cache is checked because their targets are also the list of
    // files that must exist.
    std::vector<Job> jobs;
    jobs.push_back(twoLanguageJob(profile_, QStringLiteral("movie.mkv"), folder_, profile_.movieSeconds,
                                  QStringLiteral("FİLM"), QStringLiteral("movie")));
    jobs.push_back(twoLanguageJob(profile_, QStringLiteral("movie.mp4"), folder_, profile_.movieSeconds,
                                  QStringLiteral("FİLM"), QStringLiteral("movie")));
    jobs.push_back(twoLanguageJob(profile_, QStringLiteral("episode.mkv"), folder_,
                                  profile_.episodeSeconds, QStringLiteral("BÖLÜM"), QStringLiteral("episode")));
    jobs.push_back(twoLanguageJob(profile_, QStringLiteral("episode.mp4"), folder_,
                                  profile_.episodeSeconds, QStringLiteral("BÖLÜM"), QStringLiteral("episode")));
    // Minutes long at a quarter of the picture: a few megabytes, made in seconds.
    MediaProfile longProfile = profile_;
    // The full profile's 640x360 becomes 320x180, while the small one's 160x90 is already below
    // the limits and stays.
    longProfile.width = std::min(profile_.width, 320);
    longProfile.height = std::min(profile_.height, 180);
    jobs.push_back(twoLanguageJob(longProfile, QStringLiteral("long-movie.mkv"), folder_, profile_.longMovieSeconds,
                                  QStringLiteral("FİLM"), QStringLiteral("long-movie")));
    jobs.push_back(twoLanguageJob(longProfile, QStringLiteral("long-episode.mkv"), folder_, profile_.longEpisodeSeconds,
                                  QStringLiteral("BÖLÜM"), QStringLiteral("long-episode")));
    for (int feed = 0; feed < liveFeeds; ++feed)
        jobs.push_back(liveJob(profile_, feed, folder_));
    jobs.push_back(timeshiftJob(profile_, folder_));

    // A missing manifest counts as incomplete. A matching one is not enough either: somebody may
    // have deleted single files, so each target is looked up as well.
    QFile manifest(manifestPath);
    bool complete = manifest.open(QIODevice::ReadOnly) && QString::fromUtf8(manifest.readAll()) == describe(profile_);
    manifest.close();
    for (const auto &job : jobs)
        complete = complete && QFileInfo::exists(file(job.target));
    if (complete)
        return true;

    // From here until the end the folder counts as unfinished. If the old manifest stayed, a crash
    // halfway could leave a mix of old and new files that passes for complete.
    QFile::remove(manifestPath);
    // Checked only after the cache, so a machine without ffmpeg can still use files made earlier.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return fail(QStringLiteral("ffmpeg bulunamadı; demo ortam dosyaları üretilemiyor."));
    if (progress)
        progress(QStringLiteral("Demo ortam dosyaları üretiliyor (yalnızca ilk açılışta): %1").arg(folder_));

    // The stems must match the last argument of the twoLanguageJob calls above, and the lengths
    // those of the clips.
    const std::pair<QString, int> subtitleFiles[] = {{QStringLiteral("movie"), profile_.movieSeconds},
                                                     {QStringLiteral("episode"), profile_.episodeSeconds},
                                                     {QStringLiteral("long-movie"), profile_.longMovieSeconds},
                                                     {QStringLiteral("long-episode"), profile_.longEpisodeSeconds}};
    for (const auto &[stem, seconds] : subtitleFiles) {
        for (bool turkish : {true, false}) {
            QFile srt(file(stem + (turkish ? QStringLiteral("-tur.srt") : QStringLiteral("-eng.srt"))));
            if (!srt.open(QIODevice::WriteOnly | QIODevice::Truncate) || srt.write(subtitles(seconds, turkish)) < 0)
                return fail(QStringLiteral("Altyazı dosyası yazılamadı: %1").arg(srt.fileName()));
        }
    }

    // Two encoders at a time: enough to keep two cores busy.
    std::deque<Job> pending(jobs.begin(), jobs.end());
    // QProcess can be neither copied nor moved, so it is held by pointer to let the entry move
    // into the deque.
    struct Running
    {
        Job job;
        std::unique_ptr<QProcess> process;
    };
    std::deque<Running> running;
    QString failure;
    // Waits without a time limit for one encoder, then puts its file in place or records why it
    // failed. Only the first failure is kept, as that is the one reported.
    auto finish = [&](Running &r) {
        r.process->waitForFinished(-1);
        const QString part = file(r.job.target + QStringLiteral(".part"));
        if (r.process->exitStatus() != QProcess::NormalExit || r.process->exitCode() != 0) {
            if (failure.isEmpty())
                failure = QStringLiteral("ffmpeg %1 üretemedi: %2")
                              .arg(r.job.target, QString::fromLocal8Bit(r.process->readAllStandardError()).trimmed());
            QFile::remove(part);
            return;
        }
        // QFile::rename does not overwrite an existing file, so a target left from an earlier run
        // has to go first.
        QFile::remove(file(r.job.target));
        if (!QFile::rename(part, file(r.job.target)) && failure.isEmpty())
            failure = QStringLiteral("%1 yerine konamadı.").arg(r.job.target);
        else if (progress)
            progress(QStringLiteral("  hazır: %1").arg(r.job.target));
    };
    // Waits for the oldest encoder first, even if the newer one ends sooner. After a failure no
    // new job starts, but one already running is still waited for.
    while (!pending.empty() || !running.empty()) {
        while (running.size() < 2 && !pending.empty() && failure.isEmpty()) {
            Running r{std::move(pending.front()), std::make_unique<QProcess>()};
            pending.pop_front();
            r.process->setProcessChannelMode(QProcess::SeparateChannels);
            r.process->setStandardOutputFile(QProcess::nullDevice());
            r.process->start(QStringLiteral("ffmpeg"), r.job.arguments);
            running.push_back(std::move(r));
        }
        // Reached after a failure with jobs still pending. Without this exit the loop would go on
        // with nothing to wait for.
        if (running.empty())
            break;
        finish(running.front());
        running.pop_front();
    }
    if (!failure.isEmpty())
        return fail(failure);

    // Written last, since its presence vouches for all the files before it.
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || manifest.write(describe(profile_).toUtf8()) < 0)
        return fail(QStringLiteral("%1 yazılamadı.").arg(manifestPath));
    return true;
}

} // namespace demo
