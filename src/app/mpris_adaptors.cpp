/*
 * Hangs both adaptors on the exported object, whose registration carries them onto the bus, and
 * announces the seeks that took effect.
 */
#include "mpris_adaptors.h"

MprisRootAdaptor::MprisRootAdaptor(QObject *object, MprisBridge *bridge)
    : QDBusAbstractAdaptor(object)
    , bridge_(bridge)
{
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *object, MprisBridge *bridge)
    : QDBusAbstractAdaptor(object)
    , bridge_(bridge)
{
}

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    // A refused seek returns -1 and stays silent; a jump to 0 is still announced.
    const qint64 target = bridge_->seekBy(Offset);
    if (target >= 0)
        emit Seeked(target);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    const qint64 target = bridge_->setPosition(TrackId.path(), Position);
    if (target >= 0)
        emit Seeked(target);
}
