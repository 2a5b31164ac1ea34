#!/usr/bin/env bash
# Fails when a file under src/<module> includes a header of a module that the
# module's CMake target does not link (directly or through its dependencies).
# The graph is read from the valdo_module(<name> DEPS ...) calls.
#   check_layers.sh [ROOT]     check the tree at ROOT (default: this repository)
#   check_layers.sh --self-test
set -euo pipefail

check() {
  local root=$1 src=$1/src
  declare -A deps=()
  local f line name
  for f in "$src"/*/CMakeLists.txt; do
    [ -f "$f" ] || continue
    line=$(tr '\n' ' ' <"$f" | grep -o 'valdo_module([^)]*)' | head -n 1 || true)
    [ -n "$line" ] || continue
    line=${line#valdo_module(}; line=${line%)}
    read -r name rest <<<"$line"
    deps[$name]=$(sed 's/^DEPS//' <<<"${rest:-}")
  done

  # Transitive closure of what a module may include.
  closure() {
    local todo=($1) seen=" $1 " m d
    while [ ${#todo[@]} -gt 0 ]; do
      m=${todo[0]}; todo=("${todo[@]:1}")
      for d in ${deps[$m]:-}; do
        [[ $seen == *" $d "* ]] && continue
        seen+="$d "; todo+=("$d")
      done
    done
    echo "$seen"
  }

  local bad=0 m allowed file inc target
  for m in "${!deps[@]}"; do
    allowed=$(closure "$m")
    while IFS= read -r -d '' file; do
      while IFS= read -r inc; do
        target=${inc%%/*}
        [ -n "${deps[$target]+x}" ] || continue
        if [[ $allowed != *" $target "* ]]; then
          echo "layering: ${file#"$root"/} includes \"$inc\" but module '$m' does not link '$target'"
          bad=1
        fi
      done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    done < <(find "$src/$m" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
  done
  return $bad
}

self_test() {
  local t
  t=$(mktemp -d)
  trap 'rm -rf "$t"' RETURN
  mkdir -p "$t/src/base" "$t/src/cell" "$t/src/geom"
  echo 'valdo_module(base)' >"$t/src/base/CMakeLists.txt"
  echo 'valdo_module(cell DEPS base)' >"$t/src/cell/CMakeLists.txt"
  printf 'valdo_module(geom\n  DEPS cell)\n' >"$t/src/geom/CMakeLists.txt"
  echo '#include "base/A.h"' >"$t/src/cell/C.h"
  echo '#include "base/A.h"' >"$t/src/geom/G.cpp"   # reached through cell
  echo '#include <vector>' >"$t/src/base/A.h"
  check "$t" >/dev/null || { echo "self-test: a sound tree was refused"; return 1; }
  echo '#include "cell/C.h"' >>"$t/src/base/A.h"   # upward include
  if check "$t" >/dev/null; then echo "self-test: an upward include passed"; return 1; fi
  echo "layering self-test passed"
}

if [ "${1:-}" = --self-test ]; then
  self_test
else
  root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
  check "$root" && echo "layering check passed"
fi
