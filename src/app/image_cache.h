#pragma once

#include <QQmlNetworkAccessManagerFactory>

// Network access for QML images with a disk cache, so posters and logos are not
// downloaded again on every visit.
class CachingNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    static constexpr qint64 maximumCacheBytes = 256ll * 1024 * 1024;
    QNetworkAccessManager *create(QObject *parent) override;
};
