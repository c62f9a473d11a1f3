#pragma once

// Names the application so per-user folders (data, cache) are the program's own.
void setApplicationIdentity();
