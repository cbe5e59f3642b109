#!/usr/bin/env bash
# The Debian package as a user meets it, on this machine (as root, as in CI):
# lintian finds no error, apt installs it, the desktop files, AppStream data and
# man pages validate, the installed program runs the demo headless and stops
# cleanly on SIGINT, and removing the package leaves nothing of it under /usr.
#   check_package.sh DEB
set -euo pipefail
deb=$(readlink -f "$1")
fail() { echo "package check: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "package check skipped: needs root (dpkg -i)"; exit 0; }

echo "== lintian"
lintian_out=$(lintian --no-tag-display-limit "$deb" 2>&1 || true)
echo "$lintian_out"
if grep -q '^E:' <<<"$lintian_out"; then fail "lintian reports errors"; fi

echo "== install"
env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
files=$(dpkg -L glimmerax)
for f in /usr/bin/glimmerax /usr/bin/beatscan /usr/bin/dmxbridge /usr/bin/portdrv /usr/bin/glimmerax-mailbox \
         /usr/lib/glimmerax/glimmerax /usr/lib/glimmerax/desktop/demo.gxd /usr/share/doc/glimmerax/copyright \
         /usr/share/man/man1/glimmerax.1.gz /usr/share/icons/hicolor/256x256/apps/io.github.glimmerax.Glimmerax.png; do
  [ -e "$f" ] || fail "$f is not installed"
done
ls /usr/lib/glimmerax/module/*.so >/dev/null || fail "no module libraries installed"
[ "$(/usr/bin/glimmerax --version)" = "glimmerax $(dpkg-query -W -f='${Version}' glimmerax)" ] ||
  fail "glimmerax --version does not match the package version"

echo "== validate"
appstreamcli validate --no-net /usr/share/metainfo/io.github.glimmerax.Glimmerax.metainfo.xml
desktop-file-validate /usr/share/applications/io.github.glimmerax.Glimmerax.desktop \
                      /usr/share/applications/io.github.glimmerax.Beatscan.desktop
for page in /usr/share/man/man1/{glimmerax,beatscan,dmxbridge,portdrv,glimmerax-mailbox}.1.gz; do
  out=$(zcat "$page" | mandoc -T lint -W warning 2>&1) || true
  [ -z "$out" ] || fail "$page: $out"
done
grep -q 'application/x-glimmerax-desktop' /usr/share/mime/packages/glimmerax.xml

echo "== run from the installed tree"
home=$(mktemp -d) runtime=$(mktemp -d)
chmod 700 "$runtime"
log=$home/run.log
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$runtime \
  /usr/bin/glimmerax --headless /usr/lib/glimmerax/desktop/demo.gxd >"$log" 2>&1 &
pid=$!
sleep 11 # the status line comes every 10 s without a terminal
kill -INT $pid
status=0
wait $pid || status=$?
cat "$log"
[ $status -eq 0 ] || fail "the installed program ended with status $status after SIGINT"
grep -qE '[1-9][0-9]* passes/s' "$log" || fail "the installed program ran no passes"
sleep 1
! pgrep -f '^/usr/lib/glimmerax/' >/dev/null || fail "companions of the installed program still run"

echo "== remove"
env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq glimmerax >/dev/null
left=()
while IFS= read -r f; do
  [ -z "$f" ] && continue
  [ -d "$f" ] && [ ! -L "$f" ] && continue # folders shared with other packages stay
  [ -e "$f" ] || [ -L "$f" ] && left+=("$f")
done <<<"$files"
[ -e /usr/lib/glimmerax ] && left+=(/usr/lib/glimmerax)
[ ${#left[@]} -eq 0 ] || fail "left behind after removal: ${left[*]}"
rm -rf "$home" "$runtime"
echo "package check passed"
