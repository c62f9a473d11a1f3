#include "zarvio_app.h"

#include "app/poster_images.h"
#include "app/key_bindings.h"
#ifdef ZARVIO_HAVE_MPRIS
#include "app/mpris_service.h"
#endif
#include "core/logging.h"
#include "screens/login/login_controller.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "storage/secret_box.h"
#include "storage/storage.h"
#include "theme/color_tokens.h"

#include <QCoro/QCoroQml>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtQml>
#include <QtQml/qqmlextensionplugin.h>

#ifdef ZARVIO_WARM_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <thread>
#endif

// The layers' QML modules are static plugins.
Q_IMPORT_QML_PLUGIN(Zarvio_ApiPlugin)
Q_IMPORT_QML_PLUGIN(Zarvio_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Zarvio_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Zarvio_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zarvio_ListsPlugin)
Q_IMPORT_QML_PLUGIN(Zarvio_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Zarvio_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Zarvio_ScreensPlugin)

ZarvioApp::ZarvioApp(QObject *parent)
    : QObject(parent)
    , navigator_(nullptr)
    , prompts_(nullptr)
    , colorTokens_(nullptr)
{
}

ZarvioApp::~ZarvioApp() = default;

void ZarvioApp::prepareGraphics()
{
    // The video item renders through OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The program's own texts are Turkish literals; the locale only touches Qt's own texts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
#ifdef ZARVIO_WARM_FONTCONFIG
    // Reading the font configuration takes a while; it goes on beside the display's set-up,
    // and the first text finds it done.
    std::thread([] { FcInit(); }).detach();
#endif
}

bool ZarvioApp::start(bool autoLogin)
{
    return startWith([autoLogin](Navigator &navigator) { navigator.openAlone<LoginController>(autoLogin); });
}

bool ZarvioApp::startWith(const std::function<void(Navigator &)> &openFirst)
{
    QCoro::Qml::registerTypes(); // the screens' actions hand QML their tasks
    Navigator::provide(&navigator_);
    Prompts::provide(&prompts_);
    ColorTokens::provide(&colorTokens_);
    followOledSetting();
    // The engine owns the provider.
    engine_.addImageProvider(QStringLiteral("poster"),
                             new PosterImageProvider(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                                         .filePath(QStringLiteral("images"))));
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine_.load(QUrl(QStringLiteral("qrc:/qt/qml/Zarvio/Main.qml")));
    if (engine_.rootObjects().isEmpty())
        return false;
    window_ = qobject_cast<QQuickWindow *>(engine_.rootObjects().constFirst());
    if (!window_)
        return false;
    auto *keys = new KeyBindings(window_);
    // Back goes one screen back, never out of the first screen (sign-in or home).
    keys->setBackHandler([this] {
        if (navigator_.depth() <= 1)
            return false;
        navigator_.pop();
        return true;
    });
    connect(&navigator_, &Navigator::screenUnavailable, &prompts_, &Prompts::error);
    connect(&AppSettings::instance(), &AppSettings::notSaved, &prompts_, &Prompts::error);
    openFirst(navigator_);
    tellWhatWasMovedAside();

    // Shown only once its first frame is drawn, so no empty window flashes up.
    window_->setOpacity(0.0);
    window_->show();
    connect(window_, &QQuickWindow::frameSwapped, this,
            [this] {
                window_->setOpacity(1.0);
                qCInfo(lcApp) << "window shown"; // start-up tests wait for this line
                // Only now: a keyring that is slow to answer never holds the window back.
                if (PreferenceStore::hasShared())
                    Storage::loadKeys();
                publishMediaControls();
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    return true;
}

void ZarvioApp::bringToFront()
{
    if (!window_)
        return;
    raiseWindow();
    qCInfo(lcApp) << "brought to the front by another start";
}

void ZarvioApp::raiseWindow()
{
    if (!window_)
        return;
    if (window_->visibility() == QWindow::Minimized)
        window_->showNormal();
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void ZarvioApp::publishMediaControls()
{
#ifdef ZARVIO_HAVE_MPRIS
    // Quitting is closing the window, as the user would.
    if (mediaControls_)
        return;
    auto service = std::make_unique<MprisService>(
        navigator_, [this] { raiseWindow(); },
        [this] {
            if (window_)
                window_->close();
        });
    service->start();
    mediaControls_ = std::move(service);
#endif
}

void ZarvioApp::tellWhatWasMovedAside()
{
    if (!PreferenceStore::hasShared())
        return;
    // The file's own name is enough: it sits beside the one it replaces, and a full path
    // would not fit the dialog.
    QStringList lines;
    const QString store = PreferenceStore::shared().movedAsidePath();
    if (!store.isEmpty())
        lines << QStringLiteral("Ayar dosyası okunamadı; aynı klasörde %1 adıyla saklandı. Ayarlar ve hesaplar boş başladı.")
                     .arg(QFileInfo(store).fileName());
    SecretBox::checkKeyFile();
    const QString key = SecretBox::movedAsideKeyPath();
    if (!key.isEmpty())
        lines << QStringLiteral("Şifre anahtarı dosyası okunamadı; aynı klasörde %1 adıyla saklandı. Kayıtlı şifreleri yeniden girmeniz gerekecek.")
                     .arg(QFileInfo(key).fileName());
    if (lines.isEmpty())
        return;
    const QString text = lines.join(QLatin1Char('\n'));
    qCInfo(lcApp).noquote() << "told until closed:" << text;
    prompts_.inform(QStringLiteral("Okunamayan dosya kenara alındı"), text);
}

void ZarvioApp::followOledSetting()
{
    // Before the store is open (tests of single views) the setting keeps its default.
    auto apply = [this] { colorTokens_.setOled(PreferenceStore::hasShared() && AppSettings::instance().oled()); };
    apply();
    connect(&AppSettings::instance(), &AppSettings::changed, this, apply);
}
