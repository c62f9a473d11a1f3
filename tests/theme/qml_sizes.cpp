/*
 * Lists the plain numbers bound to size properties such as spacing, radius, margins and padding.
 * Each line goes through codeOf and has its strings emptied; valueFrom then cuts out the bound
 * expression, and isRatio drops numbers next to a multiplication or division sign. Lines are
 * searched one at a time, so a value continued on the next line is not seen.
 */
#include "qml_sizes.h"
#include "qml_source.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The expression bound to a property, from `from` to the end of its statement on this line.
QString valueFrom(const QString &code, qsizetype from)
{
    // Commas inside brackets do not end the value: `Math.max(4, x); y` gives `Math.max(4, x)`.
    int depth = 0;
    qsizetype end = from;
    for (; end < code.size(); ++end) {
        const QChar c = code[end];
        if (c == u'(' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u']') && depth > 0)
            --depth;
        else if (depth == 0 && (c == u';' || c == u'}' || c == u','))
            break;
    }
    return code.mid(from, end - from);
}

QChar neighbour(const QString &text, qsizetype at, int step)
{
    for (qsizetype i = at; i >= 0 && i < text.size(); i += step) {
        if (!text[i].isSpace())
            return text[i];
    }
    // The null character returned at either edge equals no operator.
    return {};
}

bool isRatio(const QString &value, qsizetype start, qsizetype end)
{
    // `end` is one past the number, so both searches start just outside it.
    const QChar before = neighbour(value, start - 1, -1);
    const QChar after = neighbour(value, end, 1);
    return before == u'*' || before == u'/' || after == u'*' || after == u'/';
}

} // namespace

QList<SizeFinding> bareSizes(const QString &qml)
{
    static const QRegularExpression strings(
        QString::fromLatin1(R"re("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|`(?:[^`\\]|\\.)*`)re"));
    // A binding or declaration at the start of a statement: `anchors.leftMargin:`,
    // `readonly property real padding:`, `margins:` inside `anchors { ... }`.
    static const QRegularExpression sizeProperty(QString::fromLatin1(
        R"((?:^|[{;])\s*(?:(?:readonly|required|default)\s+)*(?:property\s+\w+\s+)?(?:[A-Za-z_]\w*\s*\.\s*)*)"
        R"((pixelSize|radius|spacing|rowSpacing|columnSpacing|[A-Za-z]*[mM]argins?|padding|[a-z][A-Za-z]*Padding)\s*:(?!:))"));
    static const QRegularExpression number(QString::fromLatin1(R"((?<![\w.])(?:\d+(?:\.\d*)?|\.\d+)(?![\w.]))"));

    QList<SizeFinding> found;
    bool inBlock = false;
    const QStringList lines = qml.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Runs before the exemption check so that inBlock also takes account of exempt lines.
        QString code = codeOf(lines[n], inBlock);
        if (lines[n].contains(u"// size-exempt:"))
            continue;
        // Otherwise digits, semicolons or braces inside quotes could pass for sizes or statement
        // ends.
        code.replace(strings, QStringLiteral("\"\""));
        for (auto p = sizeProperty.globalMatch(code); p.hasNext();) {
            const auto property = p.next();
            const QString value = valueFrom(code, property.capturedEnd());
            for (auto m = number.globalMatch(value); m.hasNext();) {
                const auto literal = m.next();
                if (literal.captured().toDouble() == 0
                    || isRatio(value, literal.capturedStart(), literal.capturedEnd()))
                    continue;
                // One property can give several findings: `spacing: dense ? 4 : 8` yields
                // `spacing: 4` and `spacing: 8`.
                found.append({int(n + 1), property.captured(1) + QStringLiteral(": ") + literal.captured()});
            }
        }
    }
    return found;
}
