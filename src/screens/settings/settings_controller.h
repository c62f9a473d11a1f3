#pragma once
// The settings screen's behaviour: what each row writes to AppSettings, the parental lock
// and its PIN behind the PIN prompt, the reset with its question, and the account's rows.
// The values themselves are read from AppSettings whenever SettingsScreen.qml draws.

#include "api/account_info.h"

#include "ui/screen_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <utility>

class XtreamApi;
Q_MOC_INCLUDE("api/xtream_api.h")

class SettingsController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    // The "Hesap" rows: one map {label, value} each.
    Q_PROPERTY(QVariantList accountRows READ accountRows CONSTANT)
    // The "Hakkında" rows, the same way: the version and where the log file is.
    Q_PROPERTY(QVariantList aboutRows READ aboutRowValues CONSTANT)
    Q_PROPERTY(QStringList audioLabels READ audioLabels CONSTANT)
    Q_PROPERTY(QStringList subtitleLabels READ subtitleLabels CONSTANT)
    Q_PROPERTY(QString lockDescription READ lockDescription CONSTANT)
    // The drop-downs' entries for the stored codes.
    Q_PROPERTY(int audioIndex READ audioIndex NOTIFY settingsChanged)
    Q_PROPERTY(int subtitleIndex READ subtitleIndex NOTIFY settingsChanged)

public:
    // A language code and its label, in the order the drop-downs list them.
    using Choice = std::pair<QString, QString>;
    using Choices = QList<Choice>;
    static const Choices &audioChoices();
    static const Choices &subtitleChoices();
    // The entry a drop-down shows for a stored code: its own, else the first.
    static int choiceIndex(const Choices &choices, const QString &code);

    struct InfoRow
    {
        QString label;
        QString value;
        bool operator==(const InfoRow &) const = default;
    };
    static QList<InfoRow> accountRows(const AccountInfo &account, const QString &server);
    static QList<InfoRow> aboutRows();
    // The server's status word in Turkish where it is known.
    static QString statusText(const QString &status);
    // "Kaydet" of the new-PIN dialog closes it only for at least 4 characters.
    Q_INVOKABLE static bool acceptsNewPin(const QString &text) { return text.size() > 3; }

    static constexpr ScreenView view{"SettingsScreen", "settings"};

    // The session's client (only its server is read) and the sign-in's account status.
    SettingsController(XtreamApi *client, AccountInfo account, QObject *parent = nullptr);
    ~SettingsController() override;

    XtreamApi *client() const;
    const AccountInfo &account() const { return account_; }
    QVariantList accountRows() const;
    QVariantList aboutRowValues() const;
    QStringList audioLabels() const;
    QStringList subtitleLabels() const;
    QString lockDescription() const;

    int audioIndex() const;
    int subtitleIndex() const;

    // The rows' actions; each writes through AppSettings and does not wait.
    Q_INVOKABLE void chooseTheme(int index);
    Q_INVOKABLE void chooseBuffer(int index);
    Q_INVOKABLE void chooseDensity(int index);
    Q_INVOKABLE void chooseAudio(int index);
    Q_INVOKABLE void chooseSubtitle(int index);
    Q_INVOKABLE void setAutoNext(bool on);
    Q_INVOKABLE void setRememberPosition(bool on);
    Q_INVOKABLE void setEpisodeImages(bool on);
    // On at once; off only with the PIN.
    Q_INVOKABLE QCoro::QmlTask setParentalLock(bool on);
    Q_INVOKABLE QCoro::QmlTask changePin();
    Q_INVOKABLE QCoro::QmlTask reset();
    // The new-PIN dialog has closed: with the typed PIN after "Kaydet", else without.
    Q_INVOKABLE void answerNewPin(bool saved, const QString &text);

signals:
    void settingsChanged();
    // The view opens the new-PIN dialog and answers with answerNewPin().
    void newPinRequested(const QString &note);

private:
    QCoro::Task<> setParentalLock_(bool on);
    QCoro::Task<> changePin_();
    QCoro::Task<> reset_();
    // `note` says why, when the dialog needs it.
    QFuture<QString> askNewPin(const QString &note);
    void finishNewPin(const QString &text);

    const QPointer<XtreamApi> client_;
    const QString server_;
    const AccountInfo account_;
    std::unique_ptr<QPromise<QString>> newPin_;
};
