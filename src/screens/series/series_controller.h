#pragma once
// The series of one category as a poster grid with search and sort; "Son Eklenen 30 Dizi"
// holds the 30 most recently changed of the whole catalogue. A tile opens the series' page.

#include "api/models.h"
#include "core/release_later.h"
#include "screens/catalogue/catalogue_controller.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

class Navigator;

class SeriesController : public CatalogueController
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int latestCount = 30;

    static constexpr ScreenView view{"SeriesScreen", "series"};

    SeriesController(XtreamApi *client, Category category, QObject *parent = nullptr);

    QString emptyText() const override { return QStringLiteral("Dizi bulunamadı"); }
    const QList<SeriesItem> &series() const { return series_; }

    // The `latestCount` series with the largest `lastModified`, largest first.
    static QList<SeriesItem> latest(QList<SeriesItem> series);
    // Pushes the series' page; completes when it has closed. The one way a series opens.
    static QCoro::Task<> openSeriesDetail(Navigator *navigator, XtreamApi *client, SeriesItem series);

protected:
    ContentKind kind() const override { return ContentKind::Series; }
    QCoro::Task<> fetch() override;
    void readSavedFavorites() override;
    void adoptPending() override { releaseLater(std::exchange(series_, std::move(pending_))); }
    EntryMaker entryMaker() const override;
    QCoro::Task<int> openRow(int row) override;

private:
    QList<SeriesItem> series_;
    QList<SeriesItem> pending_;
};
