/*
 * Lists the recordings folder and lets a row be played, stopped or deleted. redraw() fills rows_
 * from the folder and entries() turns that snapshot into maps for the view, so a row number passed
 * back by the view counts against the last redraw. play() and remove() only wrap play_() and
 * remove_(), which copy their row before waiting. While a player or the delete question is open,
 * busy_ keeps a second one from starting.
 */
#include "screens/recordings/recordings_controller.h"

#include "core/turkish_calendar.h"
#include "screens/player/play_item.h"
#include "screens/player/player_controller.h"
#include "screens/player/player_controls.h"
#include "screens/recordings/recorder.h"
#include "settings/app_settings.h"
#include "ui/navigator.h"
#include "ui/prompts.h"

#include <QFileInfo>
#include <QLocale>

RecordingsController::RecordingsController(QObject *parent)
    : ScreenController(parent)
{
    setObjectName(QStringLiteral("recordingsController"));
}

void RecordingsController::onOpened(QQuickItem *)
{
    redraw();
}

QString RecordingsController::sizeText(qint64 bytes)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const double mib = double(bytes) / (1024.0 * 1024.0);
    // Steps are of 1024 although the labels say MB and GB: 1,610,612,736 bytes are 1536 MiB, so
    // they read "1,5 GB", with the Turkish decimal comma.
    if (mib >= 1024)
        return turkish.toString(mib / 1024.0, 'f', 1) + QStringLiteral(" GB");
    return turkish.toString(mib, 'f', 1) + QStringLiteral(" MB");
}

QString RecordingsController::subtitleOf(const RecordingInfo &info)
{
    const QDateTime local = info.start.toLocalTime();
    QString text = longDate(local.date()) + QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm"));
    // A length of zero is left out instead of being shown as an empty duration.
    if (info.seconds > 0)
        text += QStringLiteral(" · ") + PlayerControls::timeText(info.seconds);
    text += QStringLiteral(" · ") + sizeText(info.bytes);
    return text;
}

QVariantList RecordingsController::entries() const
{
    QVariantList list;
    for (const RecordingInfo &info : rows_) {
        // Looked up at each read rather than kept in rows_, so a row's state is as fresh as the
        // last entriesChanged that made the view read again.
        const bool writing = Recorder::writing(info.path) != nullptr;
        QString title = info.channel;
        if (!info.title.isEmpty())
            title += QStringLiteral(" — ") + info.title;
        QString subtitle = subtitleOf(info);
        if (writing)
            subtitle = QStringLiteral("Kaydediliyor · ") + subtitle;
        list << QVariantMap{{"title", title}, {"subtitle", subtitle}, {"writing", writing}};
    }
    return list;
}

void RecordingsController::redraw()
{
    rows_ = listRecordings(AppSettings::instance().recordingsFolder());
    emit entriesChanged();
}

QCoro::QmlTask RecordingsController::play(int row)
{
    return play_(row);
}

QCoro::QmlTask RecordingsController::remove(int row)
{
    return remove_(row);
}

QCoro::Task<> RecordingsController::play_(int row)
{
    if (busy_ || row < 0 || row >= rows_.size() || !navigator())
        co_return;
    // A copy, because rows_ may be replaced while the player is open.
    const RecordingInfo info = rows_[row];
    busy_ = true;
    const StillShown shown(this);
    PlayItem item;
    item.title = info.title.isEmpty() ? info.channel : info.channel + QStringLiteral(" — ") + info.title;
    item.url = info.path;
    item.localFile = true;
    const QList<PlayItem> items{item};
    co_await navigator()->openAndWait<PlayerController>(items, 0, false);
    // Nothing of this object may be touched once the screen is gone, so busy_ is reset only after
    // this check.
    if (!shown)
        co_return;
    busy_ = false;
    redraw();
    // The list may have shifted meanwhile, so the row is found by its path; if the file is no
    // longer listed, no focus is requested.
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].path == info.path)
            emit focusRequested(i);
}

QCoro::Task<> RecordingsController::remove_(int row)
{
    if (busy_ || row < 0 || row >= rows_.size())
        co_return;
    const RecordingInfo info = rows_[row];
    // A recording still being written is stopped without a question, and this press deletes
    // nothing.
    if (Recorder *recorder = Recorder::writing(info.path)) {
        recorder->stop();
        redraw();
        emit focusRequested(row);
        co_return;
    }
    busy_ = true;
    const StillShown shown(this);
    const QString name = info.title.isEmpty() ? info.channel : info.title;
    const bool yes = co_await prompts()->confirm(QStringLiteral("Kaydı Sil"),
                                                 QStringLiteral("«%1» kaydı silinsin mi?").arg(name),
                                                 QStringLiteral("Sil"), true);
    if (!shown)
        co_return;
    busy_ = false;
    if (!yes) {
        emit focusRequested(row);
        co_return;
    }
    if (!removeRecording(info.path))
        prompts()->error(QStringLiteral("Kayıt silinemedi."));
    redraw();
    // Deleting row 4 of 5 leaves 4 rows and focuses min(4, 3) = 3; deleting the only row gives -1,
    // for none.
    emit focusRequested(std::min(row, int(rows_.size()) - 1));
}
