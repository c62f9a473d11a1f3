#pragma once
// One movie's page: the list's poster and rating with the details the server adds (cover,
// plot, running time, genre, director, cast), "OYNAT" and the favourite toggle. Missing or
// broken details are silent: the page shows what the list gave and playing still works.

#include "api/models.h"
#include "screens/favorite_flag.h"
#include "storage/watch_progress.h"
#include "ui/screen_controller.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class XtreamApi;
Q_MOC_INCLUDE("api/xtream_api.h")

class MovieDetailController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString image READ image NOTIFY infoChanged)
    Q_PROPERTY(QString ratingText READ ratingText CONSTANT)
    Q_PROPERTY(QString duration READ duration NOTIFY infoChanged)
    Q_PROPERTY(QString releaseDate READ releaseDate NOTIFY infoChanged)
    Q_PROPERTY(QString description READ description NOTIFY infoChanged)
    // Label and value of each detail row with a value, in their order.
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY infoChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY infoChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
    // A saved position: play() resumes it ("Devam et (42:10)"), playFromStart() does not
    // ("Baştan başla"). progress 0..1, -1 without one; watched once finished.
    Q_PROPERTY(bool hasResume READ hasResume NOTIFY watchChanged)
    Q_PROPERTY(QString resumeText READ resumeText NOTIFY watchChanged)
    Q_PROPERTY(double progress READ progress NOTIFY watchChanged)
    Q_PROPERTY(bool watched READ watched NOTIFY watchChanged)

public:
    static constexpr ScreenView view{"MovieDetailScreen", "details"};

    MovieDetailController(XtreamApi *client, VodStream movie, QObject *parent = nullptr);
    ~MovieDetailController() override;

    XtreamApi *client() const;
    const VodStream &movie() const { return movie_; }

    QString title() const { return movie_.name(); }
    QString image() const;
    QString ratingText() const { return ratingText(movie_.rating); }
    // "1 sa 30 dk" and "14 Ocak 2008" from whatever form the server wrote them in.
    QString duration() const;
    QString releaseDate() const;
    QString description() const { return info_ ? info_->plot : QString(); }
    QVariantList infoRows() const;
    bool loading() const { return loading_; }
    bool favorite() const;
    bool hasResume() const { return watch_ && watch_->hasResume(); }
    QString resumeText() const;
    double progress() const { return hasResume() ? watch_->progress() : -1.0; }
    bool watched() const { return watch_ && watch_->watched; }

    // "" without a rating above 0 (the page then shows none), no decimals for a whole
    // number, one otherwise.
    static QString ratingText(std::optional<double> rating);
    // Records the movie in the history, then plays it unless `caller` closed meanwhile;
    // completes when the player has closed.
    // `fromStart` leaves a saved position aside.
    static QCoro::Task<> playMovie(ScreenController *caller, XtreamApi *client, VodStream movie,
                                   bool fromStart = false);

    Q_INVOKABLE QCoro::QmlTask play();
    Q_INVOKABLE QCoro::QmlTask playFromStart();
    Q_INVOKABLE QCoro::QmlTask toggleFavorite();

signals:
    void infoChanged();
    void favoriteChanged();
    void watchChanged();

protected:
    void onOpened(QQuickItem *view) override;

private:
    QCoro::Task<> loadInfo_();
    QCoro::Task<> play_(bool fromStart);
    void readWatch();
    QCoro::Task<> toggleFavorite_();

    const QPointer<XtreamApi> client_;
    const VodStream movie_;
    std::optional<VodInfo> info_;
    bool loading_ = true;
    FavoriteFlag favorite_;
    std::optional<WatchEntry> watch_;
};
