#pragma once
// A QML singleton whose one instance is made and owned by the composition root, which hands
// it over with provide() before the first view loads. The QML engine asks create() for it,
// but only when it cannot make one itself: the class must have no default constructor.

#include <QJSEngine>
#include <QPointer>

#include <type_traits>

class QQmlEngine;

template<class T>
class ProvidedSingleton
{
public:
    static void provide(T *instance)
    {
        static_assert(!std::is_default_constructible_v<T>, "the QML engine would make its own instance");
        instance_ = instance;
    }
    static T *provided() { return instance_; }

    static T *create(QQmlEngine *, QJSEngine *)
    {
        Q_ASSERT_X(instance_, "ProvidedSingleton", "no instance provided before the view loaded");
        QJSEngine::setObjectOwnership(instance_, QJSEngine::CppOwnership);
        return instance_;
    }

private:
    static inline QPointer<T> instance_;
};
