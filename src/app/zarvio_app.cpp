#include "zarvio_app.h"

#include "app/image_cache.h"
#include "app/key_bindings.h"
#include "player/mpv_engine.h"
#include "player/mpv_video_item.h"
#include "player/player_screen.h"
#include "screens/screen_types.h"
#include "settings/app_settings.h"
#include "theme/color_tokens.h"
#include "views/list_toolkit_object.h"

#include <QFontDatabase>
#include <QLocale>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml>

ZarvioApp::ZarvioApp(QObject *parent)
    : QObject(parent)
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
}

bool ZarvioApp::start(const QString &firstScreen, const QVariantMap &properties)
{
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
    qmlRegisterSingletonInstance("Zarvio", 1, 0, "Navigator", &navigator_);
    qmlRegisterSingletonInstance("Zarvio", 1, 0, "Prompts", &prompts_);
    qmlRegisterSingletonInstance("Zarvio", 1, 0, "Settings", &AppSettings::instance());
    static ColorTokens *colorTokens = new ColorTokens(qApp);
    qmlRegisterSingletonInstance("Zarvio", 1, 0, "Tokens", colorTokens);
    static ListToolkitObject *lists = new ListToolkitObject(qApp);
    qmlRegisterSingletonInstance("Zarvio", 1, 0, "Lists", lists);
    engine_.setNetworkAccessManagerFactory(&imageNetwork_);
    registerScreenTypes();
    qmlRegisterType<MpvVideoItem>("Zarvio", 1, 0, "MpvVideoItem");
    qmlRegisterType<PlayerScreen>("Zarvio", 1, 0, "PlayerController");

    engine_.load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    if (engine_.rootObjects().isEmpty())
        return false;
    window_ = qobject_cast<QQuickWindow *>(engine_.rootObjects().constFirst());
    if (!window_)
        return false;
    new KeyBindings(window_);
    connect(&navigator_, &Navigator::screenUnavailable, &prompts_, &Prompts::error);
    navigator_.replaceAll(firstScreen, properties);

    // Shown only once its first frame is drawn, so no empty window flashes up.
    window_->setOpacity(0.0);
    window_->show();
    connect(window_, &QQuickWindow::frameSwapped, this, [this] { window_->setOpacity(1.0); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    return true;
}
