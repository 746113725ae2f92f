#!/usr/bin/env bash
# Runs scripts/install-deps.sh while another package run holds apt's locks,
# as a fresh machine's unattended upgrades or a second install do, with
# stand-ins on PATH for apt-get, dpkg-query, dpkg, locale and sudo. The
# stand-in apt-get keeps apt 2.6's locks: "install" waits for the dpkg
# frontend lock as long as "-o DPkg::Lock::Timeout=N" allows (not at all
# without it) and "update" takes the lock of the package lists without
# waiting; each ends with apt's own "E: Could not get lock ..." when it
# cannot have its lock, in the user's language as apt says it (through apt's
# own message catalogue). The script must wait for both locks and install,
# whatever the user's language; with a time shorter than the other run it
# must fail with apt's message.
# Usage: CheckAptLockWait.sh <scripts/install-deps.sh> <work folder>
set -uo pipefail
script=$1
work=$2/apt-lock-wait
rm -rf "$work"
mkdir -p "$work/bin"
log=$work/apt.log

cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $*" >>"$FAKE_APT_LOG"
timeout=0 operation=""
while (($#)); do
  case $1 in
    -o) [[ $2 == DPkg::Lock::Timeout=* ]] && timeout=${2#*=}; shift 2 ;;
    update | install) operation=$1; shift ;;
    *) shift ;;
  esac
done
if [[ $operation == update ]]; then lock=$FAKE_APT_LOCKS/lists-lock wait=0
else lock=$FAKE_APT_LOCKS/lock-frontend wait=$timeout; fi
exec 9>"$lock"
if ! flock -w "$wait" 9; then
  # apt's words, translated as apt translates them.
  message=$(gettext -d libapt-pkg6.0 'Could not get lock %s. It is held by process %d (%s)')
  printf "E: $message\n" "$lock" 4242 apt-get >&2
  exit 100
fi
echo "$operation done" >>"$FAKE_APT_LOG"
EOF
# Every package but povray is there.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for last; do :; done
[ "$last" = povray ] || printf 'install ok installed'
EOF
printf '#!/bin/sh\necho i386\n' >"$work/bin/dpkg"
printf '#!/bin/sh\necho de_DE.utf8\n' >"$work/bin/locale"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin"/*

# Holds the lists' lock and the frontend lock in the background, as an
# "update" followed by an "install" would, until the seconds given after the
# script's first apt-get call; returns once both are held.
hold() {
  rm -f "$work/held-lists" "$work/held-frontend"
  local untilCalled="while [ ! -s '$log' ]; do sleep 0.05; done; sleep"
  flock "$work/lists-lock" sh -c "touch '$work/held-lists'; $untilCalled $1" &
  listsHolder=$!
  flock "$work/lock-frontend" sh -c "touch '$work/held-frontend'; $untilCalled $2" &
  frontendHolder=$!
  while [[ ! -e $work/held-lists || ! -e $work/held-frontend ]]; do sleep 0.05; done
}

failed=0
# The time given, then the user's language (default English).
run() {
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="${2:-C.UTF-8}" \
    PATH="$work/bin:$PATH" FAKE_APT_LOG=$log FAKE_APT_LOCKS=$work VOXLUME_APT_LOCK_TIMEOUT=$1 \
    bash "$script" >"$work/out" 2>&1
}

# The other run lets the lists go 2 seconds after the script's first call, the frontend
# after 4:
# both calls wait for it.
: >"$log"
hold 2 4
run 60
status=$?
wait "$listsHolder" "$frontendHolder"
if ((status != 0)) || ! grep -qx "update done" "$log" || ! grep -qx "install done" "$log"; then
  echo "install-deps.sh did not wait for the other run's locks (status $status):"
  cat "$work/out" "$log"
  failed=1
fi
if grep "^apt-get" "$log" | grep -qv -- "-o DPkg::Lock::Timeout=60 "; then
  echo "an apt-get call without apt's lock timeout:"
  cat "$log"
  failed=1
fi

# The same for a user whose apt speaks German ("Sperre ... konnte nicht
# erlangt werden"), where this machine has apt's German messages.
: >"$log"
hold 2 4
run 60 de_DE.UTF-8
status=$?
wait "$listsHolder" "$frontendHolder"
if ((status != 0)) || ! grep -qx "update done" "$log" || ! grep -qx "install done" "$log"; then
  echo "install-deps.sh did not wait for the other run's locks under a German locale (status $status):"
  cat "$work/out" "$log"
  failed=1
fi

# The other run outlasts the time given: the script fails with apt's message.
: >"$log"
hold 4 4
run 1
status=$?
wait "$listsHolder" "$frontendHolder"
if ((status == 0)) || ! grep -q "E: Could not get lock" "$work/out"; then
  echo "install-deps.sh did not fail with apt's message when the lock stayed held (status $status):"
  cat "$work/out" "$log"
  failed=1
fi
exit $failed
