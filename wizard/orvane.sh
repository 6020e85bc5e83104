#!/bin/sh
# Starts the wizard from its own folder: it reads ./default.ini, ./zrres/ and
# ./Lib/ from the current directory, wherever it was started from.
here=$(dirname "$(readlink -f "$0")")
cd "$here" || exit 1
exec ./orvane "$@"
