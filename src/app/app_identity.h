#pragma once

#include <QString>

// Names the application so per-user folders (data, cache) are the program's own.
void setApplicationIdentity();

// The version as users read it, e.g. "1.1.1+5".
QString applicationVersionText();
