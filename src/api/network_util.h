#pragma once
// Small pieces shared by the request layer and the short-link resolution.

#include <QObject>
#include <QNetworkRequest>

// Objects whose signal may still be on the stack when a coroutine lets go of them.
struct LaterDeleter
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

inline const QByteArray &userAgent()
{
    static const QByteArray agent = QByteArrayLiteral("ZarvioPlayer/1.0");
    return agent;
}
