#pragma once
// Putting what starts playing at the top of the history. Playback never waits for it; a
// write the disk refused is told once a run, so the viewer learns their history is not
// being kept without a message at every zap.

#include "core/json.h"
#include "screens/player/play_item.h"
#include "storage/preference_store.h"
#include "storage/storage.h"
#include "ui/prompts.h"

#include <QCoro/QCoroTask>
#include <QPointer>

inline QCoro::Task<> recordInHistory(QPointer<Prompts> prompts, HistoryEntry entry)
{
    static bool told = false;
    QString reason;
    try {
        co_await Storage::addHistory(std::move(entry.kind), std::move(entry.id), std::move(entry.title),
                                     std::move(entry.image), std::move(entry.raw));
        co_return;
    } catch (const StoreError &error) {
        reason = error.reason();
    } catch (...) {
    }
    if (told || !prompts)
        co_return;
    told = true;
    prompts->error(reason.isEmpty() ? QStringLiteral("İzleme geçmişi kaydedilemedi.")
                                    : QStringLiteral("İzleme geçmişi kaydedilemedi: %1.").arg(reason));
}
