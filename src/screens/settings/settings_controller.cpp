/*
 * Turns the settings screen's row actions into writes on the one AppSettings instance and gives
 * the view its labels, indexes and text rows. No setting is cached here: a write comes back
 * through AppSettings::changed, which is passed on as settingsChanged so that the view reads the
 * indexes again. The parental lock, the PIN change and the reset are coroutines that wait for
 * dialogs between their steps. A new PIN travels through a promise: askNewPin() creates it and
 * signals the view, answerNewPin() fulfils it, and the waiting coroutine stores the result.
 */
#include "settings_controller.h"

#include "api/xtream_api.h"
#include "settings/app_settings.h"
#include "lists/time_text.h"
#include "core/log_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QCoro/QCoroFuture>

#include <initializer_list>

namespace {

AppSettings &settings()
{
    return AppSettings::instance();
}

// Puts a list's own entries before the shared languages. A drop-down sends back only a position,
// so an index belongs to one list: "tur" is 1 for audio, after one own entry, but 2 for subtitles,
// after two.
SettingsController::Choices languages(std::initializer_list<SettingsController::Choice> first)
{
    SettingsController::Choices choices(first);
    choices += {
        {QStringLiteral("tur"), QStringLiteral("Türkçe")},   {QStringLiteral("eng"), QStringLiteral("İngilizce")},
        {QStringLiteral("ger"), QStringLiteral("Almanca")},  {QStringLiteral("fre"), QStringLiteral("Fransızca")},
        {QStringLiteral("ara"), QStringLiteral("Arapça")},   {QStringLiteral("rus"), QStringLiteral("Rusça")},
    };
    return choices;
}

QStringList labelsOf(const SettingsController::Choices &choices)
{
    QStringList labels;
    for (const auto &choice : choices)
        labels.append(choice.second);
    return labels;
}

// Rows as the view's Repeater reads them.
QVariantList asMaps(const QList<SettingsController::InfoRow> &rows)
{
    QVariantList maps;
    for (const SettingsController::InfoRow &row : rows)
        maps.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    return maps;
}

} // namespace

const SettingsController::Choices &SettingsController::audioChoices()
{
    static const Choices choices = languages({{QString(), QStringLiteral("İçerik varsayılanı")}});
    return choices;
}

const SettingsController::Choices &SettingsController::subtitleChoices()
{
    static const Choices choices = languages(
        {{QStringLiteral("off"), QStringLiteral("Kapalı")}, {QString(), QStringLiteral("İçerik varsayılanı")}});
    return choices;
}

// Codes are compared exactly: in the audio list "eng" gives 2, while "deu" gives 0, since German
// is listed as "ger". Entry 0 is the content's default for audio but "off" for subtitles.
int SettingsController::choiceIndex(const Choices &choices, const QString &code)
{
    for (qsizetype i = 0; i < choices.size(); ++i)
        if (choices[i].first == code)
            return int(i);
    return 0;
}

QString SettingsController::statusText(const QString &status)
{
    // The words Xtream Codes servers send; any other is shown as sent.
    static const QHash<QString, QString> turkish{
        {QStringLiteral("active"), QStringLiteral("Aktif")},
        {QStringLiteral("expired"), QStringLiteral("Süresi dolmuş")},
        {QStringLiteral("banned"), QStringLiteral("Yasaklı")},
        {QStringLiteral("disabled"), QStringLiteral("Devre dışı")},
        {QStringLiteral("trial"), QStringLiteral("Deneme")},
    };
    if (status.trimmed().isEmpty())
        return QStringLiteral("-");
    // The lookup ignores outer spaces and case, so " Active " gives "Aktif", while the fallback
    // keeps the word untouched. QString::toLower() uses the C locale, so "TRIAL" becomes "trial"
    // on a Turkish system too.
    return turkish.value(status.trimmed().toLower(), status);
}

