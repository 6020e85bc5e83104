#!/bin/bash
# The whole program on the road a user takes, in the network lab: a PC and a
# router (routersim) in namespaces of their own, joined by a virtual cable,
# the wizard on a virtual X display in the PC's namespace, driven by the
# keyboard, kept in step by its session log. Needs root (the lab), xvfb-run,
# xdotool and ImageMagick; exits 77 (skipped) without them.
#
#   road.sh <program folder> <scenario> [screenshot folder]
#
# Scenarios:
#   tour       ./run's road without a display: every page a user passes on
#              the main road, a picture of each (as far as the road is built)
#   detect     welcome page to the connection type page; the router's own
#              type (PPPoE) is the one shown
#   detect-de  the same in German
#   login      the router refuses the factory login; the right login typed
#              into the login box lets the check go on; no secret in the log
#   norouter   no router on the cable: "Failed to search the router", the
#              failed page's Back and Exit work
#
# The pauses of the wizard run ten times faster (ORVANE_TEST_TIME_DIVISOR).
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "${1:-}" != "--inner" ]; then
    [ $# -ge 2 ] || { echo "usage: road.sh <program folder> <scenario> [shots]" >&2; exit 2; }
    dist=$(cd "$1" && pwd)
    scenario=$2
    shots=${3:-}
    [ "$(id -u)" -eq 0 ] || skip "the lab needs root"
    for tool in xvfb-run xdotool import dnsmasq iptables; do
        command -v "$tool" >/dev/null || skip "$tool is missing"
    done
    lab_args=()
    case "$scenario" in
    tour) lab_args=(--routersim "$dist/routersim") ;;
    detect | detect-de) lab_args=(--routersim "$dist/routersim" --routersim-arg --set
                                  --routersim-arg "wan_typ 1 2") ;;
    login) lab_args=(--routersim "$dist/routersim" --login "admin:Sesame-4711") ;;
    norouter) lab_args=() ;;
    *) echo "unknown scenario $scenario" >&2; exit 2 ;;
    esac
    env_text=$("$root/lab/up" "${lab_args[@]}") || fail "the lab did not come up"
    eval "$env_text"
    trap '"$root/lab/down" "$LAB_RUN" >/dev/null 2>&1 || true' EXIT
    [ -z "$shots" ] || mkdir -p "$shots"
    ip netns exec "$LAB_NS_PC" xvfb-run -a -s "-screen 0 1024x700x24" \
        "$here/road.sh" --inner "$dist" "$scenario" "$shots"
    rc=$?
    [ $rc -eq 0 ] || { echo "== the router's log"; cat "${LAB_ROUTERSIM_LOG:-/dev/null}" 2>/dev/null | tail -40; }
    exit $rc
fi

# ---- inside the PC's namespace, on the virtual display
dist=$2
scenario=$3
shots=${4:-}
work=$(mktemp -d)
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
for f in "$dist"/*; do ln -s "$f" "$work/"; done
rm -f "$work/default.ini"
lang=1033
[ "$scenario" = detect-de ] && lang=1031
printf '[Global]\nLangSwitch=2\nLangId=%s\nEnableNtw=1\n' "$lang" > "$work/default.ini"
mkdir -m 700 "$work/run" "$work/state"
export XDG_RUNTIME_DIR="$work/run" XDG_STATE_HOME="$work/state" LANG=en_US.UTF-8 \
    QT_QPA_PLATFORM=xcb ORVANE_TEST_TIME_DIVISOR=10
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp}"
log="$work/state/orvane/orvane.log"

shot() { [ -z "$shots" ] || import -window root "$shots/${scenario}_$1.png"; }
# Waits up to $2 seconds (default 20) for a line of the session log.
wait_log() {
    local i=0 limit=$(( ${2:-20} * 10 ))
    while [ $i -lt $limit ]; do
        grep -q -- "$1" "$log" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || fail "the wizard ended while waiting for: $1"
        sleep 0.1
        i=$((i + 1))
    done
    cat "$work/out.log" >&2
    fail "never in the session log: $1"
}
page_entered() { wait_log "page entered $1\$" "${2:-20}"; sleep 0.4; }
# Keys to whatever window has the focus: the frame, or a box over it.
key() { xdotool key --clearmodifiers "$@"; sleep 0.4; }
type_text() { xdotool type --delay 30 -- "$1"; sleep 0.2; }
# Window-relative click on the frame (no window manager decoration here).
click() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    sleep 0.5
}
count_log() { grep -c -- "$1" "$log" 2>/dev/null || true; }
# Exit asks first; Yes has the focus; the wizard ends with code 0. (Escape is
# Exit only while the frame's own buttons have the focus; a page swallows it.)
exit_wizard() {
    click 728 528
    sleep 0.5
    shot exit_question
    key Return
    local i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    kill -0 "$pid" 2>/dev/null && fail "the wizard did not close after Exit"
    wait "$pid"
    local rc=$?
    pid=""
    [ $rc -eq 0 ] || { tail -30 "$work/out.log" >&2; fail "exit code $rc"; }
}

cd "$work"
./orvane > "$work/out.log" 2>&1 &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "." | head -n 1)
[ -n "$win" ] || fail "no window"
page_entered 130
xdotool windowfocus --sync "$win"
shot welcome
key Return; page_entered 165; shot lan
key Return; page_entered 166; shot wan
key Return; page_entered 134; shot power
key Return; page_entered 200; shot led
key Return; page_entered 194; shot adapter
key Return; page_entered 181
sleep 0.5; shot check_running

case "$scenario" in
tour)
    wait_log "notify sent 9301 (1, 2)" 30
    sleep 0.5; shot check_done
    key Return; page_entered 184; shot connection_type
    exit_wizard
    ;;
detect | detect-de)
    wait_log "notify sent 9301 (1, 2)" 30
    sleep 0.5; shot check_done
    key Return; page_entered 184; shot connection_type
    grep -q "connection type shown 2" "$log" || fail "the router's type (PPPoE) was not the one shown"
    exit_wizard
    ;;
login)
    wait_log "notify sent 9312" 30
    sleep 1; shot login_box
    type_text "admin"; key Tab; type_text "Sesame-4711"; shot login_typed; key Return
    wait_log "notify sent 9301 (1, 2)" 30
    [ "$(count_log 'notify sent 9312')" = 1 ] || fail "the login box came more than once"
    key Return; page_entered 184; shot connection_type
    exit_wizard
    for secret in Sesame-4711 admin; do
        ! grep -q -- "$secret" "$log" "$work/out.log" || fail "the log holds a secret: $secret"
    done
    ;;
norouter)
    wait_log "notify sent 9289" 40
    sleep 1; shot search_failed_box
    key Return
    wait_log "notify sent 9301 (0, 2)" 10
    sleep 0.5; shot check_failed
    key Return # Next on a failed check does nothing
    sleep 0.5
    tail -n 1 "$log" | grep -q "page entered 184" && fail "Next left a failed check"
    click 456 528 # Back
    page_entered 200; shot back_to_led
    exit_wizard
    ;;
esac
[ -z "$(grep -E 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$work/out.log")" ] ||
    { cat "$work/out.log" >&2; fail "a sanitizer report"; }
echo "ok: $scenario"
