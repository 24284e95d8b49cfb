#!/usr/bin/env bash
# `cpack -G DEB` builds a package that holds the program and its desktop files, depends on the
# libraries it links, passes lintian without an error or a warning, and installs, runs, removes
# and purges cleanly. The install goes into a scratch root with a dpkg database of its own, so
# the test needs no root and leaves the machine's packages alone.
set -euo pipefail
build="$1" work="$2"
rm -rf "$work" && mkdir -p "$work"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null)
deb=$(ls "$work"/brindleworth_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/brindleworth ./usr/share/applications/org.brindleworth.brindleworth.desktop \
         ./usr/share/icons/hicolor/scalable/apps/org.brindleworth.brindleworth.svg \
         ./usr/share/metainfo/org.brindleworth.brindleworth.metainfo.xml ./usr/share/man/man1/brindleworth.1.gz \
         ./usr/bin/brindleworth-ledger ./usr/share/applications/org.brindleworth.ledger.desktop \
         ./usr/share/icons/hicolor/scalable/apps/org.brindleworth.ledger.svg \
         ./usr/share/metainfo/org.brindleworth.ledger.metainfo.xml ./usr/share/man/man1/brindleworth-ledger.1.gz \
         ./usr/lib/x86_64-linux-gnu/brindleworth/libbrw_postgres_engine.so \
         ./usr/share/doc/brindleworth/copyright ./usr/share/doc/brindleworth/changelog.gz; do
  grep -q " $f\$" <<<"$contents" || { echo "not in the package: $f"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "no Qt dependency: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libpq5' || { echo "no libpq dependency: $(dpkg-deb -f "$deb" Depends)"; exit 1; }

# lintian: every error and warning fails the package (notes and pedantic hints are not asked for).
# Its output is shown either way, so that a failure names its tags.
code=0
report=$(lintian --fail-on error,warning "$deb" 2>&1) || code=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$code" -eq 0 ] || { echo "lintian: errors or warnings (exit code $code)"; exit 1; }

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The scratch database knows none of the libraries the package depends on: --force-depends.
dpkg_root() {
  dpkg --root="$root" --log=/dev/null --force-not-root --force-depends "$@" >"$work/dpkg.log" 2>&1 \
    || { echo "dpkg $*:"; cat "$work/dpkg.log"; exit 1; }
}
dpkg_root --install "$deb"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/brindleworth" --version)
[[ "$version" =~ ^brindleworth\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "--version printed: $version"; exit 1; }
ledger=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/brindleworth-ledger" --version)
[ "$ledger" = "brindleworth-ledger ${version#brindleworth }" ] || { echo "the ledger's --version printed: $ledger"; exit 1; }
# The installed program finds its modules: an unknown option is read by the command line module.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/brindleworth" --no-such-option 2>/dev/null
code=$?
set -e
[ "$code" -eq 2 ] || { echo "the installed program answered an unknown option with $code"; exit 1; }
dpkg_root --remove brindleworth
dpkg_root --purge brindleworth
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' \
       -not -path './var/lib/dpkg/*')
[ -z "$left" ] || { echo "left behind after the purge:"; echo "$left"; exit 1; }
left=$(ls "$root/var/lib/dpkg/info" | grep '^brindleworth' || true)
[ -z "$left" ] || { echo "dpkg still keeps: $left"; exit 1; }
status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Status}' brindleworth 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = "not-installed" ] || { echo "after the purge dpkg says: $status"; exit 1; }
echo "package $(basename "$deb"): $version; lintian clean; installed, removed and purged"
