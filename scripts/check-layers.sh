#!/usr/bin/env bash
# Fails when a source or test file includes a header of a higher layer. The
# order is the one CMakeLists.txt builds the libraries in (VOXLUME_LAYERS).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
layers=$(sed -n 's/^set(VOXLUME_LAYERS \(.*\))$/\1/p' "$root/CMakeLists.txt")
if [ -z "$layers" ]; then
  echo "check-layers: no VOXLUME_LAYERS list in CMakeLists.txt" >&2
  exit 2
fi
cd "$root"
dirs=()
for layer in $layers; do
  for dir in src/$layer tests/$layer; do [ -d "$dir" ] && dirs+=("$dir"); done
done
grep -rnH '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]*/' "${dirs[@]}" | awk -v layers="$layers" '
  BEGIN { n = split(layers, order, " "); for (i = 1; i <= n; ++i) rank[order[i]] = i }
  {
    split($0, path, "/"); own = path[2]
    if (!match($0, /#[[:space:]]*include[[:space:]]*"[a-z]+\//)) next
    used = substr($0, RSTART, RLENGTH); sub(/.*"/, "", used); sub(/\/$/, "", used)
    if ((used in rank) && rank[used] > rank[own]) {
      print $0 "   <- " own " may not use " used; bad = 1
    }
  }
  END {
    if (bad) { print "check-layers: the layers are, lowest first: " layers > "/dev/stderr"; exit 1 }
    print "check-layers: no include reaches up (" layers ")"
  }'
