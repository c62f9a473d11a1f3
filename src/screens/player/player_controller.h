#pragma once
// The player behind the full-window player screen: one engine for the screen's whole
// life, the current item of a list, and the reactions to the engine's reports (resume,
// announcing and moving on to the next episode (the next season's first after a season's
// last) or leaving at the end, reconnecting live channels and
// trying them again quietly, an item that cannot be played, the history, language
// preferences, position saving). The view binds to the properties and invokables here;
// everything it does not draw is decided here so it can be tested without a window.

#include "screens/favorite_flag.h"
#include "screens/player/play_item.h"
#include "screens/player/player_controls.h"
#include "screens/player/up_next.h"
#include "player/mpv_engine.h"
#include "player/mpv_video_item.h"
#include "player/tracks.h"
#include "ui/screen_controller.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class ChannelGuide;
class ChannelBannerState;
class LiveTimeshift;
class Recorder;
class ChannelNumberEntry;
class MiniGuideList;
Q_MOC_INCLUDE("api/channel_guide.h")
Q_MOC_INCLUDE("screens/player/channel_banner_state.h")
Q_MOC_INCLUDE("screens/player/channel_number_entry.h")
Q_MOC_INCLUDE("screens/player/mini_guide_list.h")
Q_MOC_INCLUDE("screens/player/live_timeshift.h")
Q_MOC_INCLUDE("screens/recordings/recorder.h")

