# Shared by lab/up, lab/exec and lab/down. Every name the lab makes carries
# the run id, so runs side by side never touch each other's namespaces.
LAB_BASE=${ORVANE_LAB_DIR:-/tmp/orvane-lab}
LAB_HOME=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

lab_die() {
    echo "lab: $*" >&2
    exit 1
}

lab_need_root() {
    [ "$(id -u)" -eq 0 ] || lab_die "needs root (network namespaces)"
}

lab_valid_run() {
    [[ $1 =~ ^[A-Za-z0-9]{1,12}$ ]] || lab_die "bad run id: $1"
}

# lab_ns_name RUN ROLE [PREFIX]
lab_ns_name() {
    echo "${3:-orvlab}-$1-$2"
}

# Loads the variables lab/up recorded for a run.
lab_load() {
    lab_valid_run "$1"
    local env="$LAB_BASE/$1/lab.env"
    [ -r "$env" ] || lab_die "no such run: $1 ($env)"
    # shellcheck disable=SC1090
    . "$env"
}

# Polls cmd until it succeeds or the deadline (seconds, fractions allowed) passes.
lab_wait_for() {
    local deadline=$1
    shift
    local end=$(($(date +%s%N) + ${deadline%.*} * 1000000000))
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$end" ] || return 1
        sleep 0.05
    done
}
