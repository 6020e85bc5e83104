#!/bin/sh
# The whole program under a virtual X server, driven by mouse and keyboard:
# it opens on the welcome page, walks the cabling pages forward with the
# mouse and the keyboard and back again, switches the language, and closes
# through Exit with code 0. Run it in a private network namespace (the
# welcome page lists the PC's adapters).
#   program_run.sh <program folder> [screenshot folder]
set -eu
dist=$(cd "$1" && pwd)
shots=${2:-}
work=$(mktemp -d)
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

# A program folder of our own: the real one's files, settings that offer the
# language list.
for f in "$dist"/*; do ln -s "$f" "$work/"; done
rm -f "$work/default.ini"
printf '[Global]\nLangSwitch=0\nLangId=1033\n' > "$work/default.ini"
mkdir -m 700 "$work/run"
# The test environment may ask for the offscreen platform; this run needs X.
export XDG_RUNTIME_DIR="$work/run" LANG=en_US.UTF-8 QT_QPA_PLATFORM=xcb
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/../support/lsan.supp}"

fail() { echo "FAIL: $*" >&2; exit 1; }
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }
# Window-relative click; the frame has no window manager decoration here.
click() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    sleep 0.5
}
key() { xdotool windowfocus --sync "$win" key "$1"; sleep 0.5; }
title() { xdotool getwindowname "$win"; }
picture() { import -window "$win" -crop 600x424+200+72 +repage "$work/$1.png"; }
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = "0" ]; }

cd "$work"
./orvane > "$work/out.log" 2>&1 &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "Router Setup" | head -n 1 || true)
[ -n "$win" ] || fail "no window"
english=$(title)
picture welcome; shot welcome_en

# Start with the mouse (Start shares the Next place), then Enter for the rest.
click 584 528
picture lan; shot lan_en
same welcome lan && fail "Start did not leave the welcome page"
key Return; picture wan; shot wan_en
key Return; picture power; shot power_en
key Return; picture led; shot led_en
same power led && fail "Enter did not move on"
# Escape inside a page does nothing; Back with the mouse four times.
key Escape; picture led2
same led led2 || fail "Escape changed the page"
for i in 1 2 3 4; do click 456 528; done
picture back; same welcome back || fail "Back did not return to the welcome page"

# The language list: open it, take the other language.
click 334 386
key Down; key Return
sleep 0.5
german=$(title)
[ "$german" != "$english" ] || fail "the title did not change with the language"
shot welcome_de
click 584 528; shot lan_de
key Return; shot wan_de
key Return; shot power_de
key Return; shot led_de

# Exit asks first; Yes (left of the two buttons at the bottom of the box)
# closes the wizard through the clean-up.
xdotool search --onlyvisible --name "" | sort > "$work/before"
click 728 528
shot exit_question_de
box=$(xdotool search --onlyvisible --name "" | sort | comm -23 - "$work/before" | head -n 1)
[ -n "$box" ] || fail "no question box"
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + WIDTH / 2 - 64)) $((Y + HEIGHT - 31)) click 1
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.2; i=$((i + 1)); done
kill -0 "$pid" 2>/dev/null && { shot exit_stuck; fail "the wizard did not close"; }
wait "$pid" && rc=0 || rc=$?
pid=""
[ "$rc" = 0 ] || { cat "$work/out.log" >&2; fail "exit code $rc"; }
echo "ok: $english / $german"
