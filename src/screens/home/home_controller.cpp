/*
 * Runs the home screen of a signed-in account and the way in and out of it. enterHome() saves the
 * sign-in as asked and opens the screen, whose controller then owns the API client, the resume row
 * and the guide session. onOpened() switches storage to the account before starting the row and
 * the guide, because both read what is kept per account. The section buttons open further screens
 * with the same client, and logout_() forgets the credentials before it disposes of the client and
 * returns to the login screen.
 */
#include "home_controller.h"

#include "api/xtream_api.h"
#include "api/xtream_exception.h"
#include "screens/categories/category_page_controller.h"
#include "screens/home/continue_watching.h"
#include "screens/guide/guide_controller.h"
#include "screens/guide/guide_session.h"
#include "screens/saved/favorites_controller.h"
#include "screens/saved/history_controller.h"
#include "screens/recordings/recordings_controller.h"
#include "screens/login/login_controller.h"
#include "screens/settings/settings_controller.h"
#include "screens/users/users_controller.h"
#include "storage/storage.h"
#include "lists/time_text.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

namespace {

// Monday comes first, to match QDate::dayOfWeek(), which counts from 1 for Monday to 7 for Sunday.
const char *const weekdays[] = {"Pzt", "Sal", "Çar", "Per", "Cum", "Cmt", "Paz"};
const char *const months[] = {"Oca", "Şub", "Mar", "Nis", "May", "Haz",
                              "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};

QString monthName(int month)
{
    // An invalid QDate reports month 0; the clamp turns that into the first name where the index
    // would otherwise be -1.
    return QString::fromUtf8(months[std::clamp(month, 1, 12) - 1]);
}

QString weekdayName(int dayOfWeek)
{
    return QString::fromUtf8(weekdays[std::clamp(dayOfWeek, 1, 7) - 1]);
}

} // namespace

QString HomeController::expiryText(const std::optional<QDateTime> &end)
{
    // A missing or unreadable end date reads as unlimited.
    if (!end || !end->isValid())
        return QStringLiteral("Sınırsız");
    // The day is the viewer's local one: an end at 22:30 UTC on 4 March is shown as "05 Mar, 2025"
    // in a UTC+3 zone.
    const QDate date = end->toLocalTime().date();
    return QStringLiteral("%1 %2, %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(monthName(date.month()))
        .arg(date.year());
}

QString HomeController::clockText(const QDateTime &now)
{
    const QDate date = now.date();
    // After the time, Wednesday 5 March 2025 reads "Çar, 5 Mar 2025"; the day is not padded here,
    // unlike in expiryText().
    return QStringLiteral("%1 | %2, %3 %4 %5")
        .arg(hhmm(now), weekdayName(date.dayOfWeek()))
        .arg(date.day())
        .arg(monthName(date.month()))
        .arg(date.year());
}

QString HomeController::trialText(const AccountInfo &account, const QDate &today)
{
    if (!account.isTrial || !account.expDate || !account.expDate->isValid())
        return QString();
    // Counts calendar days, not hours: a trial that ends at 00:10 tomorrow says "yarın" even late
    // this evening. One that has ended, or ends more than trialWarningDays away, gives no text.
    const qint64 days = today.daysTo(account.expDate->toLocalTime().date());
    if (days < 0 || days > trialWarningDays)
        return QString();
    const QString when = days == 0 ? QStringLiteral("bugün")
        : days == 1                ? QStringLiteral("yarın")
                                   : QString::number(days) + QStringLiteral(" gün sonra");
    return QStringLiteral("Deneme hesabınız %1 bitiyor.").arg(when);
}

bool HomeController::isCompact(qreal width)
{
    return width < 700;
}

qreal HomeController::sideMargin(qreal width)
{
    // Widths below 700 get 14, from 700 up to 1099 get 32, and from 1100 on 60.
    if (isCompact(width))
        return 14;
    return width < 1100 ? 32 : 60;
}

HomeController::HomeController(std::unique_ptr<XtreamApi> api, AccountInfo account, QObject *parent)
    : ScreenController(parent), api_(api.release()), account_(std::move(account)), now_(QDateTime::currentDateTime())
{
    // The QObject parent takes over the ownership released from the unique_ptr. CppOwnership keeps
    // the QML engine from deleting the client when a script lets go of it.
    api_->setParent(this);
    QQmlEngine::setObjectOwnership(api_, QQmlEngine::CppOwnership);
    clock_.setInterval(clockInterval);
    connect(&clock_, &QTimer::timeout, this, &HomeController::tick);
    continue_ = new ContinueWatching(this, api_, this);
    // The session becomes a child of the client, which is where GuideSession::of() looks for it.
    guide_ = new GuideSession(api_, this);
}

HomeController::~HomeController() = default;

void HomeController::onOpened(QQuickItem *)
{
    now_ = QDateTime::currentDateTime();
    emit nowChanged();
    // The namespace switches at once; the one-time move of old lists may finish later.
    Storage::setAccount(api_->credentials());
    // Neither start is waited for: the row fills once its filter is read, and the guide is
    // imported in the background.
    continue_->start();
    guide_->start();
    clock_.start();
}

void HomeController::onClosed()
{
    clock_.stop();
}

void HomeController::tick()
{
    // A covered screen is left alone, so its bindings are not evaluated for a clock nobody sees;
    // the time catches up at the first tick after it shows again.
    if (!isShown())
        return;
    now_ = QDateTime::currentDateTime();
    emit nowChanged();
}

void HomeController::openSection(ContentKind section)
{
    // Without a navigator the screen is not in a window, and the request is dropped; the other
    // open methods do the same.
    if (Navigator *navigator = this->navigator())
        navigator->open<CategoryPageController>(api_, section);
}

void HomeController::openHistory()
{
    if (Navigator *navigator = this->navigator())
        navigator->open<HistoryController>(api_);
}

void HomeController::openRecordings()
{
    if (Navigator *navigator = this->navigator())
        navigator->open<RecordingsController>();
}

void HomeController::openFavorites()
{
    if (Navigator *navigator = this->navigator())
        navigator->open<FavoritesController>(api_);
}

void HomeController::openSettings()
{
    if (Navigator *navigator = this->navigator())
        navigator->open<SettingsController>(api_, account_);
}

void HomeController::openUsers()
{
    // The users screen reads the running account from the client's credentials.
    if (Navigator *navigator = this->navigator())
        navigator->open<UsersController>(api_);
}

void HomeController::openGuide()
{
    if (Navigator *navigator = this->navigator())
        navigator->open<GuideController>(api_, Category{Category::allId, QString()});
}

void HomeController::refresh()
{
    // The cache goes first, so lists asked for from now on come from the server. The guide refresh
    // counts as asked by the viewer, so its failure is shown; while an import already runs it does
    // nothing.
    api_->clearCache();
    guide_->refresh();
    if (Prompts *prompts = this->prompts())
        prompts->notice(QStringLiteral("Kanal ve içerik listeleri yenilenecek."));
}

QCoro::QmlTask HomeController::logout()
{
    return logout_();
}

QCoro::Task<> HomeController::logout_()
{
    if (!prompts())
        co_return;
    // Once confirmed, the sign-out goes through even when the screen has closed meanwhile.
    const QPointer<HomeController> alive(this);
    const bool yes = co_await prompts()->confirm(QStringLiteral("Çıkış Yap"),
                                                 QStringLiteral("Hesaptan çıkış yapmak istediğinize emin misiniz?"),
                                                 QStringLiteral("Çıkış Yap"));
    // The controller may be destroyed while the question is open, so alive is tested before any
    // member is used, here and after the next wait.
    if (!yes || !alive)
        co_return;
    QString failure;
    try {
        co_await Storage::clearCredentials();
    } catch (...) {
        // The exception is available only inside the handler, so its message is taken here and
        // shown further down.
        failure = failureMessage(std::current_exception());
    }
    if (!alive)
        co_return;
    // Not forgotten on disk: the next start would sign in again, so the session stays.
    if (!failure.isEmpty()) {
        if (prompts())
            prompts()->error(failure);
        co_return;
    }
    // Reached only when the credentials are gone from disk. The client is shut down even if the
    // screen is no longer shown; only the move to the login screen depends on that.
    api_->dispose();
    if (!isShown() || !navigator())
        co_return;
    navigator()->openAlone<LoginController>(false, false);
}

void openHomeScreen(Navigator &navigator, std::unique_ptr<XtreamApi> api, AccountInfo account)
{
    navigator.openAlone<HomeController>(std::move(api), std::move(account));
}

namespace {

// Reports a failure as text and does not throw, so that enterHome() can go on. The steps run in
// order and the first failure skips the rest. The credentials are taken by value because the
// coroutine uses them across its waits.
QCoro::Task<QString> rememberAccount(Credentials credentials, bool keepSignIn)
{
    try {
        co_await Storage::saveLastLogin(credentials);
        co_await Storage::addAccount(credentials);
        // Not keeping the sign-in also clears credentials saved earlier, which would otherwise
        // remain for the next start.
        if (keepSignIn)
            co_await Storage::saveCredentials(credentials);
        else
            co_await Storage::clearCredentials();
    } catch (...) {
        co_return QStringLiteral("Giriş yapıldı, ancak hesap hatırlanamadı. ")
            + failureMessage(std::current_exception());
    }
    co_return QString();
}

} // namespace

QCoro::Task<> enterHome(ScreenController *from, XtreamApi::Connection connection, bool keepSignIn)
{
    // from may be closed or destroyed while the account is saved, so what is needed from it is
    // taken beforehand in guarded form.
    const ScreenController::StillShown shown(from);
    const QPointer<Navigator> navigator = from ? from->navigator() : nullptr;
    const QPointer<Prompts> prompts = from ? from->prompts() : nullptr;
    // The client's credentials carry the server a short link resolved to.
    const QString notKept = co_await rememberAccount(connection.api->credentials(), keepSignIn);
    // If the viewer has left the screen meanwhile, home does not open over wherever they went, and
    // the connection is released with this coroutine.
    if (!shown || !navigator)
        co_return;
    // An account that could not be remembered still gets its home screen. The message comes after
    // the switch, through the prompts held from before, so it is shown over the new screen.
    openHomeScreen(*navigator, std::move(connection.api), std::move(connection.account));
    if (!notKept.isEmpty() && prompts)
        prompts->error(notKept);
}
