#!/usr/bin/env bash
# Starts the program given as $1 on the current display and succeeds once its
# main window is mapped; fails when the program exits first or no window shows
# within the time given as $2 (seconds, default 60), and when GTK or GLib
# wrote a critical message or a layout warning (a widget given less room than
# it is drawn in) by then: the first show lays out every control of the main
# window, with and without a window manager's frame.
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
  # Listed from its creation on; shown once the X server maps it (under a
  # window manager, once the manager has framed it).
  id=$(xwininfo -root -tree 2>/dev/null | awk '/"Voxlume Nimbra/ { print $1; exit }')
  if [[ -n $id ]] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
    complaints=$(grep -E -e '-CRITICAL \*\*' -e '(Gtk|Gdk)-WARNING \*\*.*(gadget|min-size|Negative content|allocate|minimum width|minimum height)' "$work/out.txt")
    if [[ -n $complaints ]]; then
      echo "program-starts: the main window is shown, but GTK complained on the way:"
      printf '%s\n' "$complaints"
      exit 1
    fi
    echo "program-starts: main window of $(file -b "$program" | cut -d, -f1-2) is shown"
    exit 0
  fi
  sleep 0.25
done
echo "program-starts: no main window within ${limit} s"; cat "$work/out.txt"
exit 1
