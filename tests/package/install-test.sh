#!/usr/bin/env bash
# The Debian package from end to end: cpack builds it, dpkg -x unpacks it into scratch roots, and
# the installed launcher starts the game with a fresh HOME on the X display of with-xvfb.
#
# Checks: the package's name, section and dependencies; the installed files (launcher, program,
# run files, desktop entry, icons of the right sizes and the scalable one drawing the same icon,
# manual page, copyright notes, changelog); the AppStream metainfo, valid and true to the package
# (its launchable, binary, newest release and screenshot); the
# first start's per-user run directory (copied config.cfg, links to the images and font, log.txt
# written there, the window "Fulcrix"); the levels (every level file installed, linked into the run
# directory, one level's solution scored by the installed launcher as by the build); a second start from a moved installation, which keeps the
# player's edited config.cfg and own image and link, and re-points the old and dangling links;
# XDG_DATA_HOME choosing the run directory, where a dangling config.cfg gets the default; the menu
# entry of cmake --install under a prefix with a space. Every path here has a space in it.
#
# Usage: install-test.sh BUILD_DIR SOURCE_DIR   (with DISPLAY set; the build must be complete)
set -euo pipefail

build=$1
source_dir=$2
launcher_rel=usr/games/fulcrix
program_rel=usr/lib/games/fulcrix/fulcrix
data_rel=usr/share/games/fulcrix
run_files=(config.cfg beam.png spring.png spinner.png ground.png font.ttf)
linked_files=(beam.png spring.png spinner.png ground.png font.ttf levels)
required_depends=(libsdl1.2debian libgl1 libgl1-mesa-dri libdevil1c2 libftgl2 libx11-6 zlib1g libstdc++6)
scored_solution=levels/solutions/02-mind-the-gap.txt # in the source tree; a level other than the first
icon_sizes=(48 64 128 256) # the sizes software centres and menus ask for, besides the scalable one
metainfo_rel=usr/share/metainfo/org.example.fulcrix.metainfo.xml
# The scalable icon rendered at 256 pixels against the 256-pixel icon: root-mean-square difference
# of the channels, 0 to 1. The two drawings differ in the paint's noise and the pixel grid's
# rounding (0.046 with librsvg 2.54); the icon without its toothed rim is 0.085 away, mirrored top
# to bottom 0.27, a plain square of sky 0.28.
svg_icon_max_difference=0.065
window_wait_tenths=300 # upper bounds of the polls below, in tenths of a second
exit_wait_tenths=150

scratch="$(mktemp -d)/with space"
mkdir "$scratch"
game_pid=
cleanup() {
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    rm -rf "$(dirname "$scratch")"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
die() {
    echo "FAIL: $*" >&2
    exit 1
}
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    "$@" || fail "$what"
}

