#pragma once
// The users screen's behaviour: the saved accounts as cards, switching to one (a fresh
// sign-in and a new home screen), deleting one and adding one through the login screen.
// UsersScreen.qml only draws it.

#include "api/credentials.h"

#include "ui/screen_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>

class XtreamApi;
Q_MOC_INCLUDE("api/xtream_api.h")

class UsersController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    // One map per saved account, in stored order: key, link, username, letter, current.
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY accountsChanged)
    // The key of the account whose sign-in runs; empty while none does.
    Q_PROPERTY(QString pendingKey READ pendingKey NOTIFY pendingKeyChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY pendingKeyChanged)
    // The card the focus belongs on: the current account's when the screen opens, the one
    // that took a deleted card's place (or the one before, for the last); -1 for none.
    Q_PROPERTY(int focusRow READ focusRow NOTIFY accountsChanged)

public:
    // "link|username": what makes two saved accounts the same one.
    static QString key(const Credentials &c);
    // The avatar's letter: the user name's first character in upper case, "?" for none.
    static QString avatarLetter(const QString &username);
    // The delete dialog's sentence.
    static QString deleteQuestion(const QString &username);

    static constexpr ScreenView view{"UsersScreen", "users"};

    // The running session's client; only its credentials are read.
    explicit UsersController(XtreamApi *client, QObject *parent = nullptr);
    ~UsersController() override;

    QVariantList accounts() const;
    const QString &pendingKey() const { return pendingKey_; }
    bool busy() const { return !pendingKey_.isEmpty(); }
    bool isCurrent(const Credentials &c) const;
    int focusRow() const;

    // Reads the saved accounts again (the screen came back into view).
    Q_INVOKABLE void redraw() { emit accountsChanged(); }

    // The card buttons, naming the account by its key; nothing while a sign-in runs. Once
    // the screen has closed, a running sign-in completes its storage steps only.
    Q_INVOKABLE QCoro::QmlTask login(const QString &accountKey);
    Q_INVOKABLE QCoro::QmlTask remove(const QString &accountKey);
    // The plus action: the login screen in add-account mode.
    Q_INVOKABLE void addAccount();

signals:
    void accountsChanged();
    void pendingKeyChanged();

private:
    QCoro::Task<> login_(QString accountKey);
    QCoro::Task<> remove_(QString accountKey);
    std::optional<Credentials> find(const QString &accountKey) const;
    void setPendingKey(const QString &accountKey);

    const Credentials current_; // kept by value: the running account stays known after its client has gone
    int deletedRow_ = -1;
    QString pendingKey_;
};
