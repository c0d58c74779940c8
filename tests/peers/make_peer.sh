#!/bin/sh
# Builds a Debian chroot holding that release's MAME, and the launcher that runs it, for the tests that
# judge Brambix's commands with other MAME releases than the build machine's.
#
#   make_peer.sh [--optional] SUITE PEERS_FOLDER [FOLDER...]
#
# Result: PEERS_FOLDER/SUITE (the chroot) and PEERS_FOLDER/bin/mame-SUITE (the launcher); each FOLDER is
# also seen inside the chroot, at the same path, by every run of the launcher. The chroot is built under
# SUITE.partial and renamed when complete, so an interrupted build is redone and a finished one is reused
# without the network. On failure the reason goes to PEERS_FOLDER/SUITE.failed; with --optional the
# script then still ends with status 0 (an archive that may be unreachable must not stop the build).
# The packages come from this machine's own Debian archive (its apt sources), or BRAMBIX_PEER_MIRROR; a
# release that archive no longer holds is taken from Debian's archive of old releases.
set -u

optional=false
if [ "${1:-}" = --optional ]; then
    optional=true
    shift
fi
if [ $# -lt 2 ]; then
    echo "usage: $0 [--optional] SUITE PEERS_FOLDER [FOLDER...]" >&2
    exit 2
fi
suite=$1
mkdir -p "$2/bin" || exit 1
peers=$(cd "$2" && pwd -P)
shift 2
here=$(dirname "$(readlink -f "$0")")

# The first Debian archive in this machine's apt sources (one-line or deb822 form), not its security archive.
machineArchive() {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '/^[ \t]*#/ { next }
             $1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /=/ && $i !~ /\]$/) { print $i; break } }
             $1 == "URIs:" { for (i = 2; i <= NF; i++) print $i }' |
        grep -E '^https?://[^ ]*/debian/?$' | head -n 1
}
if [ -n "${BRAMBIX_PEER_MIRROR:-}" ]; then
    mirrors=$BRAMBIX_PEER_MIRROR
else
    mirrors=$(machineArchive)
    mirrors="${mirrors:-http://deb.debian.org/debian} http://archive.debian.org/debian"
fi

root=$peers/$suite
partial=$peers/$suite.partial
failed=$peers/$suite.failed
log=$peers/$suite.log
launcher=$peers/bin/mame-$suite

# The launcher follows changes to its template; an unchanged one is left alone, as Brambix keeps what it
# learned about an emulator by the executable's size and modification time.
writeLauncher() {
    binds=
    for folder in "$@"; do
        binds="$binds '$(readlink -f "$folder")'"
    done
    sed -e "s|@ROOT@|$root|" -e "s|@SUITE@|$suite|" -e "s|@FOLDERS@|$binds|" "$here/launcher.in" >"$launcher.tmp" &&
        chmod 755 "$launcher.tmp" || return 1
    if cmp -s "$launcher.tmp" "$launcher"; then
        rm -f "$launcher.tmp"
    else
        mv -f "$launcher.tmp" "$launcher"
    fi
}

if [ -x "$root/usr/games/mame" ]; then
    writeLauncher "$@"
    exit 0
fi
if [ "$(id -u)" != 0 ]; then
    echo "$0: building the $suite chroot needs root" >&2
    exit 1
fi

fail() {
    rm -rf --one-file-system "$partial"
    {
        echo "The Debian $suite chroot with its MAME could not be built: $1."
        echo "From its log, $log:"
        tail -n 5 "$log"
    } >"$failed"
    cat "$failed" >&2
    if $optional; then
        exit 0
    fi
    exit 1
}

rm -f "$failed"
# Each step runs in a mount namespace of its own, so nothing stays mounted in the partial tree when a step
# is interrupted and the tree can be removed safely.
if grep -q " $partial[/ ]" /proc/mounts; then
    echo "$0: something is still mounted under $partial" >&2
    exit 1
fi
rm -rf --one-file-system "$partial"
started=$(date +%s)
echo "Building the Debian $suite chroot with MAME in $root (log: $log)"
: >"$log"

# debootstrap checks the Release signature but not its Valid-Until date, so an out-of-date unstable or old
# release's Release needs no allowance here. An archive without the suite fails at once; the next is tried.
mirror=
for candidate in $mirrors; do
    rm -rf --one-file-system "$partial"
    echo "debootstrap $suite from $candidate" >>"$log"
    if unshare --mount debootstrap --variant=minbase "$suite" "$partial" "$candidate" >>"$log" 2>&1; then
        mirror=$candidate
        break
    fi
done
[ -n "$mirror" ] || fail "debootstrap $suite failed from each of $mirrors"
# The Release file of unstable or of an old release may be past its Valid-Until date when apt reads it.
echo 'Acquire::Check-Valid-Until "false";' >"$partial/etc/apt/apt.conf.d/50brambix-peer" ||
    fail "the apt setting could not be written"
# mount points for the launcher's folders; created now, as the chroot is owned by root
for folder in "$@"; do
    mkdir -p "$partial$(readlink -f "$folder")" || fail "the folder $folder could not be prepared"
done
unshare --mount sh -c '
    mount --bind /proc "$1/proc" &&
    DEBIAN_FRONTEND=noninteractive chroot "$1" apt-get update &&
    DEBIAN_FRONTEND=noninteractive chroot "$1" apt-get install -y --no-install-recommends mame' sh "$partial" \
    >>"$log" 2>&1 || fail "apt-get install mame failed in the $suite chroot"
version=$(chroot "$partial" /usr/games/mame -version 2>>"$log") || fail "the installed MAME does not start"
mv "$partial" "$root" || fail "the finished chroot could not be renamed to $root"
writeLauncher "$@"
echo "MAME $version of Debian $suite: $launcher ($(($(date +%s) - started)) s to build)"
