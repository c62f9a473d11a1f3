#pragma once
// What the program shows when it cannot start (its store cannot be read, another fault
// before the main window): a small window with the Turkish reason and "Kapat".

#include <QString>

// Shows `message` until the user closes it; the program's exit code is then non-zero.
int showStartupFailure(const QString &message);
