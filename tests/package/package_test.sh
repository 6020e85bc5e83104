#!/bin/sh
# The Debian package as a user's machine gets it: built from a release tree (a
# sanitizer build is not what ships), checked with the validators Debian and the
# desktops use, installed into a throw-away root and started from there.
#   package_test.sh <source folder> <work folder>
# The release tree is <work folder>/release, configured on the first run and built
# incrementally after; ORVANE_PACKAGE_TREE=<built tree> packages that tree instead.
# Exit code 77 (skipped) when a tool is missing; ./test installs them all.
set -eu
src=$(cd "$1" && pwd)
work=$2
here=$(cd "$(dirname "$0")" && pwd)

missing=""
for tool in cmake dpkg dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli \
    xmllint man xvfb-run xdotool import compare identify rsvg-convert; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
    echo "SKIP: missing$missing"
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

mkdir -p "$work"
work=$(cd "$work" && pwd)
tree=${ORVANE_PACKAGE_TREE:-$work/release}
if [ -z "${ORVANE_PACKAGE_TREE:-}" ]; then
    echo "== release tree $tree"
    cmake -S "$src" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log"; exit 1; }
fi
cmake --build "$tree" --target deb -j "$(nproc)" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log"; exit 1; }
deb=$(cat "$tree/packaging/deb-file")
echo "== $deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# As root, dpkg itself installs it (its file list, its checks) into a database of
# the throw-away root; the machine's own is never touched. Otherwise unpack it.
if [ "$(id -u)" -eq 0 ]; then
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    : >"$root/var/lib/dpkg/status"
    # A minimal image's dpkg configuration may leave out manual pages and docs.
    dpkg --root="$root" --force-depends --path-include='*' -i "$deb" >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log"; exit 1; }
else
    dpkg-deb -x "$deb" "$root"
fi

echo "== contents"
for path in \
    usr/bin/orvane usr/bin/orvanectl usr/bin/routersim \
    usr/lib/orvane/orvane usr/lib/orvane/orvane.sh usr/lib/orvane/default.ini \
    usr/lib/orvane/libZrAi.so.0 usr/lib/orvane/libVkcp2.so.0 usr/lib/orvane/Lib/VkcpWlsG.so \
    usr/lib/orvane/Lib/VkcpDsl.so \
    usr/lib/orvane/orvanectl usr/lib/orvane/routersim \
    usr/lib/orvane/zrres/1033/WirelessG.rcc usr/lib/orvane/zrres/1033/Profile.ini \
    usr/lib/orvane/zrres/1031/WirelessG.rcc usr/lib/orvane/zrres/1031/Profile.ini \
    usr/lib/orvane/zrres/1033/DslRouterA.rcc usr/lib/orvane/zrres/1033/DslRouterB.rcc \
    usr/lib/orvane/zrres/1031/DslRouterA.rcc usr/lib/orvane/zrres/1031/DslRouterB.rcc \
    usr/share/applications/orvane.desktop usr/share/metainfo/org.orvane.Orvane.metainfo.xml \
    usr/share/polkit-1/actions/org.orvane.nethelper.policy \
    usr/share/man/man1/orvane.1.gz usr/share/man/man1/orvanectl.1.gz \
    usr/share/man/man1/routersim.1.gz \
    usr/share/doc/orvane/copyright usr/share/doc/orvane/changelog.Debian.gz \
    usr/share/icons/hicolor/scalable/apps/orvane.svg; do
    [ -e "$root/$path" ] || fail "/$path is not in the package"
done
ls "$root"/usr/lib/orvane/lib/devcon_* >/dev/null 2>&1 || fail "no device console tool in lib/"

# The policy names the helper that pkexec may run: that very file must be shipped.
policy=$root/usr/share/polkit-1/actions/org.orvane.nethelper.policy
dtd=/usr/share/polkit-1/policyconfig-1.dtd
if [ -f "$dtd" ]; then
    xmllint --noout --dtdvalid "$dtd" "$policy" || fail "the polkit policy breaks polkit's DTD"
else
    xmllint --noout "$policy" || fail "the polkit policy is not well-formed XML"
fi
helper=$(xmllint --xpath 'string(//action[@id="org.orvane.nethelper.configure"]/annotate[@key="org.freedesktop.policykit.exec.path"])' "$policy")
if [ -z "$helper" ]; then
    fail "the policy has no action org.orvane.nethelper.configure with an exec.path"
