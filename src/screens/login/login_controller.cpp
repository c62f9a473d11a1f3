/*
 * Runs the sign-in form. Text reaches the three fields through setField, whether typed, prefilled
 * or taken from a playlist link by takeLink_, and both manual and automatic sign-ins end in
 * login_. The automatic one first passes through takeSaved_, which fills the form and decides
 * whether the remembered account can be used. busy_, autoSigning_ and error_ change together in
 * setState, so the view gets one signal for the three. login_ is a coroutine, and a guard taken
 * before its waits decides whether its outcome may still reach the screen.
 */
#include "login_controller.h"

#include "api/xtream_api.h"
#include "api/xtream_exception.h"
#include "core/logging.h"
#include "screens/home/home_controller.h"
#include "storage/storage.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

#include <exception>
#include <stdexcept>

namespace {

// The characters of the regular-expression class \s: white space and line terminators.
bool isWhitespace(QChar c)
{
    switch (c.unicode()) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0020:
    case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF:
        return true;
    default:
        return c.unicode() >= 0x2000 && c.unicode() <= 0x200A;
    }
}

} // namespace

// Server and user name count as missing when they hold only white space, because login_ trims
// both. The password is sent as typed, so one made of spaces passes.
LoginController::Validation LoginController::validate(const QString &server, const QString &user,
                                                      const QString &password)
{
    Validation result;
    if (server.trimmed().isEmpty())
        result.server = QStringLiteral("Sunucu adresini girin");
    if (user.trimmed().isEmpty())
        result.user = QStringLiteral("Kullanıcı adını girin");
    if (password.isEmpty())
        result.password = QStringLiteral("Şifreyi girin");
    return result;
}

// The caret moves left by one for each white space removed before it: "a b c" with the caret at 4
// becomes "abc" with the caret at 2, still in front of the "c".
LoginController::Edit LoginController::dropWhitespace(const QString &text, int cursor)
{
    Edit result;
    result.text.reserve(text.size());
    result.cursor = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isWhitespace(text[i])) {
            if (i < cursor)
                --result.cursor;
        } else {
            result.text.append(text[i]);
        }
    }
    // A caret outside the text is pulled back to its nearest end: 9 in "ab" becomes 2.
    result.cursor = std::clamp(result.cursor, 0, int(result.text.size()));
    return result;
}

LoginController::Edit LoginController::filter(Field field, const QString &text, int cursor)
{
    if (field == Server)
        return dropWhitespace(text, cursor);
    return {text, std::clamp(cursor, 0, int(text.size()))};
}

// Going from "ac" to "aXYc" with the caret at 3 keeps a tail of 1 and a common start of 1, so the
// answer is 3 - 1 = 2, a paste. A plain deletion gives 0.
qsizetype LoginController::inserted(const QString &before, const QString &after, int cursor)
{
    // What follows the caret is what followed the edit before it; the new part starts
    // where the two texts first differ.
    const qsizetype caret = std::clamp(qsizetype(cursor), qsizetype(0), after.size());
    const qsizetype keptTail = after.size() - caret;
    // The kept tail must not be counted again as part of the common start. Typing an "a" at the
    // front of "aa" gives "aaa" with the caret at 1: the tail is 2, the limit 0 and the answer 1,
    // where a limit of 1 would give 0. The limit also keeps the loop inside both texts.
    const qsizetype limit = std::min(caret, std::max(qsizetype(0), before.size() - keptTail));
    qsizetype same = 0;
    while (same < limit && before[same] == after[same])
        ++same;
    return caret - same;
}

LoginController::LoginController(bool autoLogin, bool addAccountMode, std::optional<Retype> retype, QObject *parent)
    : ScreenController(parent)
    , autoLogin_(autoLogin)
    , addAccountMode_(addAccountMode)
    , retype_(std::move(retype))
{
    setObjectName(QStringLiteral("loginController"));
}

LoginController::~LoginController() = default;

void LoginController::setRemember(bool on)
{
    if (remember_ == on)
        return;
    remember_ = on;
    emit rememberChanged();
}

void LoginController::toggleObscure()
{
    obscure_ = !obscure_;
    emit obscureChanged();
}

