#!/usr/bin/env bash
# format.sh --check|--fix CLANG_FORMAT: our C and C++ sources against .clang-format.
set -euo pipefail
mode=$1 cf=$2
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.c' '*.h' '*.cpp' '*.hpp')
else
    mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.c' -o -name '*.h' -o -name '*.cpp' -o -name '*.hpp' \) -print)
fi
files=($(for f in "${files[@]}"; do [ -f "$f" ] && case $f in */corpus/*) ;; *) echo "$f";; esac; done))
[ ${#files[@]} -eq 0 ] && exit 0
if [ "$mode" = --fix ]; then
    exec "$cf" -i "${files[@]}"
fi
exec "$cf" --dry-run --Werror "${files[@]}"
