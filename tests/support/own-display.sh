#!/usr/bin/env bash
# Runs a command (a test binary and its arguments) under a virtual display of
# its own and in a working folder of its own, then ends the display.
#
# Window tests read pixels, hold the keyboard focus and move the pointer: on a
# display shared with another test binary, that binary's window could take the
# focus or cover the window being read. With a display each, ctest may run the
# window binaries side by side. The working folder holds links to the run-time
# files (ICONS/, Resource/, GL/, locale/) of the folder the command was started
# in, so what a test leaves in its working folder (a settings file, a scene)
# never meets another binary's.
set -uo pipefail
runtime=$(pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/voxlume-test.XXXXXX")
xvfb="" child=""
cleanup() {
  [[ -n $child ]] && kill -KILL "$child" 2>/dev/null
  if [[ -n $xvfb ]]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

for entry in "$runtime"/*; do
  ln -s "$entry" "$work/$(basename "$entry")"
done

# Xvfb picks a free display number itself and writes it once it accepts
# clients, so no two binaries race for one number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/.display" 2>"$work/.xvfb.log" &
xvfb=$!
for ((i = 0; i < 600; ++i)); do
  [[ -s $work/.display ]] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "own-display: Xvfb did not start:" >&2
    cat "$work/.xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [[ ! -s $work/.display ]]; then
  echo "own-display: Xvfb gave no display number within 30 s" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/.display")"

# A command named by a path relative to the starting folder is still found.
command=$1
shift
[[ $command == */* && $command != /* ]] && command=$runtime/$command
cd "$work" || exit 1
# A timeout's signal reaches the command too, so nothing outlives the display.
"$command" "$@" &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM INT
while true; do
  wait "$child"
  status=$?
  kill -0 "$child" 2>/dev/null || break
done
child=""
exit "$status"
