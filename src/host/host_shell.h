#pragma once
// The process around the application: what happens from the program's entry to the end
// of its event loop. On Windows it also attaches the console, runs COM in a
// single-threaded apartment, takes the arguments from the system's command line and keeps
// the title bar in the system's light or dark mode (src/host/win32).

#include <QStringList>

// The program's arguments without its path. On Windows they are the system's command
// line split as the system splits it, each read as strict UTF-8 (a malformed one is "").
QStringList entryArguments(int argc, char **argv);

// Runs the program; returns its exit status.
int runHostShell(int argc, char **argv);
