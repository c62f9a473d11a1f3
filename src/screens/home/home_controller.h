#pragma once
// The home screen's behaviour: it owns the session's client and hands it to every screen
// it opens, keeps the clock, writes the end date, refreshes the lists and logs out.
// HomeScreen.qml only draws it.

#include "api/account_info.h"
#include "api/xtream_api.h"
#include "api/content_kind.h"

#include "ui/screen_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class XtreamApi;
class ContinueWatching;
class GuideSession;
Q_MOC_INCLUDE("api/xtream_api.h")
Q_MOC_INCLUDE("screens/guide/guide_session.h")
Q_MOC_INCLUDE("screens/home/continue_watching.h")

class HomeController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the sign-in that opens the home screen")
    Q_PROPERTY(XtreamApi *client READ api CONSTANT)
    Q_PROPERTY(QString username READ username CONSTANT)
    Q_PROPERTY(QString expiryText READ expiryText CONSTANT)
    Q_PROPERTY(QString clockText READ clockText NOTIFY nowChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // A trial account's last days, "" otherwise.
    Q_PROPERTY(QString trialText READ trialText NOTIFY nowChanged)
    // "İzlemeye Devam Et": the row of unfinished movies and episodes.
    Q_PROPERTY(ContinueWatching *continueWatching READ continueWatching CONSTANT)
    // The account's programme guide: its import's progress for the status line.
    Q_PROPERTY(GuideSession *guide READ guide CONSTANT)

public:
    static constexpr ScreenView view{"HomeScreen", "home"};
    static constexpr std::chrono::milliseconds clockInterval{15000};

    // The end date: "05 Oca, 2026", or "Sınırsız" without one.
    static QString expiryText(const std::optional<QDateTime> &end);
    // "14:07 | Pzt, 5 Oca 2026".
    static QString clockText(const QDateTime &now);
    // "Deneme hesabınız 2 gün sonra bitiyor." ("yarın", "bugün") for a trial account that
    // ends within three days of `today`; "" for any other account.
    static QString trialText(const AccountInfo &account, const QDate &today);
    static constexpr qint64 trialWarningDays = 3;
    // Below 700 px of body width the screen takes its compact arrangement.
    Q_INVOKABLE static bool isCompact(qreal width);
    // Left and right margins of the body for a screen width.
    Q_INVOKABLE static qreal sideMargin(qreal width);

    HomeController(std::unique_ptr<XtreamApi> api, AccountInfo account, QObject *parent = nullptr);
    ~HomeController() override;

    XtreamApi *api() const { return api_; }
    const AccountInfo &account() const { return account_; }
    QString username() const { return account_.username; }
    QString expiryText() const { return expiryText(account_.expDate); }
    QString clockText() const { return clockText(now_); }
    QString trialText() const { return trialText(account_, now_.date()); }
    QDateTime now() const { return now_; }
    ContinueWatching *continueWatching() const { return continue_; }
    GuideSession *guide() const { return guide_; }

    Q_INVOKABLE void openLive() { openSection(ContentKind::Live); }
    Q_INVOKABLE void openVod() { openSection(ContentKind::Vod); }
    Q_INVOKABLE void openSeries() { openSection(ContentKind::Series); }
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void openFavorites();
    Q_INVOKABLE void openRecordings();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openUsers();
    // "Yayın Akışı" of every channel.
    Q_INVOKABLE void openGuide();
    // Empties the client's answer cache so that lists come from the server again, and
    // fetches the programme guide anew.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE QCoro::QmlTask logout();

    void setClockIntervalForTesting(std::chrono::milliseconds interval) { clock_.setInterval(interval); }

signals:
    void nowChanged();

protected:
    // The per-account lists switch to this account and the clock starts.
    void onOpened(QQuickItem *view) override;
    void onClosed() override;

private:
    QCoro::Task<> logout_();
    void openSection(ContentKind section);
    void tick();

    XtreamApi *api_; // a child of this object
    const AccountInfo account_;
    QDateTime now_;
    QTimer clock_;
    ContinueWatching *continue_ = nullptr;
    GuideSession *guide_ = nullptr; // a child of the client
};

// Replaces the whole navigation stack with a new home screen that takes over the client.
void openHomeScreen(Navigator &navigator, std::unique_ptr<XtreamApi> api, AccountInfo account);

// The end of every sign-in: remembers the account (the last login, the list of accounts,
// and the automatic sign-in kept or cleared), then opens its home screen unless `from` has
// closed meanwhile (or is null: it had closed, or gone, before). A full disk or a read-only data folder must not keep the user out: the
// home screen opens and they are told once that the account will not be remembered.
QCoro::Task<> enterHome(ScreenController *from, XtreamApi::Connection connection, bool keepSignIn);