class PlayerController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool live READ live CONSTANT)
    Q_PROPERTY(MpvEngine *player READ player CONSTANT)
    Q_PROPERTY(PlayerControls *controls READ controls CONSTANT)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(QString title READ title NOTIFY indexChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY indexChanged)
    // "20:00 Ana Haber → 21:00 Spor" for a live channel with a guide; "" otherwise.
    Q_PROPERTY(QString guideText READ guideText NOTIFY guideTextChanged)
    Q_PROPERTY(QStringList titles READ titles NOTIFY itemsChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
    Q_PROPERTY(MpvVideoItem::Fit fit READ fit NOTIFY fitChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    Q_PROPERTY(int retries READ retries NOTIFY retriesChanged)
    // Why the current item cannot be played, shown until the viewer leaves or moves on;
    // "" while it plays or may still.
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    // Live channels: the guide (none without one), the banner, the number typed and the
    // channel list over the picture.
    Q_PROPERTY(ChannelGuide *guide READ guide CONSTANT)
    Q_PROPERTY(ChannelBannerState *banner READ banner CONSTANT)
    Q_PROPERTY(ChannelNumberEntry *numberEntry READ numberEntry CONSTANT)
    Q_PROPERTY(MiniGuideList *channelList READ channelList CONSTANT)
    // The failure is a live stream that cannot be opened for now: the player keeps trying
    // it quietly and plays it again once it is back; retryNow() tries at once.
    Q_PROPERTY(bool retrying READ retrying NOTIFY failureChanged)
    // The next episode's card near the end of one (never with autoNext off, never live).
    Q_PROPERTY(UpNext *upNext READ upNext CONSTANT)
    // Live channels: where the picture is in what the engine holds, and the recording of
    // the channel watched.
    Q_PROPERTY(LiveTimeshift *timeshift READ timeshift CONSTANT)
    Q_PROPERTY(Recorder *recorder READ recorder CONSTANT)

public:
    using Micros = std::chrono::microseconds;
    using IndexCallback = std::function<void(int)>;
    // The list after the current one (the next season) and who is told the moves in it;
    // no items: nothing follows.
    struct FollowingList
    {
        QList<PlayItem> items;
        IndexCallback onIndexChanged;
    };
    // Asked, with the list's last item, once that item nears its end.
    using NextList = std::function<QCoro::Task<FollowingList>(PlayItem last)>;

    // The program's timings; tests shorten the ones they would otherwise sit through.
    struct Timings
    {
        std::chrono::milliseconds reconnectDelay{2000};
        std::chrono::milliseconds saveInterval{10000};
        std::chrono::milliseconds toastTime{2000};
        std::chrono::milliseconds bannerTime{4000};
        std::chrono::milliseconds numberPause{1500}; // ends a channel number being typed
        std::chrono::milliseconds retryInterval{5000}; // a live stream given up, tried again
        std::chrono::seconds upNextLead{10};           // the next episode is announced this long before the end
        int upNextSeconds = 10;                        // and starts after this many seconds
        std::chrono::milliseconds upNextTick{1000};    // one of those seconds
    };

    static constexpr ScreenView view{"PlayerScreen", "session"};

    // Plays items[startIndex]; `onIndexChanged` is told every later move to another item,
    // `guide` (optional) gives live channels' now and next, and `nextList` (optional) the
    // list that follows the last item.
    PlayerController(QList<PlayItem> items, int startIndex, bool live, IndexCallback onIndexChanged = {},
                     ChannelGuide *guide = nullptr, NextList nextList = {}, QObject *parent = nullptr);
    ~PlayerController() override;
    void setTimings(const Timings &timings);
    const Timings &timings() const { return timings_; }

    int startIndex() const { return startIndex_; }
    bool tellsIndexChanges() const { return bool(onIndexChanged_); }
    ChannelGuide *guide() const;

    // The engine, created on first use.
    MpvEngine *player();
    PlayerControls *controls() const { return controls_; }
    ChannelBannerState *banner() const { return banner_; }
    ChannelNumberEntry *numberEntry() const { return numberEntry_; }
    MiniGuideList *channelList() const { return channelList_; }
    UpNext *upNext() const { return upNext_; }
    // Made with the engine.
    LiveTimeshift *timeshift();
    Recorder *recorder();
    const QList<PlayItem> &items() const { return items_; }

    int index() const { return index_; }
    int count() const { return int(items_.size()); }
    bool live() const { return live_; }
    const PlayItem *item() const; // none when the index lies outside the list
    QString url() const;
    QString title() const;
    QString kind() const;
    QString guideText() const;
    QStringList titles() const;
    bool favorite() const;
    using Fit = MpvVideoItem::Fit;
    Fit fit() const { return fit_; }
    QString toast() const { return toastText_; }
    int retries() const { return retries_; }
    QString failure() const { return failure_; }
    bool retrying() const { return retrying_; }

    // The controls.
    Q_INVOKABLE QCoro::QmlTask openIndex(int index);
    Q_INVOKABLE QCoro::QmlTask previous() { return openIndex(index_ - 1); }
    Q_INVOKABLE QCoro::QmlTask next() { return openIndex(index_ + 1); }
    Q_INVOKABLE void seekBy(int seconds);
    static Micros seekTarget(Micros position, Micros duration, int seconds);
    Q_INVOKABLE void cycleFit();
    void setFit(Fit fit);
    static QString fitLabel(Fit fit);
    Q_INVOKABLE static QString trackLabel(const QString &id, const QString &title, const QString &lang);
    Q_INVOKABLE void selectAudio(const QString &id);
    Q_INVOKABLE void selectSubtitle(const QString &id);
    // The track dialog's rows, taken once when it opens: {audio: [...], sub: [...]}, each
    // row {id, label, selected}. Audio leaves out "no": sound cannot be switched off there.
    Q_INVOKABLE QVariantMap trackSnapshot();
    Q_INVOKABLE QCoro::QmlTask toggleFavorite();
    Q_INVOKABLE void retryNow();
    // Live: records the channel watched until its programme ends (or until stopped), or
    // stops the recording.
    Q_INVOKABLE void toggleRecording();

signals:
    void indexChanged();
    void itemsChanged(); // the next season's list replaced the list
    void guideTextChanged();
    void favoriteChanged();
    void fitChanged();
    void toastChanged();
    void toastShown(const QString &text); // every message, also one that repeats
    void retriesChanged();
    void failureChanged();
    // The screen was shown or closed (isShown()); the desktop's media controls follow it.
    void shownChanged();
    void recordingChanged(); // a recording started or ended

protected:
    // The view's controls take the window; then subscribe, start saving, start playing.
    void onOpened(QQuickItem *view) override;
    // Save, unsubscribe, release the engine. Also done on deletion.
    void onClosed() override;

private:
    // The player tests await these coroutines themselves.
    friend class TestPlayerSession;
    friend class TestPlayerSoak;

    QCoro::Task<> start_();
    // `saveLeft`: the item left keeps the position it was left at.
    QCoro::Task<> openIndex_(int index, bool notify = true, bool saveLeft = true);
    QCoro::Task<> toggleFavorite_();
    void savePosition_(bool finished = false);
    void applyTrackPrefs_(const TrackLists &lists);
    void toast_(const QString &text);
    void onError(const QString &message);
    void onStarted();
    // Asks the server of an item that failed to load whether it refused it, and why.
    QCoro::Task<> askWhyRefused_();
    void reconnectOrGiveUp();
    void giveUp_(const QString &text);
    void setFailure_(const QString &text, bool retrying = false);
    // The item ran on to its end, rather than stopping early on a dropped connection.
    bool playedToEnd_() const;
    // The next item starts with no failure, not yet asked about and not yet in the history.
    void forgetItem_();
    void onPosition(Micros position);
    // Shows the next episode's card, asking for the next list at the last item; at the
    // end with nothing to follow, leaves.
    QCoro::Task<> announceNext_();
    void goNext_();
    void leaveIfEnded_();
    void onCompleted(bool completed);
    void onDuration(Micros duration);
    void setRetries(int retries);
    // A channel chosen by number, recall or the channel list; the one playing shows its banner.
    void zapTo_(int index);
    // Opens the current item again or anew: what the engine held of the one before goes,
    // and a recording of it ends with `why`.
    QFuture<void> openCurrent_(const QString &why);

    QList<PlayItem> items_;
    FavoriteFlag favorite_; // of the item shown
    const int startIndex_;
    const bool live_;
    IndexCallback onIndexChanged_;
    const NextList nextList_;
    const QPointer<ChannelGuide> guide_;
    Timings timings_;
    PlayerControls *controls_ = nullptr;
    ChannelBannerState *banner_ = nullptr;
    ChannelNumberEntry *numberEntry_ = nullptr;
    MiniGuideList *channelList_ = nullptr;
    UpNext *upNext_ = nullptr;
    std::optional<FollowingList> followingList_; // asked for the current item
    bool askingNext_ = false;
    bool nothingFollows_ = false;
    bool skipResume_ = false; // "Baştan başla"

    MpvEngine *player_ = nullptr;
    LiveTimeshift *timeshift_ = nullptr;
    Recorder *recorder_ = nullptr;
    int index_ = 0;
    int retries_ = 0;
    int pendingReopens_ = 0;
    bool resumed_ = false;
    bool prefsApplied_ = false;
    bool recorded_ = false; // the item is in the history
    bool asked_ = false;    // its server was asked why it failed
    bool asking_ = false;
    int opening_ = 0;       // counts the items opened, so that a late answer finds its own
    QString failure_;
    bool retrying_ = false;
    QTimer retryTimer_;
    QList<QMetaObject::Connection> subs_;
    QTimer *saveTimer_ = nullptr;
    Fit fit_ = Fit::Original;
    QString toastText_;
    QTimer toastTimer_;
};
