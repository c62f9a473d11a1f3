/*
 * Turns a sign-in into JSON text and back, sending the password through SecretBox in both
 * directions.
 */
#include "stored_credentials.h"

#include "core/json.h"
#include "storage/secret_box.h"

QString storedCredentialsText(const Credentials &credentials)
{
    JsonObject object;
    object["server"] = json::utf8(credentials.server());
    object["link"] = json::utf8(credentials.link());
    object["username"] = json::utf8(credentials.username());
    // protect throws when no key can be had, so no text is produced with the password in the
    // clear.
    object["password"] = json::utf8(SecretBox::protect(credentials.password()));
    return json::serializeToQString(object);
}

std::optional<Credentials> credentialsFromStoredText(std::string_view text, bool *passwordLost)
{
    const auto object = json::parseObject(text);
    if (!object)
        return std::nullopt;
    const QString server = str(*object, "server");
    QString link = str(*object, "link");
    // A text without a link takes the server as its link, which keeps the account's identity from
    // being empty.
    if (link.isEmpty())
        link = server;
    const std::optional<QString> password = SecretBox::open(str(*object, "password"));
    if (passwordLost)
        *passwordLost = !password;
    return Credentials(server, link, str(*object, "username"), password.value_or(QString()));
}
