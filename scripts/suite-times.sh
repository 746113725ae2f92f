#!/usr/bin/env bash
# Prints what each test suite took in the GoogleTest XML reports of the folders
# given (default build/test-times), one "<binary> <suite> <seconds>" line each,
# for tests/suite-times.txt, by which a test binary run as several ctest tests
# deals its suites into groups of equal time:
#   scripts/suite-times.sh > tests/suite-times.txt
# A report is named after its ctest test: <binary>.xml or <binary>-<k>-of-<n>.xml.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(($#)) || set -- "$root/build/test-times"
reports=()
for folder in "$@"; do
  for report in "$folder"/*.xml; do
    [[ -f $report ]] && reports+=("$report")
  done
done
((${#reports[@]})) || { echo "no test reports in $*" >&2; exit 1; }
awk '
  function field(line, key) {
    if (!match(line, " " key "=\"[^\"]*\"")) return ""
    return substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4)
  }
  FNR == 1 {
    n = split(FILENAME, part, "/")
    binary = part[n]; sub(/\.xml$/, "", binary); sub(/-[0-9]+-of-[0-9]+$/, "", binary)
  }
  /<testsuite / { seconds[binary " " field($0, "name")] += field($0, "time") }
  END { for (key in seconds) printf "%s %.1f\n", key, seconds[key] }' "${reports[@]}" | sort
