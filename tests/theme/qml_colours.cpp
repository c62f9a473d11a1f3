/*
 * Scans QML text line by line with regular expressions rather than parsing it. Each line first
 * loses its comments, with an open block comment carried over to the next line, and three patterns
 * then run over what remains. Findings come out by line, and within a line by pattern rather than
 * by column.
 */
#include "qml_colours.h"

#include <QColor>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The code of one line without its comments; `inBlock` carries an open /* */ across lines.
QString codeOf(const QString &line, bool &inBlock)
{
    QString code;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
        if (inBlock) {
            if (c == u'*' && next == u'/') {
                inBlock = false;
                ++i;
            }
            continue;
        }
        if (!quote.isNull()) {
            code += c;
            // The escaped character is copied along with its backslash, so an escaped quote does
            // not end the string.
            if (c == u'\\' && !next.isNull()) {
                code += next;
                ++i;
            } else if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if (c == u'/' && next == u'/')
            break;
        if (c == u'/' && next == u'*') {
            inBlock = true;
            ++i;
            continue;
        }
        if (c == u'"' || c == u'\'' || c == u'`')
            quote = c;
        code += c;
    }
    return code;
}

} // namespace

QList<ColourFinding> ownColours(const QString &qml)
{
    static const QRegularExpression literal(QString::fromLatin1(R"re("((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)')re"));
    static const QRegularExpression builder(QString::fromLatin1(
        R"(\b(?:Qt\s*\.\s*(?:rgba|hsla|hsva|color)|Material\s*\.\s*color)\s*\()"));
    // The closing \b keeps a longer name that merely begins with Red or Blue from matching.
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
            // Group 1 is the double-quoted form and group 2 the single-quoted one.
            const QString text = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
            // The whole string has to be a colour name, so a sentence containing "red" passes.
            if (QColor::isValidColorName(text) && text.compare(u"transparent", Qt::CaseInsensitive) != 0)
                note(match.captured(0));
        }
        for (auto m = builder.globalMatch(code); m.hasNext();)
            note(m.next().captured(0));
        for (auto m = materialPalette.globalMatch(code); m.hasNext();)
            note(m.next().captured(0));
    }
    return found;
}
