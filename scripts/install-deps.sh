#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Voxlume needs.
# Idempotent and quiet when everything is already there. With --bench it also
# installs the reference implementations the benchmarks compare against; with
# --i386 the 32-bit x86 libraries (Debian multiarch) that scripts/build32.sh uses.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libwxgtk3.2-dev libgtk-3-dev libtiff-dev libwebp-dev libjpeg-dev libpng-dev zlib1g-dev libdeflate-dev
  libgl-dev libglu1-mesa-dev freeglut3-dev mesa-utils libgl1-mesa-dri
  xvfb xauth x11-utils openbox
  povray povray-includes
  xdg-utils
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  imagemagick
  locales gettext
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(python3-vtk9 python3-scipy python3-skimage python3-numpy libglm-dev)
fi
i386=0
if [[ "${1:-}" == "--i386" ]]; then
  i386=1
  packages+=(g++-multilib libwxgtk3.2-dev:i386 libgtk-3-dev:i386 libtiff-dev:i386 libwebp-dev:i386 libjpeg-dev:i386 libpng-dev:i386 zlib1g-dev:i386 libdeflate-dev:i386 libgl-dev:i386 libglu1-mesa-dev:i386 freeglut3-dev:i386
             libgtest-dev:i386 libgmock-dev:i386 libgl1-mesa-dri:i386 qemu-user)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

# Another package run holds apt's locks for minutes at a time: a fresh
# machine's unattended upgrades, or this script started by the 32-bit build
# beside an install of its own. Every apt-get waits for the locks, up to
# VOXLUME_APT_LOCK_TIMEOUT seconds, instead of failing at once.
lockTimeout=${VOXLUME_APT_LOCK_TIMEOUT:-900}
# The frontend setting goes through sudo, which would drop it from its own environment.
# With aptLocale set, apt speaks in that locale.
aptGet() {
  $SUDO env DEBIAN_FRONTEND=noninteractive ${aptLocale:+LC_ALL=$aptLocale} \
    apt-get -o DPkg::Lock::Timeout="$lockTimeout" "$@"
}
# apt's lock timeout covers the dpkg locks of an install; "update" does not
# wait for the lock of the package lists, so it is tried again while apt
# says that lock is held, until the same time is up. apt says it in English
# here: in the user's language the words below would not be found.
updateLists() {
  local deadline=$((SECONDS + lockTimeout)) output status
  while :; do
    status=0
    output=$(aptLocale=C aptGet update -qq 2>&1) || status=$?
    if ((status == 0)) || [[ $output != *"Could not get lock"* ]] || ((SECONDS >= deadline)); then
      [[ -z $output ]] || printf '%s\n' "$output" >&2
      return "$status"
    fi
    sleep 2
  done
}

# Told once, with what to do, before anything is built.
fail() {
  printf 'install-deps: %s\n' "$@" >&2
  exit 1
}

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  # Takes no lock of apt's or dpkg's own.
  if ((i386)) && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386 || fail "could not add the i386 architecture to dpkg." \
      "Run 'sudo dpkg --add-architecture i386' to see why, or set VOXLUME_NO_32BIT=1 to leave the 32-bit tree out."
  fi
  updateLists || fail "apt-get update failed (its message is above): the package lists could not be read." \
    "Mend what apt names (the network, /etc/apt/sources.list) and run this command again."
  aptGet install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    fail "apt-get could not install the packages (its message is above): ${missing[*]}" \
      "Mend what apt names (often 'sudo dpkg --configure -a' or 'sudo apt-get -f install') and run this command again."
fi

# The tests format numbers under a comma-decimal locale, which the build makes
# from the de_DE sources of the "locales" package into its own tree (the test
# binaries read it through LOCPATH): a locale made into the system's archive is
# gone whenever apt upgrades libc or "locales", whose locale-gen rebuilds the
# archive from /etc/locale.gen. Here only its making is tried, so that a
# missing source is told before the build starts.
probe=$(mktemp -d)
made=0
localedef -c -i de_DE -f UTF-8 "$probe/de_DE.utf8" >"$probe/said" 2>&1 || made=$?
if ((made > 1)) || [[ ! -s $probe/de_DE.utf8/LC_NUMERIC ]]; then
  said=$(cat "$probe/said")
  rm -rf "$probe"
  fail "the comma-decimal locale the tests need (de_DE.UTF-8) cannot be made: localedef said:" "$said" \
    "Install the 'locales' package (sudo apt-get install --reinstall locales), which holds its sources, and run this command again."
fi
rm -rf "$probe"

# A kernel built without 32-bit support (some virtual machines) cannot start an
# i386 program; then the kernel hands such programs to qemu's user-mode
# emulator, as Debian's qemu-user-binfmt would do on a machine with systemd.
if ((i386)) && ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  misc=/proc/sys/fs/binfmt_misc
  [[ -e $misc/register ]] || $SUDO mount -t binfmt_misc binfmt_misc "$misc"
  if [[ ! -e $misc/qemu-i386 ]]; then
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    printf '%s' ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386:F" | $SUDO tee "$misc/register" >/dev/null
  fi
  if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    echo "install-deps: this machine can neither run nor emulate 32-bit x86 programs" >&2
    exit 1
  fi
fi
