#pragma once

#include <QString>

// Names the application so per-user folders (data, cache) are the program's own.
void setApplicationIdentity();

// The desktop entry its windows belong to and their icon; needs the QGuiApplication.
void setWindowIdentity();

// The version as users read it, e.g. "1.1.1+5".
QString applicationVersionText();
