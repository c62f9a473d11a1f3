#pragma once
// "İzlemeye Devam Et" on the home screen: the movies and episodes of this account that were
// started and not finished, newest first. A card resumes its item at once; one can be
// taken off the row (its watched mark stays). Items the parental lock hides are left out;
// the row is read again whenever a position is saved or the lock changes.

#include "screens/parental_filter.h"
#include "storage/watch_progress.h"

#include <QAbstractListModel>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ScreenController;
class XtreamApi;

class ContinueWatching : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home screen's own")
    // The row is hidden while it has no card.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Roles: title, image, kind ("vod", "episode"), progress (0..1), positionText
    // ("42:10 / 1:30:00"), subtitle ("2. Sezon 5. Bölüm" for an episode, the time left
    // for a movie: "48 dk kaldı").
    enum Role { TitleRole = Qt::UserRole + 1, ImageRole, KindRole, ProgressRole, PositionTextRole, SubtitleRole };

    static constexpr int maximumCards = 20;

    // `home` opens the player and shows the messages; `client` builds the movies' addresses.
    ContinueWatching(ScreenController *home, XtreamApi *client, QObject *parent = nullptr);

    // The cards from the entries (newest first): those with a resume position, of a movie
    // or an episode, not hidden by `parental`, at most maximumCards.
    static QList<WatchEntry> cardsOf(const QList<WatchEntry> &entries, const ParentalFilter &parental);
    static QString subtitleOf(const WatchEntry &entry);
    static QString positionTextOf(const WatchEntry &entry);

    // Learns what the lock hides, then shows the cards; called once the home screen shows.
    QCoro::Task<> start();
    const QList<WatchEntry> &cards() const { return cards_; }
    int count() const { return int(cards_.size()); }

    // Plays the card's item from where it was left; completes when the player has closed.
    Q_INVOKABLE QCoro::QmlTask play(int row);
    // Takes the card off the row.
    Q_INVOKABLE QCoro::QmlTask remove(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QCoro::Task<> play_(int row);
    QCoro::Task<> remove_(int row);
    QCoro::Task<> readFilter_();
    void reread();

    const QPointer<ScreenController> home_;
    const QPointer<XtreamApi> client_;
    std::optional<ParentalFilter> parental_; // no card before it is known
    QList<WatchEntry> cards_;
    bool lockOn_ = false;
    int filterRound_ = 0;
};