QList<SettingsController::InfoRow> SettingsController::accountRows(const AccountInfo &account, const QString &server)
{
    QList<InfoRow> rows{
        {QStringLiteral("Kullanıcı"), account.username},
        {QStringLiteral("Sunucu"), server},
        {QStringLiteral("Durum"), statusText(account.status)},
        {QStringLiteral("Bitiş Tarihi"), dmy(account.expDate)},
        {QStringLiteral("Bağlantı"),
         QStringLiteral("%1 / %2 aktif").arg(account.activeCons).arg(account.maxConnections)},
    };
    if (account.isTrial)
        rows.append({QStringLiteral("Tür"), QStringLiteral("Deneme hesabı")});
    return rows;
}

QList<SettingsController::InfoRow> SettingsController::aboutRows()
{
    return {
        {QStringLiteral("Sürüm"), QCoreApplication::applicationVersion()},
        {QStringLiteral("Günlük dosyası"), QDir::toNativeSeparators(logfile::defaultPath())},
    };
}

// The server is copied now because client_ is a QPointer and turns null once the client is
// deleted, while the account rows can still be read after that.
SettingsController::SettingsController(XtreamApi *client, AccountInfo account, QObject *parent)
    : ScreenController(parent)
    , client_(client)
    , server_(client ? client->credentials().server() : QString())
    , account_(std::move(account))
{
    setObjectName(QStringLiteral("settingsController"));
    connect(&settings(), &AppSettings::changed, this, &SettingsController::settingsChanged);
}

SettingsController::~SettingsController()
{
    // A change of PIN still waiting for its dialog ends without a new PIN.
    finishNewPin(QString());
}

XtreamApi *SettingsController::client() const
{
    return client_;
}

QVariantList SettingsController::accountRows() const
{
    return asMaps(accountRows(account_, server_));
}

// Named apart from aboutRows() because C++ does not allow a static and a non-static member
// function with the same name and parameters.
QVariantList SettingsController::aboutRowValues() const
{
    return asMaps(aboutRows());
}

QStringList SettingsController::audioLabels() const
{
    return labelsOf(audioChoices());
}

QStringList SettingsController::subtitleLabels() const
{
    return labelsOf(subtitleChoices());
}

QString SettingsController::lockDescription() const
{
    // The default PIN is never shown: a child can read this screen.
    return QStringLiteral("İçerik kategorileri PIN ile korunur.");
}

int SettingsController::audioIndex() const
{
    return choiceIndex(audioChoices(), settings().audioLang());
}

int SettingsController::subtitleIndex() const
{
    return choiceIndex(subtitleChoices(), settings().subtitleLang());
}

// Entry 1 turns the OLED setting on; every other index, -1 included, turns it off.
void SettingsController::chooseTheme(int index)
{
    settings().setOled(index == 1);
}

void SettingsController::chooseBuffer(int index)
{
    settings().setBufferLevel(index);
}

void SettingsController::chooseDensity(int index)
{
    settings().setCompactEpisodes(index == 1);
}

// An index outside the list, such as the -1 of a drop-down without a selection, leaves the stored
// code as it was.
void SettingsController::chooseAudio(int index)
{
    if (index >= 0 && index < audioChoices().size())
        settings().setAudioLang(audioChoices()[index].first);
}

void SettingsController::chooseSubtitle(int index)
{
    if (index >= 0 && index < subtitleChoices().size())
        settings().setSubtitleLang(subtitleChoices()[index].first);
}

void SettingsController::setAutoNext(bool on)
{
    settings().setAutoNext(on);
}

void SettingsController::setRememberPosition(bool on)
{
    settings().setRememberPosition(on);
}

void SettingsController::setEpisodeImages(bool on)
{
    settings().setEpisodeImages(on);
}

QCoro::QmlTask SettingsController::setParentalLock(bool on)
{
    return setParentalLock_(on);
}

QCoro::QmlTask SettingsController::changePin()
{
    return changePin_();
}

QCoro::QmlTask SettingsController::reset()
{
    return reset_();
}

