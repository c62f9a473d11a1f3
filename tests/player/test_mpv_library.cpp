// The player's libmpv is loaded on the first use of its table, once for the process and
// from any thread, and not before: this program does not link to libmpv. A library that
// cannot be loaded, or lacks a function, leaves the table unloaded and is named in the log.

#include "player/mpv_library.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <clocale>
#include <optional>
#include <thread>

namespace {

// Whether libmpv is mapped into this process; empty when the map cannot be read.
std::optional<bool> libmpvMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return std::nullopt;
    return maps.readAll().contains("/libmpv.so");
}

const char *const functions[] = {
    "mpv_create", "mpv_initialize", "mpv_terminate_destroy", "mpv_error_string", "mpv_set_option_string",
    "mpv_observe_property", "mpv_request_log_messages", "mpv_set_wakeup_callback", "mpv_command_async",
    "mpv_set_property_async", "mpv_get_property", "mpv_free_node_contents", "mpv_wait_event",
    "mpv_render_context_create", "mpv_render_context_set_update_callback", "mpv_render_context_render",
    "mpv_render_context_free",
};

} // namespace

class TestMpvLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // libmpv makes no handle under another numeric locale.
        std::setlocale(LC_NUMERIC, "C");
    }

    void loadedOnFirstUseOnce()
    {
        const std::optional<bool> before = libmpvMapped();
        if (before)
            QVERIFY2(!*before, "libmpv was loaded before its first use");

        // Two threads asking at once get the same table.
        const MpvLibrary *elsewhere = nullptr;
        std::thread other([&elsewhere] { elsewhere = &mpv(); });
        const MpvLibrary *here = &mpv();
        other.join();
        QCOMPARE(elsewhere, here);
        QCOMPARE(&mpv(), here);

        QVERIFY(here->loaded);
        QVERIFY(here->create && here->initialize && here->terminate_destroy && here->error_string);
        QVERIFY(here->set_option_string && here->observe_property && here->request_log_messages);
        QVERIFY(here->set_wakeup_callback && here->command_async && here->set_property_async);
        QVERIFY(here->get_property && here->free_node_contents && here->wait_event);
        QVERIFY(here->render_context_create && here->render_context_set_update_callback);
        QVERIFY(here->render_context_render && here->render_context_free);
        if (before)
            QVERIFY(*libmpvMapped());

        // The table works: a handle is made and destroyed through it.
        mpv_handle *handle = here->create();
        QVERIFY(handle);
        here->terminate_destroy(handle);
    }

    void missingLibraryIsNamed()
    {
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("^libmpv could not be loaded \\(zarvio-no-such-libmpv/2\\)")));
        const MpvLibrary table = MpvLibrary::load({{QStringLiteral("zarvio-no-such-libmpv"), 2}});
        QVERIFY(!table.loaded);
        QVERIFY(!table.create);
    }

    void libraryWithoutTheFunctionsNamesEachMissingOne()
    {
        // Qt's core library is loaded here and has none of them.
        for (const char *function : functions)
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(QStringLiteral("^libmpv at .*Qt6Core.* has no %1$").arg(QLatin1String(function))));
        const MpvLibrary table = MpvLibrary::load({{QStringLiteral("Qt6Core"), 6}});
        QVERIFY(!table.loaded);
        QVERIFY(!table.create && !table.render_context_free);
    }

    void laterNamesAreTriedWhenAnEarlierOneIsMissing()
    {
        const MpvLibrary table =
            MpvLibrary::load({{QStringLiteral("zarvio-no-such-libmpv"), 2}, MpvLibrary::defaultNames().constFirst()});
        QVERIFY(table.loaded);
        QVERIFY(table.create == mpv().create); // the same library, already loaded
    }
};

QTEST_GUILESS_MAIN(TestMpvLibrary)
#include "test_mpv_library.moc"
