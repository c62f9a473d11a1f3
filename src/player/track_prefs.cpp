/*
 * Tells whether a track suits a language preference, by comparing lower-cased text with a fixed
 * alias table, and builds the label a track is shown under.
 */
#include "track_prefs.h"

#include <QHash>

QStringList languageAliases(const QString &pref)
{
    static const QHash<QString, QStringList> aliases = {
        {QStringLiteral("tur"), {"tur", "tr", "turkish", "türkçe", "turkce"}},
        {QStringLiteral("eng"), {"eng", "en", "english", "ingilizce"}},
        {QStringLiteral("ger"), {"ger", "deu", "de", "german", "almanca"}},
        {QStringLiteral("ara"), {"ara", "ar", "arabic", "arapça"}},
        {QStringLiteral("fre"), {"fre", "fra", "fr", "french", "fransızca"}},
        {QStringLiteral("rus"), {"rus", "ru", "russian", "rusça"}},
    };
    // A preference missing from the table becomes its own single alias: "spa" still matches a
    // track whose language is "spa".
    return aliases.value(pref, QStringList{pref});
}

bool langMatches(const QString &lang, const QString &title, const QString &pref)
{
    const QString language = lang.toLower();
    const QString name = title.toLower();
    for (const QString &alias : languageAliases(pref)) {
        // The language must equal an alias, the title need only contain one. For "tur", language
        // "TR" matches, and so does the title "Türkçe Dublaj" with no language at all.
        if (language == alias || name.contains(alias))
            return true;
    }
    return false;
}

QString trackLabel(const QString &id, const QString &title, const QString &lang)
{
    if (id == QLatin1String("auto"))
        return QStringLiteral("Otomatik");
    if (id == QLatin1String("no"))
        return QStringLiteral("Kapalı");
    QStringList parts;
    if (!title.isEmpty())
        parts << title;
    if (!lang.isEmpty())
        parts << lang.toUpper();
    // The id is used only when title and language are both empty: id "3" reads "Parça 3".
    if (parts.isEmpty())
        return QStringLiteral("Parça ") + id;
    return parts.join(QStringLiteral(" • "));
}