// Switching on is immediate with an own PIN and otherwise asks for a new one first; switching off
// asks for the current PIN. A dialog left without an answer that counts changes nothing.
QCoro::Task<> SettingsController::setParentalLock_(bool on)
{
    if (on && settings().hasOwnPin()) {
        settings().setParentalLock(true);
        co_return;
    }
    if (on) {
        // The build's PIN is the same in every home: the parent chooses their own first.
        const StillShown shown(this);
        const QString pin = co_await askNewPin(QStringLiteral("Kilidi etkinleştirmeden önce kendi PIN kodunuzu belirleyin."));
        // The destructor also answers with a null PIN, so this check comes before any use of the
        // object.
        if (pin.isNull() || !shown)
            co_return;
        // The PIN is stored before the lock goes on, so the lock does not start out with the
        // build's PIN.
        settings().setPin(pin);
        settings().setParentalLock(true);
        if (prompts())
            prompts()->error(QStringLiteral("PIN kodu kaydedildi, yetişkin kategorileri kilitlendi"));
        co_return;
    }
    if (!prompts())
        co_return;
    // After this wait only the AppSettings instance is used and no member, which is why there is
    // no StillShown here.
    const bool pinRight = co_await prompts()->askPin();
    if (pinRight)
        settings().setParentalLock(false);
}

QFuture<QString> SettingsController::askNewPin(const QString &note)
{
    // A request still open gets a null answer, so its coroutine ends without a PIN before its
    // promise is replaced.
    finishNewPin(QString());
    newPin_ = std::make_unique<QPromise<QString>>();
    newPin_->start();
    // Taken before the signal: a directly connected view may answer at once, and finishNewPin()
    // then leaves newPin_ empty.
    QFuture<QString> answer = newPin_->future();
    emit newPinRequested(note);
    return answer;
}

void SettingsController::finishNewPin(const QString &text)
{
    if (!newPin_)
        return;
    // Moving the promise out empties newPin_ first, so a second answer finds nothing to finish and
    // the promise gets one result.
    const std::unique_ptr<QPromise<QString>> promise = std::move(newPin_);
    promise->addResult(text);
    promise->finish();
}

void SettingsController::answerNewPin(bool saved, const QString &text)
{
    // A null text stands for no new PIN; a saved one has at least 4 characters.
    finishNewPin(saved && acceptsNewPin(text) ? text : QString());
}

// Works only while the lock is on, and asks for the old PIN before the new one. Prompts is held in
// a local QPointer because it may be deleted during either wait.
QCoro::Task<> SettingsController::changePin_()
{
    if (!prompts() || !settings().parentalLock())
        co_return;
    const StillShown shown(this);
    const QPointer<Prompts> prompts = this->prompts();
    const bool pinRight = co_await prompts->askPin(QStringLiteral("Mevcut PIN"));
    if (!pinRight || !shown)
        co_return;
    const QString pin = co_await askNewPin(QString());
    if (pin.isNull())
        co_return;
    // The accepted PIN is stored even if the screen has closed since; only the message depends on
    // the screen.
    settings().setPin(pin);
    if (shown && prompts)
        prompts->error(QStringLiteral("PIN kodu değiştirildi"));
}

QCoro::Task<> SettingsController::reset_()
{
    if (!prompts())
        co_return;
    const StillShown shown(this);
    const QPointer<Prompts> prompts = this->prompts();
    // With the lock on, the PIN comes before the question, so a reset cannot be used to get round
    // the lock.
    if (settings().parentalLock()) {
        const bool pinRight = co_await prompts->askPin();
        if (!pinRight || !shown || !prompts)
            co_return;
    }
    const bool yes = co_await prompts->confirm(QStringLiteral("Varsayılanlara Dön"),
                                               QStringLiteral("Tüm ayarlar varsayılan değerlerine döndürülsün mü?"),
                                               QStringLiteral("Sıfırla"));
    if (yes)
        co_await settings().resetToDefaults();
}
