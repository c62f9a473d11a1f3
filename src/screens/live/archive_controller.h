#pragma once
// The archive of one channel with catch-up: its past programmes day by day, newest day and
// newest programme first, as far back as the server keeps them. A programme plays from the
// server's archive, seekable like a movie, and goes to the top of the history.

#include "api/models.h"
#include "screens/live/catch_up.h"
#include "ui/load_state.h"
#include "ui/screen_controller.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class XtreamApi;
Q_MOC_INCLUDE("api/xtream_api.h")

struct ArchiveDay
{
    QDate date; // the viewer's own calendar day
    QList<Programme> programmes;
};

class ArchiveController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)

    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    // Per day, newest first: {label ("Bugün", "Dün", "12 Aralık 2026 Cumartesi"), count}.
    Q_PROPERTY(QVariantList days READ dayRows NOTIFY stateChanged)
    // The chosen day's position in `days`, -1 while there is none.
    Q_PROPERTY(int day READ day WRITE setDay NOTIFY dayChanged)
    // The chosen day's programmes: {time ("20:00 – 21:00"), title, description}.
    Q_PROPERTY(QVariantList programmes READ programmeRows NOTIFY dayChanged)

public:
    static constexpr ScreenView view{"ArchiveScreen", "archive"};

    // The channel's archiveDays say how far back the archive reaches.
    ArchiveController(XtreamApi *client, LiveStream channel, QObject *parent = nullptr);
    ~ArchiveController() override;

    XtreamApi *client() const;
    QString title() const { return channel_.name(); }

    bool loading() const { return state_.loading(); }
    bool loaded() const { return state_.loaded(); }
    const QString &error() const { return state_.error(); }
    const QList<ArchiveDay> &archiveDays() const { return days_; }
    QVariantList dayRows() const;
    int day() const { return day_; }
    void setDay(int day);
    QVariantList programmeRows() const;

    // The programmes that can be played again at `now`: ended, started within `daysBack`
    // days, and marked as archived when the server marks any; grouped by the viewer's day.
    static QList<ArchiveDay> groupByDay(const QList<Programme> &guide, const QDateTime &now, int daysBack);
    static QString dayLabel(const QDate &date, const QDate &today);

    Q_INVOKABLE QCoro::QmlTask reload();
    // Plays the chosen day's `row`-th programme; completes when the player has closed.
    Q_INVOKABLE QCoro::QmlTask play(int row);

signals:
    void stateChanged();
    void dayChanged();

protected:
    void onOpened(QQuickItem *view) override;

private:
    QCoro::Task<> load_();
    QCoro::Task<> play_(int row);

    const QPointer<XtreamApi> client_;
    const LiveStream channel_;
    const QString categoryId_; // the channel's, for the parental lock of the history
    LoadState state_;
    QList<ArchiveDay> days_;
    int day_ = -1;
};
