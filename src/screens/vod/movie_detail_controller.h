#pragma once
// One movie's page: the list's poster and rating with the details the server adds (cover,
// plot, running time, genre, director, cast), "OYNAT" and the favourite toggle. Missing or
// broken details are silent: the page shows what the list gave and playing still works.

#include "api/models.h"
#include "screens/favorite_flag.h"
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

public:
    static constexpr ScreenView view{"MovieDetailScreen", "details"};

    MovieDetailController(XtreamApi *client, VodStream movie, QObject *parent = nullptr);
    ~MovieDetailController() override;

    XtreamApi *client() const;
    const VodStream &movie() const { return movie_; }

    QString title() const { return movie_.name; }
    QString image() const;
    QString ratingText() const { return ratingText(movie_.rating); }
    // "1 sa 30 dk" and "14 Ocak 2008" from whatever form the server wrote them in.
    QString duration() const;
    QString releaseDate() const;
    QString description() const { return info_ ? info_->plot : QString(); }
    QVariantList infoRows() const;
    bool loading() const { return loading_; }
    bool favorite() const;

    // "" without a rating above 0 (the page then shows none), no decimals for a whole
    // number, one otherwise.
    static QString ratingText(std::optional<double> rating);
    // Records the movie in the history, then plays it unless `caller` closed meanwhile;
    // completes when the player has closed.
    static QCoro::Task<> playMovie(ScreenController *caller, XtreamApi *client, VodStream movie);

    Q_INVOKABLE QCoro::QmlTask play();
    Q_INVOKABLE QCoro::QmlTask toggleFavorite();

signals:
    void infoChanged();
    void favoriteChanged();

protected:
    void onOpened(QQuickItem *view) override;

private:
    QCoro::Task<> loadInfo_();
    QCoro::Task<> play_();
    QCoro::Task<> toggleFavorite_();

    const QPointer<XtreamApi> client_;
    const VodStream movie_;
    std::optional<VodInfo> info_;
    bool loading_ = true;
    FavoriteFlag favorite_;
};
