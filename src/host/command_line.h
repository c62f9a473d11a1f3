#pragma once
// What the command line asks for before anything else starts: the help, the version, or
// the program itself. Words that are not options (a playlist link) are handed to the
// running program by a second start; Qt's own options (-platform, -display, ...) go on to
// Qt.

#include <QString>
#include <QStringList>

struct CommandLine
{
    enum class Action {
        Run,
        Help,
        Version,
        Unknown, // `unknown` names the option
    };
    Action action = Action::Run;
    QString unknown;

    static CommandLine parse(const QStringList &arguments);
    // The text --help prints, in Turkish.
    static QString helpText(const QString &logFile);
};
