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

  # The host SDK: only src/c4d includes its headers, and nothing under sdk/
  # includes a module of src/.
  local sdk_tops=() d
  for d in "$root"/sdk/include/*/ "$root"/sdk/release/*/*/; do
    [ -d "$d" ] && sdk_tops+=("$(basename "$d")")
  done
  if [ ${#sdk_tops[@]} -gt 0 ]; then
    for m in "${!deps[@]}"; do
      [ "$m" = c4d ] && continue
      while IFS= read -r -d '' file; do
        while IFS= read -r inc; do
          target=${inc%%/*}
          for d in "${sdk_tops[@]}"; do
            if [ "$target" = "$d" ]; then
              echo "layering: ${file#"$root"/} includes the host SDK \"$inc\"; only src/c4d may"
              bad=1
            fi
          done
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^">]*\)[">].*/\1/p' "$file")
      done < <(find "$src/$m" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
    done
  fi
  if [ -d "$root/sdk" ]; then
    while IFS= read -r -d '' file; do
      while IFS= read -r inc; do
        target=${inc%%/*}
        if [ -n "${deps[$target]+x}" ] || [[ $inc == src/* ]] || [[ $inc == */src/* ]]; then
          echo "layering: ${file#"$root"/} includes \"$inc\" of src/; the SDK stands alone"
          bad=1
        fi
      done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^">]*\)[">].*/\1/p' "$file")
    done < <(find "$root/sdk" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
  fi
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
  mkdir -p "$t/sdk/include/cinema" "$t/sdk/release/current/cinema" "$t/src/c4d"
  echo 'valdo_module(c4d DEPS geom)' >"$t/src/c4d/CMakeLists.txt"
  echo '#include "cinema/SdkRelease.h"' >"$t/sdk/include/cinema/Host.h"
  echo '#include "cinema/Host.h"' >"$t/src/c4d/Start.cpp"
  echo '#include <cstdint>' >"$t/sdk/release/current/cinema/SdkRelease.h"
  check "$t" >/dev/null || { echo "self-test: the host layer's SDK include was refused"; return 1; }
  echo '#include "cinema/Host.h"' >"$t/src/geom/H.cpp"   # SDK outside the host layer
  if check "$t" >/dev/null; then echo "self-test: an SDK include from geom passed"; return 1; fi
  rm "$t/src/geom/H.cpp"
  echo '#include "base/A.h"' >>"$t/sdk/include/cinema/Host.h"   # SDK reaching into src/
  if check "$t" >/dev/null; then echo "self-test: an include of src/ from sdk/ passed"; return 1; fi
  sed -i '$d' "$t/sdk/include/cinema/Host.h"
  check "$t" >/dev/null || { echo "self-test: a sound tree with an SDK was refused"; return 1; }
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