# --- The package -----------------------------------------------------------------------------------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; die "cpack -G DEB failed"; }
debs=("$scratch"/out/fulcrix_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || die "expected one fulcrix_*.deb, got: ${debs[*]}"
deb=${debs[0]}

check "package name" [ "$(dpkg-deb -f "$deb" Package)" = fulcrix ]
check "package section" [ "$(dpkg-deb -f "$deb" Section)" = games ]
check "package maintainer" [ -n "$(dpkg-deb -f "$deb" Maintainer)" ]
depends=" $(dpkg-deb -f "$deb" Depends | tr ',' ' ') "
for package in "${required_depends[@]}"; do
    [[ $depends == *" $package "* ]] || fail "Depends lacks $package:$depends"
done

# Two unpacked copies: the second stands for an upgrade or a move of the installation.
root1=$scratch/root1
root2=$scratch/root2
dpkg -x "$deb" "$root1"
dpkg -x "$deb" "$root2"

# --- The installed files ---------------------------------------------------------------------------
check "launcher is executable" [ -x "$root1/$launcher_rel" ]
check "program is executable" [ -x "$root1/$program_rel" ]
for file in "${run_files[@]}"; do
    check "installed run file $file" [ -s "$root1/$data_rel/$file" ]
done
level_files=("$source_dir"/levels/*.txt)
[ ${#level_files[@]} -ge 2 ] || fail "the source tree has no levels"
for level in "${level_files[@]}"; do
    check "installed level $(basename "$level")" \
        cmp -s "$level" "$root1/$data_rel/levels/$(basename "$level")"
done
check "no other level installed" \
    [ "$(ls "$root1/$data_rel/levels"/*.txt | wc -l)" -eq ${#level_files[@]} ]
for doc in usr/share/man/man6/fulcrix.6.gz usr/share/doc/fulcrix/copyright \
    usr/share/doc/fulcrix/changelog.gz; do
    check "installed $doc" [ -s "$root1/$doc" ]
done
check "copyright names the font's licence" grep -q "Apache License, Version 2.0" "$root1/usr/share/doc/fulcrix/copyright"
check "changelog is of the package's version" \
    [ "$(zcat "$root1/usr/share/doc/fulcrix/changelog.gz" | head -n 1 | cut -d' ' -f2)" = \
    "($(dpkg-deb -f "$deb" Version))" ]
desktop=$root1/usr/share/applications/fulcrix.desktop
check "desktop entry is valid" desktop-file-validate "$desktop"
check "desktop entry starts the installed launcher" grep -qx "Exec=/$launcher_rel" "$desktop"
check "desktop entry names the icon" grep -qx "Icon=fulcrix" "$desktop"
hicolor=$root1/usr/share/icons/hicolor
icons=("$hicolor"/*/apps/fulcrix.png)
[ -f "${icons[0]}" ] || fail "no icon under share/icons/hicolor"
for icon in "${icons[@]}"; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    actual=$(identify -format '%wx%h' "$icon" 2>/dev/null) || actual="not a picture"
    [ "$actual" = "$size" ] || fail "icon $size is $actual"
done
for size in "${icon_sizes[@]}"; do
    check "icon of ${size} pixels" [ -f "$hicolor/${size}x${size}/apps/fulcrix.png" ]
done
svg_icon=$hicolor/scalable/apps/fulcrix.svg
if rsvg-convert -w 256 -h 256 -o "$scratch/svg-icon.png" "$svg_icon"; then
    # compare prints "ABSOLUTE (NORMALISED)" and exits with 1 when the pictures differ at all.
    difference=$(compare -metric RMSE "$hicolor/256x256/apps/fulcrix.png" "$scratch/svg-icon.png" \
        null: 2>&1 | sed -n 's/.*(\(.*\))$/\1/p') || true
    awk -v d="$difference" -v max="$svg_icon_max_difference" \
        'BEGIN { exit !(d != "" && d <= max) }' ||
        fail "the scalable icon at 256 pixels is ${difference:-not comparable} away from the" \
            "icon of 256 pixels (at most $svg_icon_max_difference)"
else
    fail "the scalable icon does not render"
fi

# The AppStream metainfo: valid as a file and with the installed tree (its launchable desktop entry
# is there), and it says what the package holds.
metainfo=$root1/$metainfo_rel
check "installed $metainfo_rel" [ -s "$metainfo" ]
check "metainfo is valid" appstreamcli validate --pedantic --no-net "$metainfo"
check "metainfo is valid with the installed tree" \
    appstreamcli validate-tree --pedantic --no-net "$root1"
metainfo_field() { # metainfo_field SED_EXPRESSION: its first match in the metainfo
    sed -n "$1" "$metainfo" | head -n 1
}
launchable=$(metainfo_field 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p')
binary=$(metainfo_field 's:.*<binary>\(.*\)</binary>.*:\1:p')
release=$(metainfo_field 's:.*<release version="\([^"]*\)".*:\1:p')
screenshot_size=$(metainfo_field 's:.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*:\1x\2:p')
screenshot_name=$(metainfo_field 's:.*<image type="source"[^>]*>https\://[^<]*/\([^/<]*\)</image>.*:\1:p')
check "metainfo launches the installed desktop entry" \
    [ -f "$root1/usr/share/applications/$launchable" ]
check "metainfo provides the installed command" [ -x "$root1/usr/games/$binary" ]
check "metainfo's newest release is the package's version" \
    [ "$release" = "$(dpkg-deb -f "$deb" Version)" ]
check "metainfo's screenshot has the size of doc/screenshot.png" \
    [ "$screenshot_size" = "$(identify -format '%wx%h' "$source_dir/doc/screenshot.png")" ]
check "metainfo's screenshot is screenshot.png" [ "$screenshot_name" = screenshot.png ]

# cmake --install under a prefix off the PATH, with a space: the menu entry quotes the launcher.
prefix="$scratch/own prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; die "cmake --install failed"; }
check "installed launcher under the prefix" [ -x "$prefix/games/fulcrix" ]
prefix_desktop=$prefix/share/applications/fulcrix.desktop
check "prefix: desktop entry is valid" desktop-file-validate "$prefix_desktop"
check "prefix: desktop entry starts that launcher" \
    grep -qxF "Exec=\"$prefix/games/fulcrix\"" "$prefix_desktop"
check "prefix: desktop entry in the install manifest" \
    grep -qxF "$prefix_desktop" "$build/install_manifest.txt"
[ $failures -eq 0 ] || die "$failures fault(s) in the package; not starting it"

# --- Starting the game -----------------------------------------------------------------------------
# start_game ROOT: runs the launcher of ROOT in the background and sets game_pid and window, or dies
# showing any error box that came up instead.
start_game() {
    "$1/$launcher_rel" >"$scratch/game.out" 2>&1 &
    game_pid=$!
    window=
    for _ in $(seq 1 $window_wait_tenths); do
        window=$(xdotool search --name '^Fulcrix$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        for caption in SDLError "Assertion failed"; do
            xdotool search --name "^$caption\$" >/dev/null 2>&1 && echo "a \"$caption\" box is up" >&2
        done
        cat "$scratch/game.out" >&2
        die "the window \"Fulcrix\" did not open"
    fi
    # search --name ignores case: compare the title exactly.
    [ "$(xdotool getwindowname "$window")" = Fulcrix ] || fail "window title is not \"Fulcrix\""
}

# quit_game: Escape with the pointer inside the window (keyboard focus follows the pointer on a bare
# X server); the game must end by itself with status 0.
quit_game() {
    xdotool mousemove --window "$window" 100 100
    sleep 0.2
    xdotool key Escape
    for _ in $(seq 1 $exit_wait_tenths); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && die "Escape did not end the game"
    local status=0
    wait "$game_pid" || status=$?
    game_pid=
    [ $status -eq 0 ] || fail "the game ended with status $status"
}

window_size() {
    xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p'
}

# check_links RUN_DIR ROOT FILE...: each FILE in RUN_DIR links to ROOT's installed file.
check_links() {
    local run_dir=$1 root=$2 file
    shift 2
    for file in "$@"; do
        [ -L "$run_dir/$file" ] && [ "$(readlink "$run_dir/$file")" = "$root/$data_rel/$file" ] ||
            fail "$file in the run directory does not link to $root/$data_rel/$file"
    done
}

is_plain_file() {
    [ -f "$1" ] && [ ! -L "$1" ]
}

export HOME="$scratch/home dir"
unset XDG_DATA_HOME
mkdir -p "$HOME"
run=$HOME/.local/share/fulcrix

# First start: the run directory is made from the installed defaults.
start_game "$root1"
check "first start: default window size" [ "$(window_size)" = 1024x768 ]
check "first start: config.cfg copied" cmp -s "$run/config.cfg" "$root1/$data_rel/config.cfg"
check "first start: config.cfg is a plain file" is_plain_file "$run/config.cfg"
check "first start: config.cfg is writable" [ -w "$run/config.cfg" ]
check_links "$run" "$root1" "${linked_files[@]}"
check "first start: log.txt in the run directory" grep -q "Initializing main surface" "$run/log.txt"
quit_game
check "first start: log closed normally" grep -q "Closing SDL." "$run/log.txt"

# The player edits the settings, puts in an image of their own and links one of their own; a link
# has come to lead nowhere.
cat >"$run/config.cfg" <<'EOF'
// my own settings
ScreenWidth: 640
ScreenHeight: 480
Fullscreen: 0
EOF
cp "$run/config.cfg" "$scratch/edited.cfg"
rm "$run/ground.png"
cp "$root1/$data_rel/ground.png" "$run/ground.png"
own_spinner="$scratch/my pictures/spinner.png"
mkdir -p "$(dirname "$own_spinner")"
cp "$root1/$data_rel/spinner.png" "$own_spinner"
ln -sf "$own_spinner" "$run/spinner.png"
ln -sf "$scratch/gone/spring.png" "$run/spring.png"

# Second start, from the moved installation: the player's files stay, the links follow the move.
start_game "$root2"
check "second start: edited window size" [ "$(window_size)" = 640x480 ]
quit_game
check "second start: edited config.cfg kept" cmp -s "$run/config.cfg" "$scratch/edited.cfg"
check "second start: own ground.png kept" is_plain_file "$run/ground.png"
check "second start: own spinner.png link kept" [ "$(readlink "$run/spinner.png")" = "$own_spinner" ]
check_links "$run" "$root2" beam.png spring.png font.ttf levels

# XDG_DATA_HOME moves the run directory; a config.cfg there that links to nothing gets the default.
export XDG_DATA_HOME="$scratch/xdg data"
mkdir -p "$XDG_DATA_HOME/fulcrix"
ln -s "$scratch/gone/config.cfg" "$XDG_DATA_HOME/fulcrix/config.cfg"
start_game "$root1"
quit_game
check "XDG_DATA_HOME: default config.cfg in place of a dangling link" \
    cmp -s "$XDG_DATA_HOME/fulcrix/config.cfg" "$root1/$data_rel/config.cfg"
check "XDG_DATA_HOME: log.txt written there" grep -q "Closing SDL." "$XDG_DATA_HOME/fulcrix/log.txt"

# The options run where the caller is, with the caller's paths, with no display and
# without making or touching a run directory.
machines="$scratch/my machines"
mkdir -p "$machines"
cat >"$machines/machine.txt" <<'EOF'
Fulcrix machine 1
weight 14
cost 156
beams 2
springs 1
engines 1
beam 0 8 49 33 0 0 0 0 -4 -1 -4 1 4 1 4 -1
beam 1 6 49 36 0 0 0 0 -3 -1 -3 1 3 1 3 -1
engine 0 0 0 -400 3.1415927 1
spring 0 1 900 4 3 1 0 1 0
end
EOF
export XDG_DATA_HOME="$scratch/xdg untouched"
scored=$(cd "$machines" && env -u DISPLAY "$root1/$launcher_rel" --score machine.txt) ||
    fail "launcher --score: status $?"
check "launcher --score: the score and the time" [ "$scored" = "$(printf 'Score: 125.641\nTime: 1.25')" ]
# A machine of another level is scored in that level, found among the installed levels.
solution=$(realpath "$source_dir/$scored_solution")
solution_score=$("$build/run/fulcrix" --score "$solution") ||
    fail "the build's --score of $scored_solution: status $?"
installed_score=$(cd "$machines" && env -u DISPLAY "$root1/$launcher_rel" --score "$solution") ||
    fail "launcher --score $scored_solution: status $?"
check "launcher --score of a level's solution: as the build scores it" \
    [ "$installed_score" = "$solution_score" ]
check "launcher --help: the keys" sh -c "env -u DISPLAY '$root1/$launcher_rel' --help | grep -q '^  R '"
check "launcher options: no run directory made" [ ! -e "$XDG_DATA_HOME" ]
check "launcher options: nothing written beside the file" [ "$(ls "$machines")" = machine.txt ]

[ $failures -eq 0 ] || die "$failures check(s) failed"
echo "install test passed"
