/*
 * Strips comments from QML one line at a time while keeping string contents, and lists the QML
 * files below a folder. A caller scanning a file passes the same inBlock from its first line to
 * its last.
 */
#include "qml_source.h"

#include <QDirIterator>

QString codeOf(const QString &line, bool &inBlock)
{
    QString code;
    // Local to the call, so an open quote ends with its line; only a block comment carries over.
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
            // An escaped quote must not close the string, so both characters are taken together.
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

QStringList qmlFilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}
