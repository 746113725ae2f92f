#!/usr/bin/env bash
# The comma-decimal locale the tests format numbers under comes from the build
# tree alone: with LOCPATH naming only that folder glibc never opens the
# system's locale archive, which locale-gen (run by every libc or "locales"
# upgrade) deletes and rebuilds from /etc/locale.gen. A test binary, started as
# ctest starts it, must see the locale there too.
# Usage: CheckTestLocale.sh <test-locales folder> <a test binary>
set -uo pipefail
locales=$1 binary=$2
failed=0
said=$(env -u LC_ALL -u LANG LOCPATH="$locales" LC_ALL=de_DE.UTF-8 locale -k decimal_point 2>&1)
if [[ $said != 'decimal_point=","' ]]; then
  echo "the build's de_DE.UTF-8 in $locales does not give a decimal comma: $said"
  failed=1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if ! "$binary" --gtest_filter='TestEnvironment.ACommaLocaleIsThere' --gtest_color=no >"$out" 2>&1 ||
  ! grep -q '\[  PASSED  \] 1 test' "$out"; then
  echo "a test binary does not find the comma-decimal locale in the build tree:"
  cat "$out"
  failed=1
fi
exit $failed
