#pragma once
// Modal dialogs, messages that stay until closed and transient bottom messages, asked
// for from C++ and drawn by the root's QML. A dialog request is awaited: the coroutine resumes with the user's answer
// (any close other than the confirm button counts as "no").

#include <QCoro/QCoroTask>
#include <QHash>
#include "core/provided_singleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPromise>

class Prompts : public QObject, public ProvidedSingleton<Prompts>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr int noticeMs = 2000;
    static constexpr int errorMs = 4000;

    explicit Prompts(QObject *parent);
    ~Prompts() override;

    // True only when the right parental PIN was entered.
    QCoro::Task<bool> askPin(QString title = QStringLiteral("PIN Kodu"));
    // Title, one sentence, a "Vazgeç" (or `cancelText`) and a filled confirm button (red
    // when destructive).
    QCoro::Task<bool> confirm(QString title, QString text, QString confirmText, bool destructive = false,
                              QString cancelText = QString());
    // The cancel button's text of a confirm request.
    Q_INVOKABLE QString cancelTextOf(int request) const;

    // A new message replaces the one shown.
    Q_INVOKABLE void notice(const QString &text);
    Q_INVOKABLE void error(const QString &text); // also for confirmations of a change
    // A message that stays until the user closes it ("Tamam" or Escape): for what must
    // not pass unseen, such as a file of theirs that was set aside.
    Q_INVOKABLE void inform(const QString &title, const QString &text);

    // Called by the view when a dialog has closed.
    Q_INVOKABLE void answer(int request, bool result);

signals:
    void pinRequested(int request, const QString &title);
    void confirmRequested(int request, const QString &title, const QString &text, const QString &confirmText,
                          bool destructive);
    void messageShown(const QString &text, int durationMs);
    void informRequested(const QString &title, const QString &text);

private:
    QFuture<bool> open(int &request);

    int nextRequest_ = 1;
    QHash<int, QPromise<bool> *> pending_;
    QHash<int, QString> cancelTexts_;
};
