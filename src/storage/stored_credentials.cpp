#include "stored_credentials.h"

#include "core/json.h"
#include "storage/secret_box.h"

QString storedCredentialsText(const Credentials &credentials)
{
    JsonObject object;
    object["server"] = json::utf8(credentials.server());
    object["link"] = json::utf8(credentials.link());
    object["username"] = json::utf8(credentials.username());
    object["password"] = json::utf8(SecretBox::protect(credentials.password()));
    return json::serializeToQString(object);
}

std::optional<Credentials> credentialsFromStoredText(std::string_view text)
{
    const auto object = json::parseObject(text);
    if (!object)
        return std::nullopt;
    const QString server = str(*object, "server");
    QString link = str(*object, "link");
    if (link.isEmpty())
        link = server;
    return Credentials(server, link, str(*object, "username"),
                       SecretBox::unprotect(str(*object, "password")));
}
