#!/usr/bin/python3
# Owns org.freedesktop.secrets on the session bus and never answers: it reads no message
# at all, like a keyring that hangs. Prints "owned" once the name is its own and ends when
# its standard input closes.
import sys

import dbus

bus = dbus.SessionBus()
if bus.request_name("org.freedesktop.secrets", dbus.bus.NAME_FLAG_DO_NOT_QUEUE) != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
    sys.exit("the name is taken")
print("owned", flush=True)
sys.stdin.read()
