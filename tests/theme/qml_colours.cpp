/*
 * Searches QML line by line with three patterns and lists each match with its line number.
 * Findings come in line order and, within a line, pattern by pattern: quoted colours,
 * colour-building calls, then Material palette picks.
 */
#include "qml_colours.h"
#include "qml_source.h"

#include <QColor>
#include <QRegularExpression>
#include <QStringList>

QList<ColourFinding> ownColours(const QString &qml)
{
    static const QRegularExpression literal(QString::fromLatin1(R"re("((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)')re"));
    static const QRegularExpression builder(QString::fromLatin1(
        R"(\b(?:Qt\s*\.\s*(?:rgba|hsla|hsva|color)|Material\s*\.\s*color)\s*\()"));
    static const QRegularExpression materialPalette(QString::fromLatin1(
        R"(\bMaterial\s*\.\s*(?:Red|Pink|Purple|DeepPurple|Indigo|Blue|LightBlue|Cyan|Teal|Green|LightGreen|Lime|Yellow|Amber|Orange|DeepOrange|Brown|Grey|BlueGrey)\b)"));

    QList<ColourFinding> found;
    bool inBlock = false;
    const QStringList lines = qml.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString code = codeOf(lines[n], inBlock);
        const auto note = [&](const QString &text) { found.append({int(n + 1), text}); };
        for (auto m = literal.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            // Group 1 is the body of a double-quoted string, group 2 that of a single-quoted one.
            // The whole body must name a colour, so "red" counts but "red wine" does not.
            const QString text = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
            if (QColor::isValidColorName(text) && text.compare(u"transparent", Qt::CaseInsensitive) != 0)
                note(match.captured(0));
        }
        // The match ends at the opening parenthesis, so the finding reads `Qt.rgba(` without
        // arguments.
        for (auto m = builder.globalMatch(code); m.hasNext();)
            note(m.next().captured(0));
        for (auto m = materialPalette.globalMatch(code); m.hasNext();)
            note(m.next().captured(0));
    }
    return found;
}
