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
#   tour       ./run's road without a display: the main road from the welcome
#              page to Finish (dynamic IP, MAC clone, WPA2), a picture of
#              every page and box on the way
#   tour-de    the same in German
#   detect     welcome page to the connection type page; the router's own
#              type (PPPoE) is the one shown
#   detect-de  the same in German
#   login      the router refuses the factory login; the right login typed
#              into the login box lets the check go on; no secret in the log
#   norouter   no router on the cable: "Failed to search the router", the
#              failed page's Back and Exit work
#   road-WAN-SEC-MAC[-inet][-FAIL]
#              the whole main road to the finish page: WAN dynamic, static or
#              pppoe; wireless security none, wep or wpa2; MAC keep or clone
#              (the MAC clone page is on the dynamic road only);
#              -inet sets InetCheck=1 (the lab's Internet hosts answer). The
#              router's saved state must then hold exactly what was typed and
#              survive the router's reboot. FAIL makes one step fail and the
#              failed submit page's Back and Exit are used instead:
#              identity (the router comes back as another product), wandown
#              (the WAN link stays down: one WAN connect, then the stage 2
#              failure), nohost (-inet with no host answering ping),
#              loginmid (the router's login changes after the first write: the
#              login box, then the writes go on and the road completes);
#              with -restore after a FAIL, the failed page's "Restore the
#              previous settings" must bring the router's state back
#
#   dsl-STYLE-TYPE[-de]
#              the DSL road of product DslRouterA (STYLE a) or DslRouterB (b):
#              the circuit page with connection type TYPE (pppoe, pppoa, ip
#              (MER on a, Static IP on b) or bridge), VPI 1, VCI 33 and the
#              second encapsulation, the type's parameter page, then the
#              wireless name, summary, submit and finish; the router's saved
#              state must hold the circuit and the parameters typed
#   diag-STEP  one step of the path to the Internet broken; the failure box
#              comes with the diagnosis's line, whose verdict the session log
#              names: nodhcp (no lease: the check fails, address), wandown
#              (the router's WAN port without link: the check fails, WAN
#              link), nonames and noicmp (InetCheck=1 on the main road with no
#              name resolving / no host answering ping: the verification
#              fails, names / ping)
#
# The pauses of the wizard run ten times faster (ORVANE_TEST_TIME_DIVISOR;
# four times in diag-nodhcp).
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
    tour | tour-de) lab_args=(--routersim "$dist/routersim" --routersim-arg --reboot-time
                    --routersim-arg 1500) ;;
    detect | detect-de) lab_args=(--routersim "$dist/routersim" --routersim-arg --set
                                  --routersim-arg "wan_typ 1 2") ;;
    login) lab_args=(--routersim "$dist/routersim" --login "admin:Sesame-4711") ;;
    norouter) lab_args=() ;;
    diag-nodhcp) lab_args=(--routersim "$dist/routersim" --no-dhcp) ;;
    diag-wandown) lab_args=(--routersim "$dist/routersim" --routersim-arg --ph-link
                            --routersim-arg down) ;;
    diag-nonames) lab_args=(--routersim "$dist/routersim" --routersim-arg --reboot-time
                            --routersim-arg 1500 --no-names) ;;
    diag-noicmp) lab_args=(--routersim "$dist/routersim" --routersim-arg --reboot-time
                           --routersim-arg 1500 --drop-icmp) ;;
    road-*)
        lab_args=(--routersim "$dist/routersim" --routersim-arg --reboot-time
                  --routersim-arg 1500)
        case "$scenario" in
        *-identity*) lab_args+=(--routersim-arg --product-after-reboot --routersim-arg 0x00030102) ;;
        *-wandown*) lab_args+=(--routersim-arg --logic-link --routersim-arg down) ;;
        *-nohost*) lab_args+=(--drop-icmp) ;;
        *-loginmid*) lab_args+=(--routersim-arg --login-after-write
                               --routersim-arg "owner:Changed-99") ;;
        esac
        case "$scenario" in
        *-restore) lab_args+=(--routersim-arg --set --routersim-arg "wlan_mbssid_str 1 Before-SSID") ;;
        esac
        ;;
    dsl-a-* | dsl-b-*)
        product=0x00040101
        case "$scenario" in dsl-b-*) product=0x00040102 ;; esac
        lab_args=(--routersim "$dist/routersim" --routersim-arg --reboot-time
                  --routersim-arg 1500 --routersim-arg --product --routersim-arg "$product")
        ;;
    *) echo "unknown scenario $scenario" >&2; exit 2 ;;
    esac
    env_text=$("$root/lab/up" "${lab_args[@]}") || fail "the lab did not come up"
    eval "$env_text"
    trap '"$root/lab/down" "$LAB_RUN" >/dev/null 2>&1 || true' EXIT
    [ -z "$shots" ] || mkdir -p "$shots"
    ip netns exec "$LAB_NS_PC" xvfb-run -a -s "-screen 0 1024x700x24" \
        "$here/road.sh" --inner "$dist" "$scenario" "$shots" "$LAB_DIR"
    rc=$?
    if [ $rc -eq 0 ] && [ -f "$LAB_DIR/expected-state" ]; then
        # Every key line the road typed must be in the router's saved state,
        # which it loaded again at the end of its reboot.
        state="$LAB_DIR/routersim.state"
        [ -f "$state" ] || fail "the router saved nothing"
        while IFS= read -r line; do
            grep -qxF -- "$line" "$state" || {
                echo "== saved state:"; cat "$state"
                fail "not in the router's saved state: $line"
            }
        done < "$LAB_DIR/expected-state"
        grep -q "reboot" "$LAB_ROUTERSIM_LOG" || fail "the router was never rebooted"
    fi
    if [ $rc -eq 0 ] && [ -s "$LAB_DIR/absent-state" ]; then
        while IFS= read -r text; do
            ! grep -qF -- "$text" "$LAB_DIR/routersim.state" ||
                fail "still in the router's saved state after the restore: $text"
        done < "$LAB_DIR/absent-state"
    fi
    [ $rc -eq 0 ] || { echo "== the router's log"; cat "${LAB_ROUTERSIM_LOG:-/dev/null}" 2>/dev/null | tail -40; }
    exit $rc
