#pragma once
// The favourite channels, movies and series in one list, the most recently added first.
// A row opens its item; its heart takes it out of the favourites. FavoritesScreen.qml
// only draws it.

#include "api/content_kind.h"
#include "core/json.h"
#include "screens/saved/saved_list_controller.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class FavoritesController : public SavedListController
{
    Q_OBJECT
    QML_ELEMENT

public:
    struct Favorite
    {
        ContentKind kind;
        JsonObject record;
    };

    static constexpr ScreenView view{"FavoritesScreen", "favorites"};

    explicit FavoritesController(XtreamApi *client, QObject *parent = nullptr);

    // When a favourite was added: "__ts" as a whole number, 0 when missing or unreadable.
    static qint64 addedAt(const JsonObject &record);
    // Largest addedAt first; equal ones keep their order.
    static QList<Favorite> newestFirst(QList<Favorite> favorites);
    static SavedRow row(const Favorite &favorite);

protected:
    QList<SavedRow> readRows() const override;
    QCoro::Task<> removeRow(SavedRow row) override;
    QString removeFailedText() const override { return QStringLiteral("Favoriler kaydedilemedi."); }
};
