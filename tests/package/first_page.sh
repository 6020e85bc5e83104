#!/bin/sh
# The installed program as a user starts it: the launcher on PATH, from a folder
# of the user's own, under a virtual X server. Its first page must show in the
# language of the user's locale, which only the installed language packs hold for
# German (the program's own fallback copy is English): so the launcher found the
# program folder and changed into it. Run it in a private network namespace (the
# first page lists the PC's adapters) under xvfb-run.
#   first_page.sh <root> <skin folder of the tree> <screenshot folder>
set -eu
root=$1
skin=$2
shots=$3
work=$(mktemp -d)
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A user of our own: home, runtime and state folders, and no test platform.
mkdir -p "$work/home/Desktop" "$work/state" "$work/somewhere"
mkdir -m 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_STATE_HOME="$work/state"
export QT_QPA_PLATFORM=xcb
unset LC_ALL LC_MESSAGES

# language id, locale, window title (string 10001 of that pack)
while read -r lang locale title; do
    cd "$work/somewhere"
    LANG=$locale "$root/usr/bin/orvane" > "$work/out-$lang.log" 2>&1 &
    pid=$!
    win=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1 || true)
    if [ -z "$win" ]; then
        cat "$work/out-$lang.log" >&2
        fail "no window named '$title' for $locale"
    fi
    sleep 1 # the first paint
    import -window "$win" "$shots/first-page-$lang.png"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH"x"$HEIGHT" = 800x560 ] || fail "$locale: window of ${WIDTH}x$HEIGHT"
    # The header is the pack's picture 323 of that language, pixel for pixel.
    convert "$shots/first-page-$lang.png" -crop 800x72+0+0 +repage "$work/header.png"
    diff=$(compare -metric AE "$work/header.png" "$skin/$lang/QVPNG/323.png" null: 2>&1 || true)
    [ "$diff" = 0 ] || fail "$locale: the header differs from picture 323 in $diff pixels"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    echo "ok: $locale shows '$title'"
done <<LIST
1033 en_US.UTF-8 Orvane Router Setup Wizard
1031 de_DE.UTF-8 Orvane Router-Einrichtungsassistent
LIST
