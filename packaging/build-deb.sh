#!/bin/sh
# build-deb.sh TREE CONTROL OUTPUT: the Debian package of a built tree. Run by the
# tree's `deb` target, which builds everything it installs first.
#   TREE     the build tree
#   CONTROL  the control file with the fields known at configure time
#   OUTPUT   the .deb to write
# The package is staged in TREE/deb/debian/orvane: dpkg-shlibdeps takes a library
# found under debian/<package>/ for one of the package's own, so the private
# libraries in /usr/lib/orvane need no dependency of their own.
set -eu
tree=$1
control=$2
output=$3

work=$tree/deb
stage=$work/debian/orvane
rm -rf "$work" "$output"
mkdir -p "$stage/DEBIAN"

# The program folder, what only the package adds to it, and the files under /usr.
DESTDIR=$stage cmake --install "$tree" --prefix /usr/lib/orvane --strip >/dev/null
DESTDIR=$stage cmake --install "$tree" --prefix /usr/lib/orvane --strip \
    --component package-folder >/dev/null
DESTDIR=$stage cmake --install "$tree" --prefix /usr --component package-system >/dev/null

# Whatever the umask was: folders 0755, files 0644 or 0755, nothing writable for
# others. The owners become root:root in the archive.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod u+rw,go+r,go-w {} +

# Dependencies from the libraries the shipped programs and plug-ins link.
printf 'Source: orvane\n\nPackage: orvane\nArchitecture: any\n' > "$work/debian/control"
shlibs=$(cd "$work" && find debian/orvane -type f -exec sh -c '
    n=$#
    for f; do
        [ "$(head -c 4 "$f" | od -An -c | tr -d " ")" = "177ELF" ] && set -- "$@" "-e$f"
    done
    shift "$n"
    [ $# -gt 0 ] || { echo "build-deb.sh: no program in the staged package" >&2; exit 1; }
    exec dpkg-shlibdeps -O "$@"' sh {} + 2>"$work/shlibdeps.log") || {
    cat "$work/shlibdeps.log" >&2
    exit 1
}
depends=${shlibs#shlibs:Depends=}
case $depends in
"" | shlibs:*)
    echo "build-deb.sh: dpkg-shlibdeps found no dependencies" >&2
    exit 1
    ;;
esac

size=$(du -sk --apparent-size "$stage" | cut -f1)
sed -e "s/\${shlibs:Depends}/$depends/" -e "s/\${Installed-Size}/$size/" "$control" \
    > "$stage/DEBIAN/control"
(cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
    xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$stage" "$output" >/dev/null
echo "$output"
