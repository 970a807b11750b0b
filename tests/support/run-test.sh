#!/usr/bin/env bash
# Runs one test binary with a private home, runtime folder and data root.
set -euo pipefail
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/arvelo-test.XXXXXX")
# What a suite shares with a second identity (tests/support/SecondUser.h) it makes in its
# temporary folders. A TMPDIR of the user's own (0700, as many users and CI runners have) would
# hide them from that identity, so the suite's temporary folders go below one made for this run
# in /tmp, sticky and open to every user as /tmp itself is (what the program writes there as
# that identity, a temporary file, still finds room).
shared=
if [ -d /tmp ] && [ -k /tmp ] && [ "$(stat -c %u /tmp)" = 0 ]; then
  shared=$(mktemp -d /tmp/arvelo-shared.XXXXXX)
  chmod 1777 "$shared"
fi
trap 'rm -rf "$sandbox" ${shared:+"$shared"}' EXIT
mkdir -p "$sandbox/home" "$sandbox/runtime" "$sandbox/dataroot" "$sandbox/programdata"
chmod 700 "$sandbox/runtime"
[ -n "$shared" ] && export TMPDIR="$shared"
export HOME="$sandbox/home"
export XDG_RUNTIME_DIR="$sandbox/runtime"
export XDG_CONFIG_HOME="$sandbox/home/.config"
export XDG_DATA_HOME="$sandbox/home/.local/share"
export XDG_CACHE_HOME="$sandbox/home/.cache"
export ARVELO_DATA_ROOT="$sandbox/dataroot"
export ARVELO_PROGRAM_DATA="$sandbox/programdata"
export ARVELO_TEST_SANDBOX="$sandbox"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$sandbox"
"$@"
