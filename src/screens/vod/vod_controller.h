#pragma once
// The movies of one category as a poster grid with search and sort; "Son Eklenen 30 Film"
// holds the 30 most recently added of the whole catalogue. A tile opens the movie's page.

#include "api/models.h"
#include "core/release_later.h"
#include "screens/catalogue/catalogue_controller.h"
#include "screens/player/play_item.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

class Navigator;

class VodController : public CatalogueController
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int latestCount = 30;

    static constexpr ScreenView view{"VodScreen", "vod"};

    VodController(XtreamApi *client, Category category, QObject *parent = nullptr);

    QString emptyText() const override { return QStringLiteral("Film bulunamadı"); }
    const QList<VodStream> &movies() const { return movies_; }

    // The `latestCount` movies with the largest `added`, largest first.
    static QList<VodStream> latest(QList<VodStream> movies);
    static PlayItem movieItem(const XtreamApi &client, const VodStream &movie);
    // Pushes the movie's page; completes when it has closed.
    static QCoro::Task<> openMovieDetail(Navigator *navigator, XtreamApi *client, VodStream movie);

protected:
    ContentKind kind() const override { return ContentKind::Vod; }
    QCoro::Task<> fetch() override;
    void readSavedFavorites() override;
    void adoptPending() override { releaseLater(std::exchange(movies_, std::move(pending_))); }
    EntryMaker entryMaker() const override;
    QCoro::Task<int> openRow(int row) override;

private:
    QList<VodStream> movies_;
    QList<VodStream> pending_;
};
