#!/usr/bin/env bash
# Runs one test binary with a private home, runtime folder and data root.
set -euo pipefail
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/arvelo-test.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/runtime" "$sandbox/dataroot" "$sandbox/programdata"
chmod 700 "$sandbox/runtime"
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
