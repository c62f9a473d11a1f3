/*
 * Gives the QML engine network managers with a disk cache under the platform's cache location; the
 * cache object belongs to its manager, the manager to `parent`.
 */
#include "image_cache.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

QNetworkAccessManager *CachingNetworkFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images")));
    cache->setMaximumCacheSize(maximumCacheBytes);
    manager->setCache(cache);
    return manager;
}
