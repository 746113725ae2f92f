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
#
# With VOXLUME_TEST_WM=openbox a window manager runs on the display before the
# command starts: top-level windows then get frames, wait for the manager to
# map them, and take the keyboard focus as a desktop gives it. Any other
# value (or none) runs the command without one.
set -uo pipefail
runtime=$(pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/voxlume-test.XXXXXX")
xvfb="" child="" wm=""
cleanup() {
  [[ -n $child ]] && kill -KILL "$child" 2>/dev/null
  if [[ -n $wm ]]; then
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
  fi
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

case ${VOXLUME_TEST_WM:-} in
"" | none) ;;
openbox)
  # Its own settings folder: no menu or session of the user's reaches it.
  mkdir -p "$work/.wm"
  # The display answers a client before the manager starts: on a loaded
  # machine openbox once found it not yet open and gave up at once.
  for ((i = 0; i < 600; ++i)); do
    xprop -root >/dev/null 2>&1 && break
    sleep 0.05
  done
  startWm() {
    HOME=$work/.wm XDG_CONFIG_HOME=$work/.wm XDG_CACHE_HOME=$work/.wm XDG_DATA_HOME=$work/.wm \
      openbox --sm-disable >"$work/.wm/log" 2>&1 &
    wm=$!
  }
  startWm
  tries=1
  # The manager says it is at work by naming its check window on the root
  # window; windows mapped before then would start unmanaged.
  for ((i = 0; i < 600; ++i)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    if ! kill -0 "$wm" 2>/dev/null; then
      if ((tries < 3)) && grep -q "Failed to open the display" "$work/.wm/log"; then
        tries=$((tries + 1))
        sleep 0.2
        startWm
        continue
      fi
      echo "own-display: openbox did not start:" >&2
      cat "$work/.wm/log" >&2
      exit 1
    fi
    sleep 0.05
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "own-display: openbox did not take the display within 30 s" >&2
    exit 1
  fi
  ;;
*)
  echo "own-display: no window manager named \"$VOXLUME_TEST_WM\" is known (openbox, or none)" >&2
  exit 2
  ;;
esac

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
