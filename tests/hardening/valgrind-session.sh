#!/usr/bin/env bash
# The real program under Valgrind's memcheck, played through its window with xdotool: beams drawn,
# one dragged, one deleted, a spring and two engines, gravity switched off and on, a run, Return
# while running (the emptied world finishes its run at once and shows the score), Return again; a
# beam with two engines that rolls into the goal and wins, Return, then Escape. The build zone,
# which shows only while the game is paused, tells when a run has started and when it finished.
#
# Passes when the first run finishes (the win is reported, since it depends on the frame time),
# the program ends with status 0, memcheck reports no invalid read or write, no use of an
# uninitialised value and no definitely lost block outside the suppressed system libraries
# (valgrind.supp), and log.txt shows the session's four levels and a complete shut-down.
# Prints memcheck's error and leak summaries and the session's time.
#
# Usage: valgrind-session.sh RUN_DIR [LOG]   (with DISPLAY set; RUN_DIR holds the built program
# and its run files; memcheck's whole report is copied to LOG when given)
set -euo pipefail

run_dir=$1
keep_log=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
width=320
height=240
window_wait_seconds=600 # memcheck starts the program and Mesa slowly
exit_wait_seconds=600

work=$(mktemp -d)
game_pid=
cleanup() {
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cp "$run_dir"/{fulcrix,beam.png,spring.png,spinner.png,ground.png,font.ttf} "$work"/
printf '// valgrind session\nScreenWidth: %d\nScreenHeight: %d\nFullscreen: 0\n' \
    "$width" "$height" >"$work/config.cfg"

started=$(date +%s)
# llvmpipe's rendering threads only slow memcheck down, which runs one thread at a time.
(cd "$work" && LP_NUM_THREADS=0 exec valgrind --tool=memcheck --error-exitcode=99 \
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --track-origins=yes --keep-debuginfo=yes --num-callers=40 \
    --suppressions="$here/valgrind.supp" --log-file="$work/valgrind.log" ./fulcrix) &
game_pid=$!

window=$(timeout "$window_wait_seconds" xdotool search --sync --onlyvisible --name '^Fulcrix$' |
    head -n 1)
if [ -z "$window" ]; then
    echo "FAIL: no window called Fulcrix" >&2
    exit 1
fi

# Window pixels of a world point: the 60 by 60 world fills the window, y up.
px() { awk -v x="$1" -v w="$width" 'BEGIN { printf "%d", x * w / 60 }'; }
py() { awk -v y="$1" -v h="$height" 'BEGIN { printf "%d", h - y * h / 60 }'; }
to() { xdotool mousemove --window "$window" "$(px "$1")" "$(py "$2")"; }
# drag BUTTON X0 Y0 X1 Y1: press at one world point, release at the other.
drag() {
    to "$2" "$3"
    xdotool mousedown "$1"
    to "$4" "$5"
    xdotool mouseup "$1"
}
key() {
    xdotool key "$1"
}

# The colour of the window at a world point, as #RRGGBB.
colour_at() {
    import -window "$window" -crop "1x1+$(px "$1")+$(py "$2")" -depth 8 txt:- 2>/dev/null |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}
# The build zone shows while the game is paused (Editing or Finished) and not while it runs; the
# world point (4, 25) lies in the zone, clear of every beam of this session.
zone_shows() {
    local colour
    colour=$(colour_at 4 25)
    [ -n "$colour" ] && [ "${colour^^}" != "$sky" ]
}
sky="#8080FF"
# wait_zone yes|no SECONDS: polls until the build zone shows (or not).
wait_zone() {
    local end=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$end" ]; do
        if zone_shows; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
        sleep 0.5
    done
    return 1
}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Building: a chassis, a deck, a mast; a stub drawn and deleted; the deck dragged a little.
drag 1 4 8 16 8
drag 1 6 12 14 12
drag 1 10 16 10 24
drag 1 4 26 8 26
to 6 26
key Delete
drag 1 10 12 11 13
# A spring from the chassis to the deck, an engine at each end of the chassis.
drag 3 12 8 12 12.5
to 5 8
key b
to 15 8
key b
# Gravity off and on again.
to 10 20
key g
key g
# A run; Return while running empties the world, and the next frame finishes the run.
key space
wait_zone no 60 || fail "the run did not start"
sleep 3
key Return
wait_zone yes 60 || fail "the emptied world did not finish its run"
sleep 1
# Back to Editing; a beam with two engines rolls over the floor into the goal: a won run.
key Return
drag 1 4 8 16 8
to 10 8
key b
key b
key space
wait_zone no 60 || fail "the second run did not start"
# The game steps with the measured frame time, and memcheck's frames on a busy machine can grow
# too long for the engines to roll the beam (beyond about 0.2 s): the win is reported, not required.
if wait_zone yes 60; then
    echo "the rolling beam reached the goal: a won run"
else
    echo "the rolling beam did not reach the goal within 60 s: frames too long under memcheck"
fi
sleep 1
key Return
sleep 1
key Escape

status=0
waited=0
while kill -0 "$game_pid" 2>/dev/null && [ "$waited" -lt "$exit_wait_seconds" ]; do
    sleep 1
    waited=$((waited + 1))
done
if kill -0 "$game_pid" 2>/dev/null; then
    echo "FAIL: the program did not end after Escape" >&2
    exit 1
fi
wait "$game_pid" || status=$?
game_pid=
elapsed=$(($(date +%s) - started))
[ -z "$keep_log" ] || cp "$work/valgrind.log" "$keep_log"

grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|suppressed:' \
    "$work/valgrind.log" | sed 's/^==[0-9]*== *//'
echo "session: ${elapsed} s under memcheck"

if [ "$status" -ne 0 ]; then
    fail "the program ended with status $status (memcheck's errors give 99)"
    grep -v '^==[0-9]*== *$' "$work/valgrind.log" | head -n 200 >&2
fi
grounds=$(grep -c 'Creating Ground' "$work/log.txt" || true)
[ "$grounds" -eq 4 ] || fail "log.txt shows $grounds levels, not 4 (start and three clears)"
tail -n 1 "$work/log.txt" | grep -q 'Deleting physicssystem' ||
    fail "log.txt does not end with the shut-down: $(tail -n 1 "$work/log.txt")"
[ "$failures" -eq 0 ]