fi

# ---- inside the PC's namespace, on the virtual display
dist=$2
scenario=$3
shots=${4:-}
labdir=${5:-}
work=$(mktemp -d)
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
for f in "$dist"/*; do ln -s "$f" "$work/"; done
rm -f "$work/default.ini"
lang=1033
case "$scenario" in *-de) lang=1031 ;; esac
inet=0
case "$scenario" in *-inet* | diag-nonames | diag-noicmp) inet=1 ;; esac
model=WirelessG
comm=3
case "$scenario" in
dsl-a-*) model=DslRouterA; comm=4 ;;
dsl-b-*) model=DslRouterB; comm=4 ;;
esac
printf '[Global]\nLangSwitch=2\nLangId=%s\nModel=%s\nCommId=%s\nEnableNtw=1\nInetCheck=%s\n' \
    "$lang" "$model" "$comm" "$inet" > "$work/default.ini"
printf '[Domains]\nDomain1=www.wikipedia.org\nDomain2=www.example.com\nDomain3=www.example.org\n' \
    >> "$work/default.ini"
# Without a lease the system's DHCP client gives up after a minute of real
# time, as long as the check's ten minutes divided by ten: those get longer.
divisor=10
[ "$scenario" = diag-nodhcp ] && divisor=4
mkdir -m 700 "$work/run" "$work/state"
mkdir -p "$work/home/Desktop"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_STATE_HOME="$work/state" LANG=en_US.UTF-8 \
    QT_QPA_PLATFORM=xcb ORVANE_TEST_TIME_DIVISOR=$divisor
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
# A page is entered: wait for it, then give the frame the keyboard again (a
# box that was closed, or nothing at all without a window manager, may have
# left the X focus elsewhere).
page_entered() {
    wait_log "page entered $1\$" "${2:-20}"
    sleep 0.4
    xdotool windowfocus --sync "$win" 2>/dev/null || true
}
# Gives the keyboard to the box over the frame (without a window manager a
# new window does not always get the X focus by itself).
focus_box() {
    local w
    for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
        [ "$w" = "$win" ] && continue
        xdotool windowfocus --sync "$w" 2>/dev/null && return 0
    done
    return 0
}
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
# A failure's diagnosis runs before its box shows: wait until every diagnosis
# that began has its verdict.
wait_diagnosis() {
    local i=0
    while [ "$(count_log 'diagnosis start')" != "$(count_log 'diagnosis verdict')" ] &&
        [ $i -lt 600 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    sleep 0.5
}
# The diagnosis named this verdict (docs/wizard.md lists the numbers).
expect_verdict() {
    wait_log "diagnosis verdict" 60
    wait_diagnosis
    grep -q "diagnosis verdict $1\$" "$log" ||
        { grep diagnosis "$log" >&2; fail "the diagnosis did not name step $1"; }
}
# Exit asks first; Yes has the focus; the wizard ends with code 0. (Escape is
# Exit only while the frame's own buttons have the focus; a page swallows it.)
exit_wizard() {
    click 728 528
    sleep 0.5
    shot exit_question
    focus_box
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
key Return
# The adapter page belongs to products with the adapter check only.
wait_log "page entered 194\$\|page entered 181\$"
if grep -q "page entered 194\$" "$log"; then
    page_entered 194; shot adapter
    key Return
fi
page_entered 181
sleep 0.5; shot check_running

# The main road from the connection type page on. $1 WAN, $2 security,
# $3 MAC, $4 what fails ("" for nothing).
main_road() {
    local wan=$1 sec=$2 mac=$3 failing=$4 restore=${5:-0} expect=$labdir/expected-state
    : > "$expect"
    wait_log "notify sent 9301 (1, 2)" 30
    key Return; page_entered 184; shot connection_type
    # The router's factory type is dynamic IP; arrows move the choice.
    case "$wan" in
    static) key Down ;;
    pppoe) key Down; key Down ;;
    esac
    key Return
    case "$wan" in
    dynamic) echo "wan_typ 1 0" >> "$expect" ;;
    static)
        page_entered 186; shot static_ip
        type_text "100.64.0.77"; key Tab
        type_text "255.255.255.0"; key Tab
        type_text "100.64.0.1"; key Tab
        type_text "198.51.100.53"; key Tab
        type_text "198.51.100.54"
        shot static_ip_typed
        key Return
        printf '%s\n' "wan_typ 1 1" "wan_stc_ip 1 100.64.0.77" "wan_stc_msk 1 255.255.255.0" \
            "wan_stc_gw 1 100.64.0.1" >> "$expect"
        ;;
    pppoe)
        page_entered 185; shot pppoe
        type_text "road.user@isp.example"; key Tab
        type_text 'Pa55;word "x"'; key Tab
        type_text 'Pa55;word "x"'
        shot pppoe_typed
        key Return
        printf '%s\n' "wan_typ 1 2" "wan_ppp_usr 1 road.user@isp.example" \
            'wan_ppp_pwd 1 Pa55;word "x"' >> "$expect"
        ;;
    esac
    # Only the dynamic road passes the MAC clone page; the static and PPPoE
    # pages lead straight to the wireless name.
    if [ "$wan" = dynamic ]; then
        page_entered 187; shot mac_clone
        if [ "$mac" = clone ]; then
            key ctrl+a; type_text "02-00-5E-10-20-30"; shot mac_clone_typed
            echo "wan_mac 1 02-00-5E-10-20-30" >> "$expect"
        fi
        key Return
    fi
    finish_road "$sec" "$failing" "$restore"
}

# From the wireless name page to the finish page. $1 security, $2 what fails,
# $3 1 to restore the previous settings after the failure, $4 the wireless
# name (the second DSL vocabulary takes no blank in it).
finish_road() {
    local sec=$1 failing=$2 restore=$3 ssid=${4:-"Orvane Road; 5G"}
    local expect=$labdir/expected-state
    page_entered 132; shot ssid
    key ctrl+a; type_text "$ssid"
    key Return
    echo "wlan_mbssid_str 1 $ssid" >> "$expect"
    page_entered 188; shot security
    case "$sec" in
    none) ;;
    wep)
        key Down; sleep 0.3; key Tab; key ctrl+a; type_text "Road-WEP-Key1"
        echo "wlan_key_val 1 Road-WEP-Key1" >> "$expect"
        ;;
    wpa2)
        key Down; key Down; sleep 0.3; key Tab; key ctrl+a; type_text "road wpa2 passphrase"
        echo "wlan_PskSecret 1 road wpa2 passphrase" >> "$expect"
        ;;
    esac
    shot security_typed
    key Return
    page_entered 197; shot summary
    key Return
    # The settings file is written to the desktop and a box names it.
    sleep 1; shot summary_saved_box
    focus_box
    key Return
    page_entered 191 30
    shot submit_running
    case "$failing" in
    identity | wandown | nohost)
        # The failed step's box holds the task until it is closed; then the
        # stage's failure follows (itself with a box on some paths).
        local i=0
        while ! grep -q "notify sent 9307 (0, " "$log" && [ $i -lt 120 ]; do
            if grep -qE "notify sent 93(2[0-6]) \(0, " "$log"; then
                sleep 1; wait_diagnosis
                [ -n "$shots" ] && [ ! -e "$shots/${scenario}_submit_failed_box.png" ] &&
                    shot submit_failed_box
                focus_box
                key Return
            else
                sleep 1
            fi
            i=$((i + 1))
        done
        wait_log "notify sent 9307 (0, " 5
        sleep 1; focus_box; key Return # a box that came with the stage's failure
        sleep 0.5; shot submit_failed
        : > "$expect" # nothing to compare: the road did not complete
        if [ "$restore" = 1 ]; then
            # The failed page offers the previous settings; they go back.
            click 460 337
            wait_log "notify sent 9340 (1, 0)" 90
            sleep 1; shot restored_box
            focus_box; key Return
            echo "wlan_mbssid_str 1 Before-SSID" > "$expect"
            echo "Orvane Road" > "$labdir/absent-state"
        fi
        click 456 528 # Back
        sleep 1; shot after_back
        exit_wizard
        return
        ;;
    loginmid)
        wait_log "notify sent 9312" 60
        sleep 1; shot login_box_mid_writes
        focus_box
        type_text "owner"; key Tab; type_text "Changed-99"; key Return
        ;;
    esac
    wait_log "notify sent 9307 (1, 2)" 150
    sleep 0.5; shot submit_done
    key Return
    sleep 1
    grep -q "page entered 131\$" "$log" && { shot qss; key Return; }
    page_entered 193; shot finish
    # Finish ends the wizard (Enter does not, on the last page).
    click 728 528
    local i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    kill -0 "$pid" 2>/dev/null && fail "the wizard did not close after Finish"
    wait "$pid"
    local rc=$?
    pid=""
    [ $rc -eq 0 ] || { tail -30 "$work/out.log" >&2; fail "exit code $rc"; }
    ls "$HOME"/Desktop/*.txt >/dev/null 2>&1 || fail "no settings file on the desktop"
    [ "$(stat -c %a "$HOME"/Desktop/*.txt | head -n 1)" = 600 ] || fail "the settings file is not 0600"
}

# A page rectangle of the string table (x,y,width,height, relative to the
# page, which sits at 200,72 in the frame), clicked at its middle, or $2
# pixels from its left edge (the first octet of an address field).
click_rect() {
    local x y w h
    IFS=, read -r x y w h <<< "$(grep -m1 "^$1=" "$root/resources/strings/1033.txt" | cut -d= -f2)"
    [ -n "$h" ] || fail "no rectangle $1 in the string table"
    click $((200 + x + ${2:-$((w / 2))})) $((72 + y + h / 2))
}
# Opens the drop-down list at rectangle $1 and takes its entry $2 (from 0).
choose() {
    click_rect "$1"
    key Home
    local i
    for ((i = 0; i < $2; i++)); do key Down; done
    key Return
}
# Types $2 into the field at rectangle $1, replacing what it holds.
fill() {
    click_rect "$1" "${3:-}"
    key ctrl+a
    type_text "$2"
}

# The DSL road. $1 style (a or b), $2 connection type (pppoe, pppoa, ip,
# bridge).
dsl_road() {
    local style=$1 type=$2 expect=$labdir/expected-state index code
    : > "$expect"
    wait_log "notify sent 9301 (1, 2)" 30
    sleep 0.5; shot check_done
    key Return; page_entered 103; shot circuit
    # Positions in the connection type list and the codes the router stores.
    case "$style-$type" in
    a-pppoe) index=0 code=0 ;; a-pppoa) index=1 code=1 ;; a-ip) index=2 code=2 ;;
    a-bridge) index=4 code=3 ;;
    b-pppoe) index=0 code=6 ;; b-pppoa) index=1 code=7 ;; b-ip) index=3 code=8 ;;
    b-bridge) index=4 code=10 ;;
    *) fail "no DSL road for $style-$type" ;;
    esac
    choose 10358 "$index"
    choose 10361 1
    fill 10359 1
    fill 10360 33
    shot circuit_typed
    key Return
    printf '%s\n' "dsl_typ 1 $code" "dsl_vpi 1 1" "dsl_vci 1 33" "dsl_encap 1 1" >> "$expect"
    case "$type" in
    pppoe | pppoa)
        # The two dialects of the PPP page: rectangles of user name, password,
        # service name box and field, dial-on-demand box, timeout.
        local page=10244 r=(10363 10365 10366 10367 10370 10413)
        [ "$style" = b ] && page=101 r=(10421 10426 10427 10428 10431 10433)
        page_entered $page; shot ppp
        fill "${r[0]}" "dsl.user@isp.example"
        fill "${r[1]}" "DslPass-42"
        click_rect "${r[2]}" 8
        fill "${r[3]}" "road-svc"
        click_rect "${r[4]}" 8
        fill "${r[5]}" 30
        shot ppp_typed
        key Return
        printf '%s\n' "dsl_ppp_usr 1 dsl.user@isp.example" "dsl_ppp_pwd 1 DslPass-42" \
            "dsl_ppp_svNm 1 road-svc" "dsl_ppp_dod 1 1" "dsl_ppp_idle 1 30" >> "$expect"
        ;;
    ip)
        page_entered 105; shot ip
        fill 10402 "100.64.0.77" 12
        fill 10403 "255.255.255.0" 12
        fill 10406 "100.64.0.1" 12
        printf '%s\n' "dsl_stc_en 1 1" "dsl_ip 1 100.64.0.77" "dsl_msk 1 255.255.255.0" \
            "dsl_gw 1 100.64.0.1" >> "$expect"
        # Style a enters the name servers by hand; style b takes them from the line.
        if [ "$style" = a ]; then
            fill 10409 "198.51.100.53" 12
            echo "dsl_dns1 1 198.51.100.53" >> "$expect"
        fi
        shot ip_typed
        key Return
        ;;
    bridge)
        # Only the second product clones a MAC address.
        if [ "$style" = b ]; then
            page_entered 187; shot mac_clone
            key Return
        fi
        ;;
    esac
    if [ "$style" = b ]; then
        finish_road none "" 0 "Orvane-Road;5G"
    else
        finish_road none "" 0
    fi
    # The settings file on the desktop (UTF-16) names the circuit.
    local text
    text=$(iconv -f UTF-16 -t UTF-8 "$HOME"/Desktop/*.txt | tr -d '\r') ||
        fail "the settings file is not UTF-16 text"
    grep -qE 'VPI.*[^0-9]1$' <<< "$text" && grep -qE 'VCI.*[^0-9]33$' <<< "$text" ||
        { echo "$text" >&2; fail "the settings file does not name the circuit 1/33"; }
}

case "$scenario" in
road-*)
    IFS=- read -r _ wan sec mac rest <<< "$scenario"
    failing=""
    case "$rest" in *identity*) failing=identity ;; *wandown*) failing=wandown ;;
        *nohost*) failing=nohost ;; *loginmid*) failing=loginmid ;; esac
    restore=0
    case "$rest" in *restore*) restore=1 ;; esac
    main_road "$wan" "$sec" "$mac" "$failing" "$restore"
    ;;
dsl-*)
    IFS=- read -r _ style type _ <<< "$scenario"
    dsl_road "$style" "$type"
    ;;
tour | tour-de)
    wait_log "notify sent 9301 (1, 2)" 30
    sleep 0.5; shot check_done
    main_road dynamic wpa2 clone ""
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
    focus_box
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
    sleep 1; wait_diagnosis; shot search_failed_box
    focus_box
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
diag-nodhcp | diag-wandown)
    verdict=2; failing_box=9300; step=1
    [ "$scenario" = diag-wandown ] && { verdict=5; failing_box=9311; step=2; }
    wait_log "notify sent $failing_box (0, " 60
    expect_verdict $verdict
    shot failed_box
    focus_box
    key Return
    wait_log "notify sent 9301 (0, $step)" 10
    exit_wizard
    ;;
diag-nonames | diag-noicmp)
    main_road dynamic none keep nohost
    verdict=7
    [ "$scenario" = diag-noicmp ] && verdict=8
    expect_verdict $verdict
    ;;
esac
[ -z "$(grep -E 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' "$work/out.log")" ] ||
    { cat "$work/out.log" >&2; fail "a sanitizer report"; }
echo "ok: $scenario"
