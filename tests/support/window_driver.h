#pragma once
// Driving a running QML window the way a user does, for GUI tests: finding items by
// name, the overlay's dialogs and messages, clicks, keys, typing, pasting and screenshots.

#include "support/quick_items.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <memory>

class WindowDriver
{
public:
    WindowDriver() = default;
    explicit WindowDriver(QQuickWindow *window) : window_(window) {}
    void attach(QQuickWindow *window) { window_ = window; }
    QQuickWindow *window() const { return window_; }

    // The shown item of that name, else a hidden one: a screen under the top one is hidden
    // and may hold items of the same names.
    QQuickItem *item(const QString &name) const
    {
        QQuickItem *any = nullptr;
        QQuickItem *shownOne = findItem(window_->contentItem(), name, [&](QQuickItem *found) {
            if (!any)
                any = found;
            return isShownInScene(found);
        });
        return shownOne ? shownOne : any;
    }
    bool shown(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // Dialogs and messages live in the window's overlay, outside the screens' tree.
    QObject *overlayObject(const char *name) const
    {
        for (QObject *found : window_->findChildren<QObject *>())
            if (found->objectName() == QLatin1String(name))
                return found;
        return nullptr;
    }
    QQuickItem *overlayItem(const char *name) const
    {
        QObject *found = overlayObject(name);
        if (!found)
            return nullptr;
        if (auto *quickItem = qobject_cast<QQuickItem *>(found))
            return quickItem;
        return found->property("contentItem").value<QQuickItem *>();
    }
    // The text of the transient bottom message once it shows.
    QString toastText() const
    {
        QQuickItem *toast = overlayItem("toast");
        return toast && toast->isVisible() ? toast->property("text").toString() : QString();
    }
    // Generous: a transition under a sanitizer on a loaded machine takes seconds.
    void waitForStack() const
    {
        QTRY_VERIFY_WITH_TIMEOUT(!item(QStringLiteral("navigationStack"))->property("busy").toBool(), 20000);
    }

    // Layouts are polished before a frame is drawn: after this, sizes and places are current.
    // Returns once a frame begun after this call is on screen: its bindings and layouts
    // saw every change made before the call. A frame the render thread was already drawing
    // when the call came does not count.
    void nextFrame() const
    {
        struct Progress
        {
            std::atomic<bool> begun{false};
            std::atomic<bool> drawn{false};
        };
        // Shared: the render thread may still be in the handler while this returns.
        auto progress = std::make_shared<Progress>();
        const auto begun = QObject::connect(window_, &QQuickWindow::afterAnimating, window_,
                                            [progress] { progress->begun = true; }, Qt::DirectConnection);
        const auto drawn = QObject::connect(
            window_, &QQuickWindow::frameSwapped, window_,
            [progress] {
                if (progress->begun)
                    progress->drawn = true;
            },
            Qt::DirectConnection);
        const auto unwatch = qScopeGuard([&] {
            QObject::disconnect(begun);
            QObject::disconnect(drawn);
        });
        window_->update();
        QTRY_VERIFY_WITH_TIMEOUT(progress->drawn.load(), 10000);
    }

    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void click(const QString &name) const { click(item(name)); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(window_, Qt::Key(key), modifiers);
    }
    // Focuses a field and replaces its text by typing.
    void type(const QString &field, const QString &typed) const
    {
        QQuickItem *input = item(field);
        QVERIFY(input);
        input->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(input->hasActiveFocus());
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        for (const QChar c : typed) {
            // A key named by a character carries ASCII only; other letters go as a key's text.
            if (c.unicode() < 0x80)
                QTest::keyClick(window_, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, window_, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Puts text on the clipboard and pastes it into a field at its end.
    void paste(const QString &field, const QString &pasted) const
    {
        QQuickItem *input = item(field);
        QVERIFY(input);
        input->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(input->hasActiveFocus());
        key(Qt::Key_End);
        QGuiApplication::clipboard()->setText(pasted);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    // With ZARVIO_SCREENSHOTS set to a folder, saves the window there as <name>.png.
    void snapshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("ZARVIO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300); // let animations settle
        window_->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private:
    QQuickWindow *window_ = nullptr;
};
