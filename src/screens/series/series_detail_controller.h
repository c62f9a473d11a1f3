#pragma once
// One series' page: its cover, name, genre and plot, the seasons and the chosen season's
// episodes with a search over them. An episode plays with the whole season as the
// player's list, so the player can go on to the next; every episode that starts playing
// goes to the top of the history. The series can be made a favourite here.

#include "api/models.h"
#include "screens/player/play_item.h"
#include "screens/favorite_flag.h"
#include "storage/watch_progress.h"
#include "ui/load_state.h"
#include "ui/screen_controller.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class XtreamApi;
Q_MOC_INCLUDE("api/xtream_api.h")

class SeriesDetailController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    // Set by the view before the screen opens.

    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString cover READ cover NOTIFY infoChanged)
    Q_PROPERTY(QString genre READ genre NOTIFY infoChanged)
    Q_PROPERTY(QString plot READ plot NOTIFY infoChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY infoChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY infoChanged)
    Q_PROPERTY(QString error READ error NOTIFY infoChanged)
    // Per season, ascending: {number, label "1. Sezon", countText "8 bölüm", chipLabel "1. Sezon (8)"}.
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY infoChanged)
    // The chosen season's number, -1 while there is none.
    Q_PROPERTY(int season READ season WRITE setSeason NOTIFY seasonChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Episodes of the whole chosen season, whatever the search.
    Q_PROPERTY(int episodeCount READ episodeCount NOTIFY seasonChanged)
    // The episodes the search keeps: {title, plot, duration, image, number}.
    Q_PROPERTY(QVariantList episodes READ episodeRows NOTIFY episodesChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
    // How far the viewer got. Per episode the search shows, in the order of `episodes`:
    // {progress 0..1 or -1 without a resume position, watched, hasResume, resumeText
    // "Devam et (42:10)" or ""}.
    Q_PROPERTY(QVariantList episodeMarks READ episodeMarks NOTIFY marksChanged)
    // Per season, in the order of `seasons`: {number, watched, total, watchedText "3/10"}.
    Q_PROPERTY(QVariantList seasonMarks READ seasonMarks NOTIFY marksChanged)
    // Where the series goes on, "2. Sezon 5. Bölüm"; "" before any episode is watched and
    // after the last one. playContinue() plays it.
    Q_PROPERTY(QString continueText READ continueText NOTIFY marksChanged)

public:
    static constexpr ScreenView view{"SeriesDetailScreen", "details"};

    SeriesDetailController(XtreamApi *client, SeriesItem series, QObject *parent = nullptr);
    ~SeriesDetailController() override;

    XtreamApi *client() const;
    const SeriesItem &series() const { return series_; }

    QString name() const { return series_.name(); }
    QString cover() const;
    QString genre() const { return info_ ? info_->genre : QString(); }
    QString plot() const;
    bool loading() const { return state_.loading(); }
    bool loaded() const { return state_.loaded(); }
    const QString &error() const { return state_.error(); }
    QVariantList seasons() const;
    int season() const { return season_ ? int(*season_) : -1; }
    void setSeason(int season);
    const QString &query() const { return query_; }
    void setQuery(const QString &query);
    int episodeCount() const { return int(seasonEpisodes().size()); }
    QVariantList episodeRows() const;
    // The chosen season's episodes the search keeps.
    const QList<Episode> &filtered() const { return filtered_; }
    bool favorite() const;
    QVariantList episodeMarks() const;
    QVariantList seasonMarks() const;
    QString continueText() const;

    // The episode's own title, or its number and ". Bölüm" when it has none.
    static QString cardTitle(const Episode &episode);
    // The title for the player and the history: the card title, led by the series' name
    // unless it already holds it.
    static QString epTitle(const Episode &episode, const QString &seriesName);
    // Episodes whose folded title holds the folded query, or whose number is the query.
    static QList<Episode> filterEpisodes(const QList<Episode> &episodes, const QString &query);
    // One player item per episode, each able to mark the series as a favourite.
    static QList<PlayItem> seasonItems(const XtreamApi &client, const SeriesItem &series,
                                       const QList<Episode> &episodes);

    Q_INVOKABLE QCoro::QmlTask reload();
    // Plays the `row`-th episode the search shows; completes when the player has closed.
    Q_INVOKABLE QCoro::QmlTask play(int row);
    // "Baştan başla": the same, the saved position left aside.
    Q_INVOKABLE QCoro::QmlTask playFromStart(int row);
    // Chooses the season of `continueText` and plays that episode where it was left.
    Q_INVOKABLE QCoro::QmlTask playContinue();
    Q_INVOKABLE QCoro::QmlTask toggleFavorite();

signals:
    void infoChanged();
    void seasonChanged();
    void queryChanged();
    void episodesChanged();
    void favoriteChanged();
    void marksChanged();
    // The episode row the keys should act on next: the first of a season chosen, the one
    // last watched once the player has closed.
    void focusRequested(int row);

protected:
    void onOpened(QQuickItem *view) override;

private:
    QCoro::Task<> load_();
    QCoro::Task<> play_(int row, bool fromStart = false);
    QCoro::Task<> playContinue_();
    void readMarks();
    QCoro::Task<> toggleFavorite_();
    const QList<Episode> &seasonEpisodes() const;
    void refilter();

    const QPointer<XtreamApi> client_;
    const SeriesItem series_;
    std::optional<SeriesInfo> info_; // while loaded
    LoadState state_;
    std::optional<qint64> season_;
    QString query_;
    QList<Episode> filtered_;
    FavoriteFlag favorite_;
    QHash<QString, WatchEntry> marks_; // by address digest
};
