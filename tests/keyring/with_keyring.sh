#!/bin/sh
# Runs a program inside a private D-Bus session with an unlocked GNOME keyring answering as the
# desktop's Secret Service, keyring files in a fresh folder: the account tests see a real keyring
# without touching the user's own. The password only unlocks this throw-away keyring (an empty one
# would leave no default collection, and storing would wait for a prompt).
set -eu
XDG_DATA_HOME=$(mktemp -d)
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
dbus-run-session -- sh -c 'printf veltrano-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' sh "$@"
