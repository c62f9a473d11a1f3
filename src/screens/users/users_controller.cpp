/*
 * Lists the saved accounts and runs the switch to one or its deletion as a coroutine. The view
 * names an account by its key, and find() looks it up in Storage anew for each action, so an
 * account that has gone in the meantime is ignored. A set pendingKey_ marks a running sign-in and
 * holds off further logins and deletions. After each wait, StillShown decides whether the
 * controller itself may still be used.
 */
#include "users_controller.h"

#include "api/xtream_api.h"
#include "api/xtream_exception.h"
#include "screens/home/home_controller.h"
#include "screens/login/login_controller.h"
#include "storage/storage.h"

#include <algorithm>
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

UsersController::UsersController(XtreamApi *client, QObject *parent)
    : ScreenController(parent)
    , current_(client ? client->credentials() : Credentials())
{
    setObjectName(QStringLiteral("usersController"));
}

UsersController::~UsersController() = default;

bool UsersController::isCurrent(const Credentials &c) const
{
    return Storage::sameAccount(c, current_);
}

// The cards follow Storage's order, the same one focusRow() counts in. The password stays out of
// the map; the view learns only whether one is needed.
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
            {QStringLiteral("needsPassword"), Storage::needsPassword(c)},
        });
    }
    return cards;
}

int UsersController::focusRow() const
{
    const QList<Credentials> saved = Storage::accounts();
    // After a deletion the row stays and is capped at the new last one: of three cards, deleting
    // row 1 gives 1, deleting row 2 gives min(2, 1) = 1. With no account left the cap itself is
    // -1.
    if (deletedRow_ >= 0)
        return int(std::min<qsizetype>(deletedRow_, saved.size() - 1));
    for (qsizetype row = 0; row < saved.size(); ++row)
        if (isCurrent(saved.at(row)))
            return int(row);
    return saved.isEmpty() ? -1 : 0;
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

QCoro::QmlTask UsersController::login(const QString &accountKey)
{
    return login_(accountKey);
}

QCoro::QmlTask UsersController::remove(const QString &accountKey)
{
    return remove_(accountKey);
}

void UsersController::addAccount()
{
    if (Navigator *navigator = this->navigator())
        navigator->open<LoginController>(false, true);
}

// The key is taken by value because a coroutine outlives its caller's arguments once it is
// suspended.
QCoro::Task<> UsersController::login_(QString accountKey)
{
    if (busy() || !isShown())
        co_return;
    const std::optional<Credentials> c = find(accountKey);
    if (!c)
        co_return;
    // No connection is tried without a password: the login screen opens with this account's link
    // and user name instead.
    if (Storage::needsPassword(*c)) {
        if (Navigator *navigator = this->navigator())
            navigator->open<LoginController>(false, true, LoginController::Retype{c->link(), c->username()});
        co_return;
    }
    // Set before the first wait, so a second press already finds busy() true. Success leaves it
    // set; only a failure clears it.
    setPendingKey(key(*c));
    const StillShown shown(this);
    const QPointer<Prompts> prompts = this->prompts();

    QString failure;
    try {
        XtreamApi::Connection connection = co_await XtreamApi::connect(*c);
        // A switch always becomes the account that signs in by itself next time.
        co_await enterHome(shown ? this : nullptr, std::move(connection), true);
        co_return;
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (!shown)
        co_return;
    setPendingKey(QString());
    if (prompts)
        prompts->error(failure);
}

QCoro::Task<> UsersController::remove_(QString accountKey)
{
    if (busy() || !isShown())
        co_return;
    const std::optional<Credentials> c = find(accountKey);
    if (!c || !prompts())
        co_return;
    const StillShown shown(this);
    const QString question = deleteQuestion(c->username());
    const bool yes = co_await prompts()->confirm(QStringLiteral("Kullanıcıyı Sil"), question, QStringLiteral("Sil"),
                                                 true);
    if (!yes)
        co_return;
    // Read before the removal, since the account can't be found afterwards. A yes is carried out
    // even if the screen closed during the question, as Storage is used without this object.
    const qsizetype row = Storage::accounts().indexOf(*c);
    QString failure;
    try {
        co_await Storage::removeAccount(*c);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (!shown)
        co_return;
    if (!failure.isEmpty()) {
        // Gone for this run, but it would come back at the next start: say so.
        if (prompts())
            prompts()->error(failure);
        emit accountsChanged();
        co_return;
    }
    // Works after the removal because current_ is the controller's own copy and not read from
    // Storage.
    if (isCurrent(*c)) {
        // The session's own account is gone: every screen of it goes too.
        if (Navigator *navigator = this->navigator())
            navigator->openAlone<LoginController>(false, false);
        co_return;
    }
    // Set before the signal, because accountsChanged makes the view read focusRow again. If the
    // account was already gone, row is -1 and the focus goes by the current account.
    deletedRow_ = int(row);
    emit accountsChanged();
}
