/*
 * Owns one account's request layer and forwards cache clearing and closing to it.
 */
#include "xtream_api.h"

#include <utility>

XtreamApi::XtreamApi(Credentials credentials, QObject *parent)
    : QObject(parent)
    , requests_(std::move(credentials))
{
}

void XtreamApi::clearCache()
{
    requests_.clearCache();
}

void XtreamApi::dispose()
{
    requests_.dispose();
}
