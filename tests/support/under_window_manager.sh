#!/bin/bash
# Runs a command on an X server of its own with a window manager, as a desktop shows the program's windows:
# Xvfb on the first free display number, openbox on it, the command with DISPLAY set; Xvfb and openbox are
# ended when the command ends, whatever its end.
#   under_window_manager.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]
set -u
if [ $# -lt 2 ]; then
    echo "usage: $0 WIDTHxHEIGHT COMMAND [ARGUMENT...]" >&2
    exit 2
fi
size=$1
shift
for program in Xvfb openbox; do
    command -v $program >/dev/null || { echo "$0: $program is not installed (make deps)" >&2; exit 1; }
done

work=$(mktemp -d) || exit 1
server= manager=
end() {
    for pid in $manager $server; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap end EXIT
trap 'exit 143' INT TERM

# Xvfb picks the display number itself and writes it to the pipe once it accepts connections.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
read -r number <"$work/display"
if [ -z "$number" ]; then
    echo "$0: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=:$number

# openbox runs its start-up command once it manages the screen.
openbox --startup "touch $work/managed" >"$work/openbox.log" 2>&1 &
manager=$!
while [ ! -e "$work/managed" ]; do
    if ! kill -0 $manager 2>/dev/null; then
        echo "$0: openbox did not start:" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
    sleep 0.05
done

QT_QPA_PLATFORM=xcb "$@"
