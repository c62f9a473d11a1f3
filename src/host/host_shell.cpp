#include "host_shell.h"

#include "host/command_line.h"
#include "host/termination_signals.h"

#include "app/app_identity.h"
#include "app/heap_tuning.h"
#include "app/single_instance.h"
#include "app/startup_failure.h"
#include "app/zarvio_app.h"
#include "core/log_file.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "storage/storage.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_WIN
#include "win32/win32_host.h"

#include <QAbstractNativeEventFilter>

#include <windows.h>

namespace {

// The system tells every top-level window when the colour mode changes; the title bar
// follows at once.
class TitleBarThemeFollower : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType == "windows_generic_MSG") {
            const MSG *msg = static_cast<const MSG *>(message);
            if (msg->message == win32host::colorizationChangedMessage)
                win32host::applyTitleBarTheme(msg->hwnd);
        }
        return false;
    }
};

} // namespace
#endif

namespace {

QtMessageHandler consoleHandler = nullptr;

// Qt ends the process (qFatal) when its window system cannot start: no display, or one
// that does not answer. The user reads why, in place of an abort.
void displayFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        consoleHandler(type, context, message);
        return;
    }
    std::fputs("Zarvio Player bir ekrana bağlanamadı. Programı bir masaüstü oturumunda (X11 ya da Wayland) "
               "başlatın: DISPLAY ya da WAYLAND_DISPLAY çalışan bir ekranı göstermeli.\n",
               stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// Answers --help, --version and an unknown option; the exit status, or -1 to start.
int answerCommandLine(const QStringList &arguments)
{
    const CommandLine line = CommandLine::parse(arguments);
    switch (line.action) {
    case CommandLine::Action::Run:
        return -1;
    case CommandLine::Action::Help:
        std::fputs(qPrintable(CommandLine::helpText(QDir::toNativeSeparators(logfile::defaultPath()))), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("Zarvio Player %s\n", qPrintable(applicationVersionText()));
        return 0;
    case CommandLine::Action::Unknown:
        std::fprintf(stderr, "ZarvioPlayer: bilinmeyen seçenek: %s\nSeçenekler için: ZarvioPlayer --help\n",
                     qPrintable(line.unknown));
        return 2;
    }
    return -1;
}

} // namespace

QStringList entryArguments(int argc, char **argv)
{
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    for (const std::string &argument : win32host::entryArguments())
        arguments << QString::fromStdString(argument);
#else
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
#endif
    return arguments;
}

int runHostShell(int argc, char **argv)
{
#ifdef Q_OS_WIN
    win32host::attachConsole();
    const win32host::ComApartment com;
#endif
    const QStringList arguments = entryArguments(argc, argv);
    // Answered before anything else starts: no window, no display, no store.
    if (const int status = answerCommandLine(arguments); status >= 0)
        return status;
    keepHeapWarmForLargeLists();
    ZarvioApp::prepareGraphics();
    consoleHandler = qInstallMessageHandler(displayFailure);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(consoleHandler);
    setApplicationIdentity();
    setWindowIdentity();
    // libmpv refuses to start under a locale whose decimal point is not ".", and
    // QGuiApplication has just set the locale from the environment.
    std::setlocale(LC_NUMERIC, "C");
    // The store is one process's: a second start wakes the first instead.
    SingleInstance instance(QFileInfo(PreferenceStore::defaultPath()).absolutePath());
    switch (instance.claim(arguments)) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Unanswered:
        return showStartupFailure(QStringLiteral("Zarvio Player zaten açık, ancak yanıt vermiyor. Onu kapatıp yeniden deneyin."));
    }
    // Only the one running program writes the log file; a folder that cannot be made leaves
    // the console alone.
    logfile::start();
    // A store that cannot be opened ends start-up here, with the reason in a window.
    try {
        PreferenceStore::openShared();
    } catch (const StoreError &error) {
        return showStartupFailure(QString::fromUtf8(error.what()));
    }
    QCoro::waitFor(Storage::init());
    QCoro::waitFor(AppSettings::instance().init());
    ZarvioApp root;
    // The window: "Zarvio Player" at (10, 10), 1280 × 800 logical pixels, shown at its
    // first frame.
    if (!root.start())
        return 1;
    QObject::connect(&instance, &SingleInstance::activated, &root, &ZarvioApp::bringToFront);
#ifdef Q_OS_WIN
    win32host::applyTitleBarTheme(reinterpret_cast<void *>(root.window()->winId()));
    TitleBarThemeFollower themeFollower;
    app.installNativeEventFilter(&themeFollower);
#endif
    const TerminationSignals endGently;
    return app.exec();
}
