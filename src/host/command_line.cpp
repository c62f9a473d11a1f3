/*
 * Decides from the arguments alone whether the program runs, prints its help or version, or
 * rejects an option. parse() walks the words from left to right and stops at the first that
 * settles the matter; Qt's options and plain words are stepped over, not stored. helpText() builds
 * the text for Help.
 */
#include "command_line.h"

namespace {

// Qt's options for every windowed program; those of the first list take the next word.
const QStringList qtOptionsWithValue{
    QStringLiteral("-platform"),      QStringLiteral("-platformpluginpath"),
    QStringLiteral("-platformtheme"), QStringLiteral("-plugin"),
    QStringLiteral("-display"),       QStringLiteral("-qwindowgeometry"),
    QStringLiteral("-qwindowtitle"),  QStringLiteral("-qwindowicon"),
    QStringLiteral("-session"),       QStringLiteral("-name"),
};
// These stand alone; in the list above they would swallow the word after them.
const QStringList qtFlags{QStringLiteral("-reverse")};

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The first deciding word wins: "--help --foo" gives Help, "--foo --help" gives Unknown.
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            line.action = Action::Help;
            return line;
        }
        if (argument == QLatin1String("--version")) {
            line.action = Action::Version;
            return line;
        }
        if (argument == QLatin1String("--"))
            break; // what follows is no option
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            continue;
        // Qt reads "--platform" as "-platform".
        const QString single = argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
        // The value is skipped unread, so "-platform --help" does not ask for help. If the value
        // is missing, the index passes the end and the result is Run.
        if (qtOptionsWithValue.contains(single)) {
            ++i;
            continue;
        }
        if (qtFlags.contains(single))
            continue;
        line.action = Action::Unknown;
        // Kept as typed, with both dashes, for the error message.
        line.unknown = argument;
        return line;
    }
    return line;
}

QString CommandLine::helpText(const QString &logFile)
{
    // The options are written out by hand, so a change in parse() has to be repeated here. The log
    // path replaces %1.
    return QStringLiteral("Kullanım: ZarvioPlayer [seçenekler]\n"
                          "\n"
                          "Xtream Codes uyumlu sunucular için IPTV oynatıcısı: canlı TV, film ve diziler.\n"
                          "\n"
                          "Seçenekler:\n"
                          "  -h, --help    Bu yardımı gösterir ve çıkar.\n"
                          "  --version     Sürümü gösterir ve çıkar.\n"
                          "  -platform AD  Qt'nin pencere sistemi eklentisi (xcb, wayland); Qt'nin öteki\n"
                          "                seçenekleri de (-display, -qwindowgeometry, ...) geçerlidir.\n"
                          "\n"
                          "Program açıkken yeniden başlatılırsa açık olan öne gelir.\n"
                          "Ayrıntılı günlük için: QT_LOGGING_RULES=\"zarvio.*=true\" ZarvioPlayer\n"
                          "Günlük dosyası: %1\n")
        .arg(logFile);
}
