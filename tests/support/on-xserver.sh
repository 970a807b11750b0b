#!/usr/bin/env bash
# Runs a command on an X server of its own:
#   on-xserver.sh "<Xvfb arguments>" command [arguments]
# Xvfb takes a free display itself and writes its number once it listens (-displayfd). Runs side
# by side never guess the same number, no command starts before its server is ready, and no
# server signals a process it once had as its parent (xvfb-run's servers do at every reset, and
# under a heavy load that process is gone and its number given to another).
set -euo pipefail
server_args=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/xserver.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

# The server takes every cookie of its file, whatever display an entry names; the client's entry,
# for the display the server took, is added once that is known.
cookie=$(mcookie)
: >"$dir/auth"
xauth -q -f "$dir/auth" add :0 . "$cookie"
mkfifo "$dir/display"
# shellcheck disable=SC2086 # the server's arguments are separate words
Xvfb -displayfd 3 $server_args -nolisten tcp -auth "$dir/auth" 3>"$dir/display" 2>"$dir/log" &
server=$!
display=
read -r -t 60 display <"$dir/display" || true
if ! [[ "$display" =~ ^[0-9]+$ ]]; then
  echo "on-xserver: Xvfb did not start:" >&2
  cat "$dir/log" >&2 || true
  exit 1
fi
xauth -q -f "$dir/auth" add ":$display" . "$cookie"

set +e
DISPLAY=":$display" XAUTHORITY="$dir/auth" "$@"
status=$?
set -e
exit "$status"
