#pragma once
// The program's log as a file a user can send along with a report: every message the log
// categories let through (and Qt's own), with addresses masked as logsafe::redacted masks
// them, in zarvio.log of the per-user state folder (made 0700, the files 0600). Past its
// size limit the file becomes zarvio.log.1, the older one is dropped, and a new one starts,
// so the two never hold more than twice the limit. Messages still reach the console.

#include <QString>
#include <QtGlobal>

namespace logfile {

inline constexpr qint64 defaultLimit = 2 * 1024 * 1024;

// $XDG_STATE_HOME/zarvio-player (an absolute one), else ~/.local/state/zarvio-player; on
// Windows the local application data folder's zarvio-player.
QString defaultFolder();
// The file the program writes: defaultFolder()'s zarvio.log.
QString defaultPath();

// Starts writing into `folder`'s zarvio.log; false (and nothing written) when the folder or
// the file cannot be made. Once per process, or again after stop().
bool start(const QString &folder = defaultFolder(), qint64 limit = defaultLimit);
// Closes the file and hands the messages back to the handler that was there before.
void stop();

} // namespace logfile
