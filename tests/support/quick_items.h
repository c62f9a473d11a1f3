#pragma once
// Finding the items of a running QML scene by their objectName, for GUI tests.

#include <QQuickItem>
#include <QString>

// True when the item and all its ancestors are visible.
inline bool isShownInScene(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (!item->isVisible())
            return false;
    return true;
}

// The first item of that name, in tree order, that `accept` takes.
template<class Accept>
QQuickItem *findItem(QQuickItem *root, const QString &name, Accept &&accept)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && accept(root))
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name, accept))
            return found;
    return nullptr;
}

inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The object name of the item or of its nearest named parent.
inline QString nameOf(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (!item->objectName().isEmpty())
            return item->objectName();
    return {};
}

// The item of that name holding the focus, or the focus itself inside it.
inline QQuickItem *focusedNamed(QQuickItem *focused, const QString &name)
{
    for (; focused; focused = focused->parentItem())
        if (focused->objectName() == name)
            return focused;
    return nullptr;
}

// The row of a view's delegate: its own index or its cell's.
inline int rowOf(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (const QVariant index = item->property("index"); index.isValid())
            return index.toInt();
    return -1;
}
