#pragma once
// What was watched lately, newest first, as the store keeps it. A row opens its item again;
// its bin removes it, and the top bar's button clears everything after asking.
// HistoryScreen.qml only draws it.

#include "core/json.h"
#include "screens/saved/saved_list_controller.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

class HistoryController : public SavedListController
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr ScreenView view{"HistoryScreen", "history"};

    explicit HistoryController(XtreamApi *client, QObject *parent = nullptr);

    // A stored entry as a row; an episode opens with the entry's title.
    static SavedRow row(const JsonObject &entry);

    // "Tümünü temizle": asks, then empties the history.
    Q_INVOKABLE QCoro::QmlTask clearAll();

protected:
    QList<SavedRow> readRows() const override;
    QCoro::Task<> removeRow(SavedRow row) override;
    QString removeFailedText() const override { return QStringLiteral("Geçmiş kaydedilemedi."); }

private:
    QCoro::Task<> clearAll_();
};
