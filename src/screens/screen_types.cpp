/*
 * Makes five controller classes known to QML under one module and version, four that views can
 * create and one they can only refer to.
 */
#include "screen_types.h"

#include "screens/category_page.h"
#include "screens/home_screen.h"
#include "screens/login_screen.h"
#include "screens/settings_screen.h"
#include "screens/users_screen.h"

#include <QtQml>

void registerScreenTypes()
{
    // Kept between calls, so a second call returns before registering anything again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterType<LoginController>("Zarvio", 1, 0, "LoginController");
    qmlRegisterType<UsersController>("Zarvio", 1, 0, "UsersController");
    qmlRegisterType<SettingsController>("Zarvio", 1, 0, "SettingsController");
    qmlRegisterType<CategoryPageController>("Zarvio", 1, 0, "CategoryPageController");
    // QML may name this type, but an attempt to create one fails with the text below.
    qmlRegisterUncreatableType<HomeController>("Zarvio", 1, 0, "HomeController",
                                               QStringLiteral("Created by the sign-in that opens the home screen"));
}
