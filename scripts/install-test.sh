#!/usr/bin/env bash
# The install a school's IT makes, end to end, on this machine:
#  1. builds the two Debian packages from the build folder (scripts/package.sh);
#  2. checks them: lintian (no error, no warning), desktop-file-validate on
#     the desktop entry, appstreamcli validate on the AppStream metadata;
#  3. installs them with apt-get, so that their dependencies resolve (and
#     checks the web edition's folder when the package holds it);
#  4. as an ordinary user, starts the installed program under Xvfb until its
#     window shows, closes it (the close question answered "OK"), and runs the
#     installed ardemix-bench on a script; checks that nothing was written
#     under /usr meanwhile;
#  5. removes both with apt-get and checks that nothing is left under /usr
#     that was not there before, except files dpkg owns.
# Prints the time from apt-get install to the first window.
# Usage: scripts/install-test.sh [build-folder]   (root, or a user with sudo)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
user=ardemix-eleve

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
fail() {
  echo "install-test: $*" >&2
  exit 1
}

# The checking tools are this test's own needs, not the build's.
tools=(lintian desktop-file-utils appstream)
missing=()
for p in "${tools[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-test: installing ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

echo "== packages =="
bash scripts/package.sh "$build"
debs=("$(realpath "$build"/packages/ardemix_*.deb)" "$(realpath "$build"/packages/ardemix-enseignant_*.deb)")
version=$(dpkg-deb --field "${debs[0]}" Version)

work=$(mktemp -d)
chmod 755 "$work"
trap 'as_root rm -rf "$work"' EXIT

echo "== checks =="
lintian_status=0
lintian --fail-on error,warning "${debs[@]}" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings"
dpkg-deb -x "${debs[0]}" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/ardemix.desktop" || fail "desktop entry rejected"
# --no-net: the CI machine may have no network; the screenshots' and the
# homepage's addresses are then checked for their form only.
appstreamcli validate --no-net "$work"/unpacked/usr/share/metainfo/*.metainfo.xml || fail "AppStream metadata rejected"

echo "== install =="
for p in ardemix ardemix-enseignant; do
  if dpkg -s "$p" >/dev/null 2>&1; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq "$p" >/dev/null
  fi
done
find /usr -xdev | LC_ALL=C sort >"$work/before"
installing=$(date +%s.%N)
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
installed=$(date +%s.%N)
touch "$work/installed-stamp"
for p in ardemix ardemix-enseignant; do
  [ "$(dpkg-query -W -f '${Status} ${Version}' "$p")" = "install ok installed $version" ] || fail "$p $version not installed"
done

# The web edition, when the package was built with it (scripts/package.sh).
# (grep reads the whole list: an early exit would break dpkg-deb's pipe.)
if dpkg-deb -c "${debs[0]}" | grep ' \./usr/share/ardemix/web/ardemix-model\.js$' >/dev/null; then
  for f in ardemix-model.js index.html licences/VERSIONS; do
    [ -s "/usr/share/ardemix/web/$f" ] || fail "the web edition has no $f"
  done
  for f in ardemix-enseignant-model.js enseignant/controle.html licences/VERSIONS; do
    [ -s "/usr/share/ardemix-enseignant/web/$f" ] || fail "the teacher's web folder has no $f"
  done
  # What every student can open holds nothing of the teacher's.
  if dpkg-deb -c "${debs[0]}" | grep -E '/(enseignant|controle)' >/dev/null; then
    fail "the ardemix package holds teacher's pages"
  fi
  echo "install-test: web edition installed under /usr/share/ardemix/web, the teacher's under /usr/share/ardemix-enseignant/web"
fi

echo "== run as an ordinary user =="
id "$user" >/dev/null 2>&1 || as_root useradd --create-home --shell /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
cp scripts/install-test-window.py tests/support/xserver.py "$work/"
chmod 644 "$work/install-test-window.py" "$work/xserver.py"
# A desktop session's environment, as far as the program uses it.
as_root install -d -m 700 -o "$user" "$work/runtime"
as_user() {
  as_root runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin \
    LANG=fr_FR.UTF-8 XDG_RUNTIME_DIR="$work/runtime" "$@"
}
as_user /usr/bin/python3 "$work/install-test-window.py" /usr/bin/ardemix /usr/share/ardemix/run | tee "$work/window.log"
shown=$(sed -n 's/^shown at //p' "$work/window.log")
[ -n "$shown" ] || fail "the window was not shown"

printf 'supply=stabilised motor=1\ncoarse=60\ncoarse=60\n' >"$work/script.txt"
chmod 644 "$work/script.txt"
as_user /usr/bin/ardemix-bench "$work/script.txt" >"$work/bench.tsv" || fail "ardemix-bench failed"
# The same table as the build's own ardemix-bench prints, under the same locale.
env -i LANG=fr_FR.UTF-8 "$build/cli/ardemix-bench" "$work/script.txt" >"$work/expected.tsv"
[ "$(wc -l <"$work/expected.tsv")" -eq 5 ] || { cat "$work/expected.tsv" >&2; fail "the build's ardemix-bench printed no table"; }
cmp -s "$work/expected.tsv" "$work/bench.tsv" ||
  { diff "$work/expected.tsv" "$work/bench.tsv" >&2 || true; fail "the installed ardemix-bench printed another table"; }
printed_version=$(as_user /usr/bin/ardemix-bench --version 2>&1) || true
[ "$printed_version" = "ardemix-bench ${version%-*}" ] ||
  fail "ardemix-bench --version printed \"$printed_version\", not \"ardemix-bench ${version%-*}\""
as_user man -w ardemix-bench >/dev/null || fail "no man page for ardemix-bench"
as_user man -w ardemix >/dev/null || fail "no man page for ardemix"

written=$(find /usr -xdev -newer "$work/installed-stamp" -print)
[ -z "$written" ] || fail "written under /usr while running: $written"

echo "== remove =="
as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq ardemix ardemix-enseignant >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get remove failed"; }
for p in ardemix ardemix-enseignant; do
  status=$(dpkg-query -W -f '${Status}' "$p" 2>/dev/null || true)
  case "$status" in "" | *not-installed) ;; *) fail "$p still $status" ;; esac
done
find /usr -xdev | LC_ALL=C sort >"$work/after"
# A package's /bin, /sbin and /lib* files are found under /usr (merged /usr).
cat /var/lib/dpkg/info/*.list | sed -e p -e 's#^/\(bin\|sbin\|lib[^/]*\)/#/usr/\1/#' | LC_ALL=C sort -u >"$work/owned"
# New since before the install and owned by no package (the dependencies
# apt-get brought stay installed and are owned).
left=$(LC_ALL=C comm -13 "$work/before" "$work/after" | LC_ALL=C comm -23 - "$work/owned")
[ -z "$left" ] || fail "left under /usr after removal: $left"

awk -v a="$installing" -v b="$installed" -v c="$shown" 'BEGIN {
  printf "install-test: apt-get install %.1f s, then the first window %.1f s later: %.1f s in all\n", b - a, c - b, c - a }'
echo "install-test: passed"