// Nothing is trimmed here, so a user name of one space counts as filled although validate refuses
// it.
int LoginController::firstEmptyField(const QString &server, const QString &user, const QString &password)
{
    if (server.isEmpty())
        return Server;
    if (user.isEmpty())
        return User;
    if (password.isEmpty())
        return Password;
    return -1;
}

void LoginController::setField(Field field, const QString &text)
{
    // Taken before the store, since the index is worked out from the fields themselves. With the
    // server filled and the password empty, the first letter of the user name moves it from User
    // to Password.
    const int firstEmpty = firstEmptyField();
    switch (field) {
    case Server:
        if (server_ != text) {
            server_ = text;
            emit serverChanged();
        }
        break;
    case User:
        if (user_ != text) {
            user_ = text;
            emit userChanged();
        }
        break;
    case Password:
        if (password_ != text) {
            password_ = text;
            emit passwordChanged();
        }
        break;
    }
    if (firstEmptyField() != firstEmpty)
        emit firstEmptyFieldChanged();
}

int LoginController::edit(Field field, const QString &text, int cursor)
{
    // A reference to the live field, not a copy: it holds the old text only until setField runs,
    // so both comparisons with it come first.
    const QString &before = field == Server ? server_ : field == User ? user_ : password_;
    // A link typed by hand (on a remote, letter by letter) waits for Enter: taken at its
    // first "password=" it would sign in with a cut password.
    const bool pasted = inserted(before, text, cursor) > 1;
    const Edit edited = filter(field, text, cursor);
    if (edited.text != before)
        dropStaleMessages(field);
    setField(field, edited.text);
    // takeLink_ reads server_, so the edit must already be stored. While a sign-in runs, a pasted
    // link just stays in the field as text.
    if (field == Server && pasted && !busy_ && takeLink_()) {
        // The task is not awaited: it runs at once up to its first suspension and carries on after
        // this method returns.
        login_();
        // The field now holds the server taken from the link, so the caret worked out for the
        // pasted text no longer fits and goes to the end.
        return int(server_.size());
    }
    return edited.cursor;
}

// Only the edited field loses its message; those under the other two stay. busy_ and autoSigning_
// are passed on unchanged, so typing does not end a sign-in under way.
void LoginController::dropStaleMessages(Field field)
{
    QString &message = field == Server ? validation_.server : field == User ? validation_.user : validation_.password;
    if (!message.isEmpty()) {
        message.clear();
        emit validationChanged();
    }
    // A failed sign-in is about the account the three fields name together.
    if (!error_.isEmpty())
        setState(busy_, autoSigning_, QString());
}

bool LoginController::serverEntered()
{
    // The busy test comes first because takeLink_ rewrites all three fields.
    if (busy_ || !takeLink_())
        return false;
    login_();
    return true;
}

bool LoginController::takeLink_()
{
    // The link is parsed completely before the first setField, which overwrites the text it came
    // from. Without a link the form is left untouched.
    const std::optional<Credentials> account = Credentials::fromPlaylistLink(server_);
    if (!account)
        return false;
    qCInfo(lcApp) << "a playlist link was given; its account fills the form";
    setField(Server, account->server());
    setField(User, account->username());
    setField(Password, account->password());
    return true;
}

void LoginController::setState(bool busy, bool autoSigning, const QString &error)
{
    if (busy_ == busy && autoSigning_ == autoSigning && error_ == error)
        return;
    busy_ = busy;
    autoSigning_ = autoSigning;
    error_ = error;
    emit stateChanged();
}

void LoginController::onOpened(QQuickItem *view)
{
    // The form is prefilled without filtering: what the program stored is taken as it is.
    if (!addAccountMode_) {
        setField(Server, Storage::lastServer());
        setField(User, Storage::lastUsername());
    }
    // An account to retype replaces the prefill above and rules out the automatic sign-in, even
    // when autoLogin_ is set.
    if (retype_) {
        setField(Server, retype_->server);
        setField(User, retype_->user);
        setState(false, false, retypeText());
        return;
    }
    if (!autoLogin_ || !Storage::hasSavedCredentials())
        return;
    setState(busy_, true, error_);
    // At start the keys load once the window is up: the password opens when they are.
    if (Storage::keysLoaded() && !takeSaved_())
        return;
    startSavedLogin(view);
}

