#pragma once
// What the favourites and the history screens share: their rows read from the store at
// every redraw (on opening, after a row's item has closed, after a removal), opening a
// row's item and removing a row. Each screen says how it reads its rows and removes one.

#include "core/json.h"
#include "screens/parental_filter.h"
#include "ui/screen_controller.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class XtreamApi;
Q_MOC_INCLUDE("api/xtream_api.h")

// One row: what it shows and what opening it hands to openSavedItem.
struct SavedRow
{
    QString kind;
    QString id; // within the kind
    QString title;
    QString image;
    QString subtitle;
    JsonObject record;
};

class SavedListController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the favourites' and the history's controllers")
    // One map per row, in order: title, image, subtitle, kind.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)

public:
    explicit SavedListController(XtreamApi *client, QObject *parent = nullptr);
    ~SavedListController() override;

    XtreamApi *client() const;
    const QList<SavedRow> &rows() const { return rows_; }
    QVariantList entries() const;
    int count() const { return int(rows_.size()); }

    // Reads the rows again, less what the parental lock hides.
    Q_INVOKABLE void redraw();
    // A row's card was activated; completes when what it opened has closed and the rows
    // are read again. One at a time.
    Q_INVOKABLE QCoro::QmlTask activate(int row);
    // A row's trailing button; the rows are read again after.
    Q_INVOKABLE QCoro::QmlTask remove(int row);

signals:
    void entriesChanged();
    // After returning to the rows, the one to focus: the row opened or removed, where it
    // is now, or the nearest one; -1 for none.
    void focusRequested(int row);

protected:
    void onOpened(QQuickItem *view) override;

    virtual QList<SavedRow> readRows() const = 0;
    // Throws nothing the screen should not show: a failure's text becomes the message.
    virtual QCoro::Task<> removeRow(SavedRow row) = 0;
    // Shown when removing failed.
    virtual QString removeFailedText() const = 0;

private:
    QCoro::Task<> open_();
    QCoro::Task<> activate_(int row);
    QCoro::Task<> remove_(int row);
    // Where `wanted` (once at `was`) is after a redraw.
    int rowAfterRedraw(const SavedRow &wanted, int was) const;

    const QPointer<XtreamApi> client_;
    QList<SavedRow> rows_;
    // No row is shown before the lock's filter is known.
    std::optional<ParentalFilter> parental_;
    bool opening_ = false;
};
