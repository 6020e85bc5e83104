#!/bin/sh
# The whole program under a virtual X server at scale 1 and at QT_SCALE_FACTOR=2:
# the dense window is exactly twice the size, its header scaled down matches the
# plain one, and it is drawn from the 2x pictures (a 1x picture blown up would be
# near the plain header enlarged). Run it in a private network namespace (the
# welcome page lists the PC's adapters).
#   dpi_run.sh <program folder> [screenshot folder]
set -eu
dist=$(cd "$1" && pwd)
shots=${2:-}
work=$(mktemp -d)
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

for f in "$dist"/*; do ln -s "$f" "$work/"; done
rm -f "$work/default.ini"
printf '[Global]\nLangSwitch=2\nLangId=1033\n' > "$work/default.ini"
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" LANG=en_US.UTF-8 QT_QPA_PLATFORM=xcb
# Only the scale factor decides the density, not the X server's dpi.
unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/../support/lsan.supp}"

fail() { echo "FAIL: $*" >&2; exit 1; }
# ImageMagick's own tools, from beside compare: a convert earlier in PATH may be
# something else of the same name.
im=$(dirname "$(command -v compare)")
convert() { "$im/convert" "$@"; }
identify() { "$im/identify" "$@"; }
# RMSE normalised to 0..1 (the figure in brackets of compare's output).
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# Starts the wizard at a scale, takes the window once the welcome page is drawn.
capture() {
    QT_SCALE_FACTOR=$1 ./orvane > "$work/out-$1.log" 2>&1 &
    pid=$!
    win=$(timeout 30 xdotool search --sync --onlyvisible --name "Router Setup" | head -n 1 || true)
    [ -n "$win" ] || { cat "$work/out-$1.log" >&2; fail "no window at scale $1"; }
    sleep 1.5
    import -window "$win" "$work/scale$1.png"
    [ -z "$shots" ] || cp "$work/scale$1.png" "$shots/welcome_scale$1.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
}

cd "$work"
capture 1
capture 2

plain=$(identify -format '%wx%h' scale1.png)
dense=$(identify -format '%wx%h' scale2.png)
[ "$plain" = 800x560 ] || fail "plain window is $plain"
[ "$dense" = 1600x1120 ] || fail "dense window is $dense, not twice $plain"

# The header band: pixel-averaged down, the dense one differs from the plain one
# only by antialiasing and glyph hinting at the finer grid (measured about 0.042,
# all at glyph edges). The same header moved by 2 px measures about 0.12 and one
# without its title about 0.13, so 0.07 tells a faithful copy from a misplaced
# or different picture.
convert scale1.png -crop 800x72+0+0 +repage header1.png
convert scale2.png -crop 1600x144+0+0 +repage -filter Box -resize 800x72 header2.png
down=$(rmse header1.png header2.png)
below "$down" 0.07 || fail "dense header scaled down differs from the plain one: RMSE $down"

# Sharpness: the plain header enlarged pixel by pixel is what a 1x picture drawn
# on the dense screen looks like; the dense header must have detail it lacks.
convert header1.png -scale 1600x144 blown.png
convert scale2.png -crop 1600x144+0+0 +repage header2full.png
up=$(rmse blown.png header2full.png)
below 0.02 "$up" || fail "dense header looks like the plain one blown up: RMSE $up"
echo "ok: $plain -> $dense, header RMSE scaled down $down, against the blown-up plain one $up"
