#!/bin/sh
# Runs a command with an X display of its own: an Xvfb on a display number that is free, ended after. For
# the MAMEs whose SDL has no offscreen video and so end with status 255 before their ROM check without one.
#
#   with_display.sh COMMAND [ARGUMENT...]
#
# Ends with the command's status; 125 when the display could not be had.
set -u

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "$0: no Xvfb (make test installs the xvfb package)" >&2
    exit 125
fi
work=$(mktemp -d) || exit 125
# Xvfb picks the free number itself and writes it into the fifo once it takes connections; a server that
# fails to start closes the fifo without a number.
mkfifo "$work/display" || exit 125
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
read -r number <"$work/display"
if [ -z "${number:-}" ]; then
    echo "$0: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    rm -rf "$work"
    exit 125
fi
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
DISPLAY=:$number "$@"
exit $?