// Both early exits switch autoSigning_ off so the form comes back. When the password cannot be
// opened, server and user name are filled in first, so that only the password is asked for.
std::optional<Credentials> LoginController::takeSaved_()
{
    const std::optional<Credentials> saved = Storage::savedCredentials();
    if (!saved) {
        setState(false, false, error_);
        return std::nullopt;
    }
    setField(Server, saved->link());
    setField(User, saved->username());
    // Its password was made under another key: the form asks for it instead of failing.
    if (Storage::savedNeedsPassword()) {
        qCInfo(lcApp) << "the remembered password cannot be opened; it is asked for again";
        setState(false, false, retypeText());
        return std::nullopt;
    }
    setField(Password, saved->password());
    return saved;
}

void LoginController::startSavedLogin(QQuickItem *view)
{
    auto start = [this] {
        // The screen may have closed between the request and the first frame.
        if (isShown())
            savedLogin_();
    };
    // Signing in starts once the signing-in view is on screen.
    if (QQuickWindow *window = view ? view->window() : nullptr)
        connect(window, &QQuickWindow::frameSwapped, this, start,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    else
        QTimer::singleShot(0, this, start);
}

QCoro::Task<> LoginController::savedLogin_()
{
    const StillShown shown(this);
    co_await awaitKeys_();
    if (!shown)
        co_return;
    // The remembered credentials are handed over directly, so login_ neither validates nor reads
    // the fields for them.
    if (const std::optional<Credentials> saved = takeSaved_())
        co_await login_(*saved);
}

QCoro::Task<> LoginController::awaitKeys_()
{
    if (Storage::keysLoaded())
        co_return;
    // The controller can be deleted during the wait. This pointer lives in the coroutine's frame,
    // so it can still be tested afterwards.
    const QPointer<LoginController> self(this);
    // With this object as its context, the timer is dropped if the controller goes first.
    QTimer::singleShot(keyringWaitShownAfterMs, this, [this] {
        if (Storage::keysLoaded())
            return;
        qCInfo(lcApp) << "signing in waits for the keyring";
        setKeyringWait(keyringWaitText());
    });
    co_await Storage::loadKeys();
    if (self)
        setKeyringWait(QString());
}

void LoginController::setKeyringWait(const QString &text)
{
    if (keyringWait_ == text)
        return;
    keyringWait_ = text;
    emit keyringWaitChanged();
}

QCoro::QmlTask LoginController::login()
{
    if (!busy_)
        takeLink_();
    return login_();
}

QCoro::Task<> LoginController::login_(std::optional<Credentials> fromSaved)
{
    if (!fromSaved) {
        const Validation validation = validate(server_, user_, password_);
        const bool changed = validation.server != validation_.server || validation.user != validation_.user
                             || validation.password != validation_.password;
        validation_ = validation;
        if (changed)
            emit validationChanged();
        if (!validation.ok())
            co_return;
    }
    // autoSigning_ is kept, so an automatic sign-in still shows as one, while the last failure is
    // cleared.
    setState(true, autoSigning_, QString());

    // Copied before the first wait, so edits made while connecting do not change the account being
    // signed in.
    const Credentials credentials = fromSaved
        ? *fromSaved
        : Credentials(server_.trimmed(), server_.trimmed(), user_.trimmed(), password_); // a password is as typed
    const bool remember = remember_;
    const StillShown shown(this);

    QString failure;
    try {
        XtreamApi::Connection connection = co_await XtreamApi::connect(credentials);
        co_await awaitKeys_(); // the account's password is stored sealed
        // Remembered even when the screen has closed meanwhile; the home screen then stays shut.
        co_await enterHome(shown ? this : nullptr, std::move(connection), fromSaved || remember);
        co_return;
    } catch (...) {
        // Failures of the connection, the key wait and the home screen all end up here as one
        // text.
        failure = failureMessage(std::current_exception());
    }
    if (shown) {
        qCInfo(lcApp).noquote() << "sign-in failed:" << logsafe::redacted(failure); // as the form shows it
        // Also ends the automatic mode, so a failed automatic sign-in returns to the form that
        // takeSaved_ filled.
        setState(false, false, failure);
    }
}
