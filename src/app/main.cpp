#include "app/app_identity.h"
#include "app/heap_tuning.h"
#include "app/single_instance.h"
#include "app/startup_failure.h"
#include "app/zarvio_app.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "storage/storage.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QCoro/QCoroTask>

#include <clocale>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // Answered before anything else starts: no window, no display, no store.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Zarvio Player %s\n", qPrintable(applicationVersionText()));
            return 0;
        }
    }
    keepHeapWarmForLargeLists();
    ZarvioApp::prepareGraphics();
    QGuiApplication app(argc, argv);
    setApplicationIdentity();
    // libmpv refuses to start under a locale whose decimal point is not ".", and
    // QGuiApplication has just set the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    // The store is one process's: a second start wakes the first instead.
    SingleInstance instance(QFileInfo(PreferenceStore::defaultPath()).absolutePath());
    switch (instance.claim(app.arguments().mid(1))) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Unanswered:
        return showStartupFailure(QStringLiteral("Zarvio Player zaten açık, ancak yanıt vermiyor. Onu kapatıp yeniden deneyin."));
    }
    // A store that cannot be opened ends start-up here, with the reason in a window.
    try {
        PreferenceStore::openShared();
    } catch (const StoreError &error) {
        return showStartupFailure(QString::fromUtf8(error.what()));
    }
    QCoro::waitFor(Storage::init());
    QCoro::waitFor(AppSettings::instance().init());

    ZarvioApp root;
    if (!root.start())
        return 1;
    QObject::connect(&instance, &SingleInstance::activated, &root, &ZarvioApp::bringToFront);
    return app.exec();
}
