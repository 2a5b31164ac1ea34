#!/usr/bin/env bash
# Runs a Windows executable under wine with a prefix of the build's own, so
# tests never touch the user's ~/.wine. The prefix lies beside the executable's
# build tree (the first folder upward that holds CMakeCache.txt).
set -euo pipefail
exe=$1; shift
dir=$(cd "$(dirname "$exe")" && pwd)
while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
[ "$dir" = / ] && dir=$(pwd)
export WINEPREFIX="$dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Tests start in parallel: the first one makes the prefix, the others wait.
(
  flock 9
  if [ ! -f "$WINEPREFIX/.ready" ]; then
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.ready"
  fi
) 9>"$dir/wineprefix.lock"
exec /usr/lib/wine/wine64 "$exe" "$@"
