#!/usr/bin/env bash
# package_test.sh CPACK BUILD VERSION
# Makes the .deb of the build tree, unpacks it into a scratch root and checks
# what is installed where; then starts the installed program once as the
# desktop entry does (offscreen, a scratch home) and once as from a terminal,
# and runs the installed database tool.
set -euo pipefail
cpack=$1 build=$2 version=$3

scratch=$(mktemp -d /tmp/tallyhawk-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not make the package"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
[ "$(basename "$deb")" = "tallyhawk_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "unexpected package name $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = tallyhawk ] || fail "the package is not named tallyhawk"
# the shared libraries' packages, from dpkg-shlibdeps
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libsqlite3-0 libpq5 libsodium23; do
  [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] ||
    fail "Depends lacks $lib: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
usr="$root/usr"
for f in bin/tallyhawk bin/tallyhawk-db bin/tallyhawk-browser; do
  [ -x "$usr/$f" ] || fail "$f is not installed as an executable"
done
for f in share/applications/tallyhawk.desktop \
         share/icons/hicolor/scalable/apps/tallyhawk.svg \
         share/icons/hicolor/48x48/apps/tallyhawk.png \
         share/icons/hicolor/256x256/apps/tallyhawk.png \
         share/tallyhawk/help/tallyhawk.html \
         share/tallyhawk/db/schema-sqlite.sql share/tallyhawk/db/schema-postgres.sql; do
  [ -s "$usr/$f" ] || fail "$f is missing or empty"
done
[ "$(head -c 8 "$usr/share/icons/hicolor/48x48/apps/tallyhawk.png" | od -An -tx1 | tr -d ' \n')" = \
  89504e470d0a1a0a ] || fail "the 48x48 icon is not a PNG file"

desktop="$usr/share/applications/tallyhawk.desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses tallyhawk.desktop"
else
  echo "desktop-file-validate not found (desktop-file-utils): the desktop entry is not validated"
fi
grep -qx 'Exec=tallyhawk --user-work-dir' "$desktop" || fail "the desktop entry does not start the per-user work directory"
grep -qx 'Icon=tallyhawk' "$desktop" || fail "the desktop entry names another icon"
grep -qx 'Categories=Office;Finance;' "$desktop" || fail "the desktop entry's categories differ"

# a scratch user: nothing of the machine's own home or display
home="$scratch/home"
mkdir -p "$home" "$scratch/runtime" "$scratch/terminal"
chmod 700 "$scratch/runtime"
run() {
  (cd "$scratch/terminal" &&
   env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u DISPLAY -u WAYLAND_DISPLAY \
     HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen \
     timeout 60 "$@")
}

out=$(run "$usr/bin/tallyhawk" --version) || fail "tallyhawk --version failed"
[ "$out" = "tallyhawk $version" ] || fail "tallyhawk --version says: $out"
# the browser the workbench starts for the web pages and the help, beside it
out=$(run "$usr/bin/tallyhawk-browser" --version) || fail "tallyhawk-browser --version failed"
[ "$out" = "tallyhawk-browser $version" ] || fail "tallyhawk-browser --version says: $out"

# as from the desktop entry: the per-user work directory, made on the first
# start with an empty database; the terminal's directory stays untouched
work="$home/.local/share/tallyhawk"
run "$usr/bin/tallyhawk" --user-work-dir --check || fail "the first start in the per-user work directory failed ($?)"
[ -d "$work" ] || fail "the per-user work directory $work was not made"
[ "$(stat -c %a "$work")" = 700 ] || fail "the per-user work directory is open to others"
[ -s "$work/TALLYHAWK.db" ] || fail "the per-user work directory has no database"
[ -z "$(ls -A "$scratch/terminal")" ] || fail "the desktop start wrote into the current directory"
run "$usr/bin/tallyhawk" --user-work-dir --check >/dev/null || fail "the second start failed"

# as from a terminal: the current directory, where nothing is made
set +e
run "$usr/bin/tallyhawk" --check 2>/dev/null
code=$?
set -e
[ $code -eq 2 ] || fail "tallyhawk --check in an empty directory ended with $code, not 2"
[ -z "$(ls -A "$scratch/terminal")" ] || fail "a terminal start made files in an empty directory"

# the installed database tool: the schema in the terminal's directory, which
# the program then opens
run "$usr/bin/tallyhawk-db" create --db "$scratch/terminal/TALLYHAWK.db" >/dev/null ||
  fail "tallyhawk-db create failed"
run "$usr/bin/tallyhawk" --check >/dev/null || fail "the program cannot open the schema tallyhawk-db made"
run "$usr/bin/tallyhawk-db" layout --work "$work" >/dev/null || fail "tallyhawk-db layout failed"
[ -s "$work/QxInvoice.layout" ] || fail "tallyhawk-db layout wrote no QxInvoice.layout"

echo "package: $(basename "$deb") installs and starts"
