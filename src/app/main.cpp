#include "app/app_identity.h"
#include "app/heap_tuning.h"
#include "app/zarvio_app.h"
#include "settings/app_settings.h"
#include "storage/storage.h"

#include <QGuiApplication>
#include <QCoro/QCoroTask>

#include <clocale>

int main(int argc, char **argv)
{
    keepHeapWarmForLargeLists();
    ZarvioApp::prepareGraphics();
    QGuiApplication app(argc, argv);
    setApplicationIdentity();
    // libmpv refuses to start under a locale whose decimal point is not ".", and
    // QGuiApplication has just set the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    // A store that cannot be opened ends start-up here, before any window.
    QCoro::waitFor(Storage::init());
    QCoro::waitFor(AppSettings::instance().init());

    ZarvioApp root;
    if (!root.start())
        return 1;
    return app.exec();
}
