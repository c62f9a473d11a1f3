#pragma once
// The player behind the full-window player screen: one engine for the screen's whole
// life, the current item of a list, and the reactions to the engine's reports (resume,
// moving on to the next episode, reconnecting live channels, language preferences,
// position saving). The view binds to the properties and invokables here; everything it
// does not draw is decided here so it can be tested without a window.

#include "play_item.h"
#include "tracks.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

class MpvEngine;

class PlayerScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the screens that play something")
    Q_PROPERTY(MpvEngine *player READ player CONSTANT)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(bool live READ live CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY indexChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY indexChanged)
    Q_PROPERTY(QStringList titles READ titles CONSTANT)
    Q_PROPERTY(bool isFav READ isFav NOTIFY favChanged)
    Q_PROPERTY(int fit READ fit NOTIFY fitChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    Q_PROPERTY(int retries READ retries NOTIFY retriesChanged)

public:
    using Micros = std::chrono::microseconds;
    using IndexCallback = std::function<void(int)>;

    // The program's timings; tests shorten the ones they would otherwise sit through.
    struct Timings
    {
        std::chrono::milliseconds reconnectDelay{2000};
        std::chrono::milliseconds saveInterval{10000};
        std::chrono::milliseconds toastTime{2000};
    };

    PlayerScreen(QList<PlayItem> items, int startIndex, bool live, IndexCallback onIndexChanged = {},
                 QObject *parent = nullptr);
    ~PlayerScreen() override;
    void setTimings(const Timings &timings) { timings_ = timings; }

    // The screen is shown for the first time: subscribe, start saving, start playing.
    Q_INVOKABLE void show();
    // The screen is closed: save, unsubscribe, release the engine. Also done on deletion.
    Q_INVOKABLE void close();
    bool isShown() const { return shown_ && !closed_; }

    // The engine, created on first use.
    MpvEngine *player();

    int index() const { return index_; }
    int count() const { return int(items_.size()); }
    bool live() const { return live_; }
    const PlayItem *item() const; // none when the index lies outside the list
    QString url() const;
    QString title() const;
    QString kind() const;
    QStringList titles() const;
    bool isFav() const;
    int fit() const { return fit_; }
    QString toast() const { return toastText_; }
    int retries() const { return retries_; }

    QCoro::Task<> start_();
    QCoro::Task<> openIndex_(int index, bool notify = true);
    void savePosition_(bool finished = false);
    void applyTrackPrefs_(const TrackLists &lists);
    static bool langMatches_(const QString &lang, const QString &title, const QString &pref);
    void toast_(const QString &text);

    // The controls.
    Q_INVOKABLE void openIndex(int index) { openIndex_(index, true); }
    Q_INVOKABLE void previous() { openIndex(index_ - 1); }
    Q_INVOKABLE void next() { openIndex(index_ + 1); }
    Q_INVOKABLE void seekBy(int seconds);
    static Micros seekTarget(Micros position, Micros duration, int seconds);
    Q_INVOKABLE void cycleFit();
    static QString fitLabel(int fit);
    Q_INVOKABLE static QString trackLabel(const QString &id, const QString &title, const QString &lang);
    Q_INVOKABLE void selectAudio(const QString &id);
    Q_INVOKABLE void selectSubtitle(const QString &id);
    Q_INVOKABLE void toggleFav() { toggleFav_(); }
    QCoro::Task<> toggleFav_();

signals:
    void indexChanged();
    void favChanged();
    void fitChanged();
    void toastChanged();
    void toastShown(const QString &text); // every message, also one that repeats
    void retriesChanged();

private:
    void onError(const QString &message);
    void onPosition(Micros position);
    void onCompleted(bool completed);
    void onDuration(Micros duration);
    void setRetries(int retries);

    const QList<PlayItem> items_;
    const int startIndex_;
    const bool live_;
    const IndexCallback onIndexChanged_;
    Timings timings_;

    MpvEngine *player_ = nullptr;
    int index_;
    int retries_ = 0;
    bool resumed_ = false;
    bool prefsApplied_ = false;
    QList<QMetaObject::Connection> subs_;
    QTimer *saveTimer_ = nullptr;
    int fit_ = 0;
    QString toastText_;
    QTimer toastTimer_;
    bool shown_ = false;
    bool closed_ = false;
};
