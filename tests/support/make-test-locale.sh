#!/bin/sh
# Makes the tests' comma-decimal locale into the build tree (tests/CMakeLists.txt
# says why it lives there). localedef's status 1 only says that it warned: the
# locale is written.
# Usage: make-test-locale.sh <folder>
set -u
rm -rf "$1/de_DE.utf8"
mkdir -p "$1" || exit 1
localedef -c -i de_DE -f UTF-8 "$1/de_DE.utf8"
status=$?
[ "$status" -le 1 ] && [ -s "$1/de_DE.utf8/LC_NUMERIC" ]
