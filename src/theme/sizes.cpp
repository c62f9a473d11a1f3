/*
 * Passes the parent on to QObject; the sizes themselves are constexpr functions in the header.
 */
#include "sizes.h"

Sizes::Sizes(QObject *parent)
    : QObject(parent)
{
}
