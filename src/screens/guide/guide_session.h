#pragma once
// The signed-in account's programme guide: its store, the daily import in the background
// (and on request), the channels' guide ids, and the reminders. One per session, a child
// of the session's client, so every screen finds it from the client it was handed.

#include "api/epg.h"
#include "api/models.h"
#include "guide/guide_import.h"
#include "guide/guide_store.h"
#include "screens/guide/reminders.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class ScreenController;
class XtreamApi;

class GuideSession : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool importing READ importing NOTIFY statusChanged)
    // "Yayın akışı indiriliyor… 12.345 program", the last failure, or "".
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(bool hasGuide READ hasGuide NOTIFY storeChanged)

public:
    using Clock = std::function<qint64()>; // UTC ms

    // `home` opens what a reminder offers and shows the messages.
    GuideSession(XtreamApi *client, ScreenController *home);
    ~GuideSession() override;

    static GuideSession *of(const XtreamApi *client);
    static QString epgIdOf(const LiveStream &channel);

    // Imports when the account has no guide yet or it is a day old.
    void start();
    // Imports now unless one runs; `asked`: the viewer asked, so the outcome is told.
    void refresh(bool asked = true);

    bool importing() const { return import_ != nullptr; }
    const QString &statusText() const { return status_; }
    bool hasGuide() const { return store_.isOpen(); }
    const GuideStore &store() const { return store_; }
    const QString &storePath() const { return storePath_; }
    // Bumps each time the store is replaced, so workers reopen their own handle.
    int generation() const { return generation_; }
    Reminders *reminders() { return &reminders_; }

    // Channels as the lists load them: their guide ids and, for reminders, the records.
    void learn(const QList<LiveStream> &channels);
    std::optional<LiveStream> channel(const QString &streamId) const;

    qint64 now() const;
    static Programme toProgramme(const GuideProgramme &programme);
    void setClockForTesting(Clock clock);
    void setImportOptionsForTesting(GuideImport::Options options) { options_ = options; }

signals:
    void statusChanged();
    void storeChanged();
    // An import ended; `message` is "" when it succeeded.
    void importFinished(const QString &message);

private:
    void openStore();
    void installLookup();
    std::optional<QList<Programme>> stored(const QString &streamId, const QDateTime &at) const;
    void setStatus(QString text);
    QCoro::Task<> learnAll();
    QCoro::Task<> offer(Reminder reminder);

    QPointer<XtreamApi> client_;
    QPointer<ScreenController> home_;
    QString storePath_;
    GuideStore store_;
    GuideImport::Options options_;
    GuideImport *import_ = nullptr;
    bool asked_ = false;
    bool learnedAll_ = false;
    int generation_ = 0;
    QString status_;
    QHash<QString, LiveStream> channels_;
    Reminders reminders_;
    Clock clock_;
};
