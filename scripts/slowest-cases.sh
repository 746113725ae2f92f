#!/usr/bin/env bash
# Prints the slowest cases of the GoogleTest XML reports in the folders given
# (one report per ctest test, named after it), slowest first, one line each:
#   SLOW:   12.34 s  Suite.Case  (tree ctest-test)
# VOXLUME_SLOWEST=N sets how many (default 10).
set -uo pipefail
count=${VOXLUME_SLOWEST:-10}
reports=()
for folder in "$@"; do
  for report in "$folder"/*.xml; do
    [[ -f $report ]] && reports+=("$report")
  done
done
((${#reports[@]})) || { echo "SLOW: no test reports found"; exit 0; }
awk '
  function field(line, key) {
    if (!match(line, " " key "=\"[^\"]*\"")) return ""
    return substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4)
  }
  # A report names its tree and test: <tree>/test-times/<test>.xml.
  FNR == 1 {
    n = split(FILENAME, part, "/")
    test = part[n]; sub(/\.xml$/, "", test)
    if (n >= 3) test = part[n - 2] " " test
  }
  /<testcase / {
    seconds = field($0, "time")
    if (seconds != "") printf "%s\t%s.%s\t%s\n", seconds, field($0, "classname"), field($0, "name"), test
  }' "${reports[@]}" |
  sort -t$'\t' -k1,1gr | head -n "$count" |
  awk -F'\t' '{ printf "SLOW: %8.2f s  %s  (%s)\n", $1, $2, $3 }'
exit 0
