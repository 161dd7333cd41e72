#!/usr/bin/env bash
# Runs a command on a private desktop: a virtual X display (Xvfb), a private D-Bus session and a
# real notification server (dunst). The GUI tests and the screenshot script run inside it.
#   scripts/with-test-desktop.sh COMMAND [ARG...]
set -euo pipefail

if [ -z "${DIRSCRIBE_DESKTOP_READY:-}" ]; then
  export DIRSCRIBE_DESKTOP_READY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
       dbus-run-session -- "$0" "$@"
fi

# Inside the display and the session bus: start the notification server and wait until it owns
# its bus name, so that the first notification of a test is never lost.
dunst_log=$(mktemp -t dirscribe-dunst-XXXXXX.log)
dunst > "$dunst_log" 2>&1 &
dunst_pid=$!
trap 'kill "$dunst_pid" 2>/dev/null || true; rm -f "$dunst_log"' EXIT
for _ in $(seq 1 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
       org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null \
       | grep -q 'boolean true'; then
    break
  fi
  sleep 0.1
done

"$@"
