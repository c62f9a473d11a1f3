#pragma once
// The login screen's behaviour: prefilling the form, taking what is typed or pasted into
// each field, taking a provider's playlist link, validating, signing in (by hand or with the remembered credentials), recording the
// account and handing the new session to a home screen. LoginScreen.qml only draws it.

#include "api/credentials.h"

#include "ui/screen_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QString>

#include <optional>


class LoginController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool autoLogin READ autoLogin CONSTANT)
    Q_PROPERTY(bool addAccountMode READ addAccountMode CONSTANT)

    Q_PROPERTY(QString server READ server NOTIFY serverChanged)
    Q_PROPERTY(QString user READ user NOTIFY userChanged)
    Q_PROPERTY(QString password READ password NOTIFY passwordChanged)
    // Where the focus goes when the form shows: the first empty field, -1 when all are
    // filled (then the sign-in button).
    Q_PROPERTY(int firstEmptyField READ firstEmptyField NOTIFY firstEmptyFieldChanged)
    Q_PROPERTY(QString serverError READ serverError NOTIFY validationChanged)
    Q_PROPERTY(QString userError READ userError NOTIFY validationChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY validationChanged)
    Q_PROPERTY(bool obscure READ obscure NOTIFY obscureChanged)
    Q_PROPERTY(bool remember READ remember WRITE setRemember NOTIFY rememberChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool autoSigning READ autoSigning NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    // Why signing in waits, while the desktop's keyring is slow to give the password key.
    Q_PROPERTY(QString keyringWait READ keyringWait NOTIFY keyringWaitChanged)

public:
    enum Field { Server, User, Password };
    Q_ENUM(Field)

    // The messages under the fields; empty where the field is fine.
    struct Validation
    {
        QString server;
        QString user;
        QString password;
        bool ok() const { return server.isEmpty() && user.isEmpty() && password.isEmpty(); }
    };
    static int firstEmptyField(const QString &server, const QString &user, const QString &password);
    static Validation validate(const QString &server, const QString &user, const QString &password);

    // A field's text after an edit, and where the caret lands.
    struct Edit
    {
        QString text;
        int cursor = 0;
    };
    // The text with every whitespace character removed.
    static Edit dropWhitespace(const QString &text, int cursor);
    // What a field keeps of an edit: the server drops all whitespace, a user name and a
    // password keep theirs (a user name loses its ends only when signing in).
    static Edit filter(Field field, const QString &text, int cursor);
    // How many characters an edit put in at once: one when typed, more when pasted.
    static qsizetype inserted(const QString &before, const QString &after, int cursor);

    static constexpr ScreenView view{"LoginScreen", "login"};

    // A saved account whose password must be typed again; it fills the form.
    struct Retype
    {
        QString server;
        QString user;
    };

    // Fixed for the life of the screen.
    explicit LoginController(bool autoLogin = false, bool addAccountMode = false,
                             std::optional<Retype> retype = std::nullopt, QObject *parent = nullptr);
    ~LoginController() override;

    bool autoLogin() const { return autoLogin_; }
    bool addAccountMode() const { return addAccountMode_; }
    static QString retypeText() { return QStringLiteral("Kayıtlı şifre okunamadı; lütfen şifreyi yeniden girin."); }
    static QString keyringWaitText() { return QStringLiteral("Anahtarlık yanıt bekleniyor…"); }
    // A wait shorter than this says nothing, so a keyring that answers at once never flashes a line.
    static constexpr int keyringWaitShownAfterMs = 400;

    const QString &server() const { return server_; }
    const QString &user() const { return user_; }
    const QString &password() const { return password_; }
    int firstEmptyField() const { return firstEmptyField(server_, user_, password_); }
    const QString &serverError() const { return validation_.server; }
    const QString &userError() const { return validation_.user; }
    const QString &passwordError() const { return validation_.password; }
    bool obscure() const { return obscure_; }
    bool remember() const { return remember_; }
    void setRemember(bool on);
    bool busy() const { return busy_; }
    bool autoSigning() const { return autoSigning_; }
    const QString &error() const { return error_; }
    const QString &keyringWait() const { return keyringWait_; }

    // The user typed or pasted into a field; answers the caret position in what the field
    // keeps. A change drops the field's message and the failed sign-in's. A playlist link
    // pasted as the server signs in.
    Q_INVOKABLE int edit(Field field, const QString &text, int cursor);
    // Enter in the server field: a playlist link there signs in (true); otherwise the
    // focus moves on (false).
    Q_INVOKABLE bool serverEntered();
    Q_INVOKABLE void toggleObscure();
    // Enter in the password field or the sign-in button; a playlist link in the server
    // field gives the account. Once the screen has closed, a sign-in still running neither
    // navigates nor shows anything.
    Q_INVOKABLE QCoro::QmlTask login();

signals:
    void serverChanged();
    void userChanged();
    void passwordChanged();
    void firstEmptyFieldChanged();
    void validationChanged();
    void obscureChanged();
    void rememberChanged();
    void stateChanged();
    void keyringWaitChanged();

protected:
    // Fills the form and, when asked to, signs in by itself once the view's first frame is
    // on screen. The navigator receives the home screen.
    void onOpened(QQuickItem *view) override;

private:
    // Signs in with the form (no credentials given) or with remembered credentials.
    QCoro::Task<> login_(std::optional<Credentials> fromSaved = {});
    void setField(Field field, const QString &text);
    // The user changed a field: its own message and the last sign-in's failure no longer
    // describe the form.
    void dropStaleMessages(Field field);
    // A playlist link in the server field: its account fills the form (only the plain
    // server stays in the field, and is stored). False when the field holds none.
    bool takeLink_();
    void setState(bool busy, bool autoSigning, const QString &error);
    void startSavedLogin(QQuickItem *view);
    // Fills the form from the remembered account: none when it cannot sign in by itself.
    std::optional<Credentials> takeSaved_();
    // Signs in with the remembered account once its password can be opened.
    QCoro::Task<> savedLogin_();
    // Until the password keys are loaded, saying so when it takes a while.
    QCoro::Task<> awaitKeys_();
    void setKeyringWait(const QString &text);

    const bool autoLogin_;
    const bool addAccountMode_;
    const std::optional<Retype> retype_;
    QString server_;
    QString user_;
    QString password_;
    Validation validation_;
    bool obscure_ = true;
    bool remember_ = true;
    bool busy_ = false;
    bool autoSigning_ = false;
    QString error_;
    QString keyringWait_;
};