elif [ ! -f "$root$helper" ] || [ ! -x "$root$helper" ]; then
    fail "the policy's helper $helper is not an executable of the package"
fi

echo "== control"
control=$(dpkg-deb -f "$deb")
echo "$control" | grep -E '^(Version|Architecture|Depends):'
# Package names alone, one a line, without versions.
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g')
# The libraries from dpkg-shlibdeps (so it saw the programs), and the programs the
# wizard runs.
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 \
    libsodium23 pkexec iproute2 isc-dhcp-client fonts-dejavu-core; do
    echo "$depends" | grep -qxF "$package" || fail "Depends lacks $package"
done
echo "$depends" | grep -Eq '^lib(asan|ubsan|tsan)' && fail "Depends names a sanitizer runtime"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "the package is not for this machine's architecture"

echo "== desktop entry, metainfo"
desktop=$root/usr/share/applications/orvane.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
metainfo=$root/usr/share/metainfo/org.orvane.Orvane.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
launchable=$(xmllint --xpath 'string(//launchable[@type="desktop-id"])' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] ||
    fail "the metainfo launches '$launchable', which the package does not hold"

echo "== lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

echo "== manual pages"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
# Every option a tool's --help names is in its manual page. Running the commands on
# PATH also runs the orvanectl launcher and the routersim link.
for tool in orvanectl routersim; do
    help=$("$root/usr/bin/$tool" --help) || { fail "$tool --help"; continue; }
    page=$(gzip -dc "$root/usr/share/man/man1/$tool.1.gz" | sed 's/\\-/-/g')
    for option in $(echo "$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        echo "$page" | grep -q -- "$option" || fail "$tool.1 does not describe $option"
    done
done

# The installed commands against each other on the loopback of a private network
# namespace: orvanectl must find the plug-ins of the program folder to read the
# router's settings.
mkdir -p "$work/router"
shown=$(cd "$work/router" && "$src/tests/support/in-netns" sh -c '
    "$1/usr/bin/routersim" --address 127.0.0.1 --state router.state --quiet 2>/dev/null &
    router=$!
    sleep 0.5
    "$1/usr/bin/orvanectl" --local 127.0.0.1 show
    code=$?
    kill "$router"
    exit "$code"' sh "$root" 2>&1) || fail "orvanectl show against routersim: $shown"
echo "$shown" | grep -q '^Wireless  *SSID "Orvane"' ||
    fail "orvanectl did not show the emulated router's settings: $shown"

echo "== icons"
for size in 16 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/orvane.png
    [ -f "$icon" ] || { fail "no ${size}x$size icon"; continue; }
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] ||
        fail "the ${size}x$size icon is $(identify -format '%wx%h' "$icon")"
done
# The theme's icon is the program's own (the pack's picture 10331), and the
# scalable copy draws the same picture in the desktop's SVG renderer.
icon256=$root/usr/share/icons/hicolor/256x256/apps/orvane.png
ae=$(compare -metric AE "$icon256" "$tree/skin/1033/ICON/10331.png" null: 2>&1 || true)
[ "$ae" = 0 ] || fail "the 256 px icon differs from the pack's icon in $ae pixels"
rsvg-convert -w 256 -h 256 "$root/usr/share/icons/hicolor/scalable/apps/orvane.svg" \
    -o "$work/scalable.png" || fail "rsvg-convert cannot draw the scalable icon"
rmse=$(compare -metric RMSE "$work/scalable.png" "$icon256" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
awk "BEGIN { exit !($rmse < 0.02) }" ||
    fail "the scalable icon differs from the 256 px one (RMSE $rmse)"

echo "== apt on this machine's package lists"
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: skipped"
elif apt-get install -s --no-install-recommends "$deb" >"$work/apt.log" 2>&1; then
    grep '^Inst' "$work/apt.log"
elif ! ls /var/lib/apt/lists/*_Packages >/dev/null 2>&1; then
    echo "no package lists (apt-get update never ran): skipped"
else
    cat "$work/apt.log"
    fail "apt cannot resolve the package's dependencies"
fi

echo "== the first page, started from the installed launcher"
shots=$work/screenshots
mkdir -p "$shots"
"$src/tests/support/in-netns" xvfb-run -a -s "-screen 0 1280x800x24" \
    "$here/first_page.sh" "$root" "$tree/skin" "$shots" || fail "the installed program"
echo "screenshots in $shots"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "ok: $deb"
