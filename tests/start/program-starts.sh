#!/usr/bin/env bash
# Starts the program given as $1 on the current display and succeeds once its
# main window is mapped; fails when the program exits first or no window shows
# within the time given as $2 (seconds, default 60).
set -uo pipefail
program=$1
limit=${2:-60}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# The run-time files sit beside the program and are found from there. It is
# stopped by a signal, so it writes no settings into that folder.
cd "$(dirname "$program")"
HOME=$work "$program" >"$work/out.txt" 2>&1 &
pid=$!
# A display that refuses a client for a moment on a loaded machine is no
# fault of the program: one such refusal starts it again, once.
retried=0
for ((i = 0; i < limit * 4; ++i)); do
  if ! kill -0 "$pid" 2>/dev/null; then
    if ((!retried)) && grep -q "Unable to initialize GTK+" "$work/out.txt" && xdpyinfo >/dev/null 2>&1; then
      echo "program-starts: the display refused the program once; starting it again:"; cat "$work/out.txt"
      retried=1
      HOME=$work "$program" >"$work/out.txt" 2>&1 &
      pid=$!
      continue
    fi
    echo "program-starts: $program exited before its window showed:"; cat "$work/out.txt"
    exit 1
  fi
  if xwininfo -root -tree 2>/dev/null | grep -q '"Voxlume Nimbra'; then
    echo "program-starts: main window of $(file -b "$program" | cut -d, -f1-2) is shown"
    exit 0
  fi
  sleep 0.25
done
echo "program-starts: no main window within ${limit} s"; cat "$work/out.txt"
exit 1
