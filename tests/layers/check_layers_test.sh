#!/usr/bin/env bash
# The layering check passes a tree that keeps its floors and names each include that goes up.
set -eu
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/base" "$tree/src/level" "$tree/src/app"
printf 'base: \nlevel: base\napp: level\n' >"$tree/layers.txt"
printf '#include "base/log.hpp"\n#include <vector>\n' >"$tree/src/level/map.cpp"
printf '#include "level/map.hpp"\n#include "base/log.hpp"\n' >"$tree/src/app/view.cpp"
"$check" "$tree/layers.txt" "$tree/src" >"$tree/out" || { echo "a tree that keeps its floors failed:"; cat "$tree/out"; exit 1; }

printf '#include "base/log.hpp"\n#include "app/viewer_state.hpp"\n' >"$tree/src/level/map.cpp"
printf '#include "level/map.hpp"\n' >"$tree/src/base/log.cpp"
if "$check" "$tree/layers.txt" "$tree/src" >"$tree/out"; then echo "upward includes passed"; exit 1; fi
grep -q 'src/level/map.cpp:2: includes "app/viewer_state.hpp" (level may use: base)' "$tree/out"
grep -q 'src/base/log.cpp:1: includes "level/map.hpp" (base may use: nothing)' "$tree/out"
[ "$(wc -l <"$tree/out")" -eq 2 ] || { cat "$tree/out"; exit 1; }
