/*
 * Shows the saved accounts as cards and switches to or deletes one of them. The view hands over
 * the client through setClient(), and the navigator and prompts through open(), before the actions
 * can do their work. login() and remove() check the state and look the key up, then start login_()
 * or delete_() with a copy of the credentials. Those coroutines may outlive the screen, so they
 * finish their storage work first and touch the controller only after a StillShown check.
 */
#include "users_screen.h"

#include "api/xtream_api.h"
#include "api/xtream_exception.h"
#include "ui/navigator.h"
#include "ui/prompts.h"
#include "core/still_shown.h"
#include "screens/home/home_screen.h"
#include "storage/storage.h"

#include <QQuickItem>

#include <exception>

QString UsersController::key(const Credentials &c)
{
    return c.link() + QLatin1Char('|') + c.username();
}

QString UsersController::avatarLetter(const QString &username)
{
    if (username.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane is two UTF-16 units; never show half of one.
    const qsizetype length = username.at(0).isHighSurrogate() && username.size() > 1 ? 2 : 1;
    return username.left(length).toUpper();
}

QString UsersController::deleteQuestion(const QString &username)
{
    return QLatin1Char('"') + username + QStringLiteral("\" bu cihazdan silinsin mi?");
}

UsersController::UsersController(QObject *parent)
    : QObject(parent)
{
}

UsersController::~UsersController() = default;

QObject *UsersController::client() const
{
    return client_;
}

// An object that is not an XtreamApi casts to null and counts as no client, which also empties
// current_. Both signals come after the two members are set; accountsChanged is needed because
// each card's "current" flag depends on current_.
void UsersController::setClient(QObject *client)
{
    auto *api = qobject_cast<XtreamApi *>(client);
    if (api == client_)
        return;
    client_ = api;
    // Kept by value: the running account stays known even after its client is gone.
    current_ = api ? api->credentials() : Credentials();
    emit clientChanged();
    emit accountsChanged();
}

bool UsersController::isCurrent(const Credentials &c) const
{
    return Storage::same_(c, current_);
}

// The key in each map is what the view passes back to login() and remove(). The password is not
// among the values.
QVariantList UsersController::accounts() const
{
    QVariantList cards;
    for (const Credentials &c : Storage::accounts()) {
        cards.append(QVariantMap{
            {QStringLiteral("key"), key(c)},
            {QStringLiteral("link"), c.link()},
            {QStringLiteral("username"), c.username()},
            {QStringLiteral("letter"), avatarLetter(c.username())},
            {QStringLiteral("current"), isCurrent(c)},
        });
    }
    return cards;
}

// Only the first call counts: a later one keeps the navigator and prompts already stored.
void UsersController::open(QQuickItem *, Navigator *navigator, Prompts *prompts)
{
    if (opened_)
        return;
    opened_ = true;
    navigator_ = navigator;
    prompts_ = prompts;
}

// Only sets a flag, which open() does not take back; a login_() or delete_() already waiting is
// not cancelled here.
void UsersController::close()
{
    closed_ = true;
}

std::optional<Credentials> UsersController::find(const QString &accountKey) const
{
    for (const Credentials &c : Storage::accounts())
        if (key(c) == accountKey)
            return c;
    return std::nullopt;
}

void UsersController::setPendingKey(const QString &accountKey)
{
    if (pendingKey_ == accountKey)
        return;
    pendingKey_ = accountKey;
    emit pendingKeyChanged();
}

void UsersController::login(const QString &accountKey)
{
    if (busy() || !isShown())
        return;
    if (const std::optional<Credentials> c = find(accountKey))
        login_(*c);
}

void UsersController::remove(const QString &accountKey)
{
    if (busy() || !isShown())
        return;
    if (const std::optional<Credentials> c = find(accountKey))
        delete_(*c);
}

void UsersController::addAccount()
{
    if (navigator_)
        navigator_->push(QStringLiteral("LoginScreen"),
                         {{QStringLiteral("autoLogin"), false}, {QStringLiteral("addAccountMode"), true}});
}

QCoro::Task<> UsersController::login_(Credentials c)
{
    // Runs before login() returns, as nothing has been awaited yet, so the next press finds busy()
    // true.
    setPendingKey(key(c));
    const StillShown<UsersController> shown(this);
    // Local copies, because the members can't be read once the controller is gone; as QPointers
    // they turn null if their object is deleted.
    const QPointer<Navigator> navigator = navigator_;
    const QPointer<Prompts> prompts = prompts_;

    QString failure;
    try {
        XtreamApi::Connection connection = co_await XtreamApi::connect(c);
        // The client's credentials carry the server a short link resolved to.
        const Credentials signedIn = connection.api->credentials();
        // A switch always becomes the account that signs in by itself next time.
        co_await Storage::saveCredentials(signedIn);
        co_await Storage::saveLastLogin(signedIn);
        co_await Storage::addAccount(signedIn);
        // Checked only after the three storage steps, so a switch whose screen has closed is still
        // remembered for the next start, just without opening a home screen.
        if (!shown || !navigator)
            co_return;
        openHomeScreen(*navigator, std::move(connection.api), std::move(connection.account));
        co_return;
    } catch (...) {
        // A failed storage step lands here as well as a failed sign-in, and in both cases no home
        // screen opens.
        failure = failureMessage(std::current_exception());
    }
    if (!shown)
        co_return;
    // Clearing the key ends busy(), so the cards can be used again after the failure.
    setPendingKey(QString());
    if (prompts)
        prompts->error(failure);
}

// Without prompts there is no way to ask, so nothing is deleted.
QCoro::Task<> UsersController::delete_(Credentials c)
{
    if (!prompts_)
        co_return;
    const StillShown<UsersController> shown(this);
    const QString question = deleteQuestion(c.username());
    const bool yes = co_await prompts_->confirm(QStringLiteral("Kullanıcıyı Sil"), question, QStringLiteral("Sil"),
                                                true);
    if (!yes)
        co_return;
    // A confirmed deletion goes ahead even if the screen closed during the question: c lives in
    // the coroutine and Storage does not need this object.
    co_await Storage::removeAccount(c);
    if (!shown)
        co_return;
    // current_ still names the running account after its removal from Storage. This branch sends
    // no accountsChanged, since the login screen replaces all screens.
    if (isCurrent(c)) {
        // The session's own account is gone: every screen of it goes too.
        if (navigator_)
            navigator_->replaceAll(QStringLiteral("LoginScreen"), {{QStringLiteral("autoLogin"), false},
                                                                    {QStringLiteral("addAccountMode"), false}});
        co_return;
    }
    emit accountsChanged();
}
