#!/usr/bin/env bash
# What a desktop reads off the program's window, on the X server of $DISPLAY: the icon
# (_NET_WM_ICON, which X11 task bars show) and the class the desktop entry names
# (StartupWMClass=ZarvioPlayer). The program runs with a scratch home of its own.
# Usage: check_window.sh <ZarvioPlayer> <scratch home>
set -euo pipefail
program=$1
home=$2
log="$home/program.log"

for tool in xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs x11-utils)"; exit 1; }
done

env -u DBUS_SESSION_BUS_ADDRESS -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
  HOME="$home" QT_QPA_PLATFORM=xcb "$program" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

# The window appears once the program has started; its properties are set as it is made.
# Qt keeps helper windows under the same name: the one with an icon is the program's.
window=
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended"; cat "$log"; exit 1; }
  for candidate in $(xwininfo -root -tree | awk '$2 == "\"Zarvio" && $3 ~ /^Player"/ { print $1 }'); do
    xprop -id "$candidate" _NET_WM_ICON | grep -q 'Icon (' && window=$candidate && break
  done
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window \"Zarvio Player\" with _NET_WM_ICON within 60 s"; cat "$log"; exit 1; }
echo "window $window: $(xprop -id "$window" _NET_WM_ICON | grep -c 'Icon (') icon sizes"

class=$(xprop -id "$window" WM_CLASS)
echo "$class"
case "$class" in
  *'"ZarvioPlayer"'*) ;;
  *) echo "FAIL: WM_CLASS does not name ZarvioPlayer"; exit 1 ;;
esac
