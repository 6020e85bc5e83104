#!/bin/bash
# Start-up and memory of the wizard beside a minimal Qt Widgets dialog, both
# started the same way on one virtual X display in a private network
# namespace: the time from the start of the process to its window on screen
# (median of several starts), and the wizard's resident memory once its frame
# is shown, when every page of the road has been built (the frame builds them
# all before it shows). Run it on a release build:
#   bench/startup.sh <program folder> <minimal_dialog>
set -u
if [ "${1:-}" != "--inner" ]; then
    here=$(cd "$(dirname "$0")" && pwd)
    exec "$here/../tests/support/in-netns" xvfb-run -a -s "-screen 0 1280x800x24" \
        "$here/startup.sh" --inner "$@"
fi
dist=$(cd "$2" && pwd)
minimal=$3
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in "$dist"/*; do ln -s "$f" "$work/"; done
export QT_QPA_PLATFORM=xcb LANG=en_US.UTF-8

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Milliseconds from the start until the marker appears in the file.
time_until() {
    local file=$1 marker=$2 start=$3 limit=$(( $3 + 20000 ))
    while [ "$(now_ms)" -lt $limit ]; do
        if grep -q -- "$marker" "$file" 2>/dev/null; then
            echo $(( $(now_ms) - start ))
            return 0
        fi
        sleep 0.005
    done
    echo "never"
    return 1
}

# The reference, warmed up once so both start from the same file cache.
"$minimal" > "$work/min.out" 2>/dev/null
for i in $(seq "$runs"); do
    start=$(now_ms)
    "$minimal" > "$work/min.out" 2>/dev/null &
    p=$!
    time_until "$work/min.out" shown "$start" >> "$work/min.times"
    wait $p
done

cd "$work"
rss=""
for i in $(seq 0 "$runs"); do
    rm -rf "$work/state" "$work/run"
    mkdir -m 700 "$work/state" "$work/run"
    start=$(now_ms)
    XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" ORVANE_TEST_QUIT_AFTER_MS=2500 \
        ./orvane > "$work/orvane.out" 2>&1 &
    p=$!
    t=$(time_until "$work/state/orvane/orvane.log" "frame shown" "$start")
    # The first start only warms the file cache.
    [ "$i" -gt 0 ] && echo "$t" >> "$work/orvane.times"
    sleep 0.5
    rss=$(awk '/VmRSS/ {print $2}' /proc/$p/status 2>/dev/null)
    [ "$i" -gt 0 ] && echo "$rss" >> "$work/orvane.rss"
    wait $p
done

min_ms=$(median < "$work/min.times")
wiz_ms=$(median < "$work/orvane.times")
rss_kb=$(median < "$work/orvane.rss")
echo "start-up to the window on screen (median of $runs):"
echo "  minimal Qt dialog  ${min_ms} ms"
echo "  orvane             ${wiz_ms} ms   (includes the frame's 300 ms centring delay)"
awk -v a="$wiz_ms" -v b="$min_ms" 'BEGIN { printf "  ratio              %.2f   (goal: at most 2)\n", a / b }'
awk -v a="$wiz_ms" -v b="$min_ms" 'BEGIN { printf "  ratio without the centring delay %.2f\n", (a - 300) / b }'
awk -v r="$rss_kb" 'BEGIN { printf "resident memory with every page built: %.1f MB   (goal: at most 80 MB)\n", r / 1024 }'
