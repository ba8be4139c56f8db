#!/bin/sh
# Installs decolor the way a user gets it, into a scratch root, and runs the installed program
# there with no terminal and no COMSPEC: a single-file run and a "/D" run, whose listing needs the
# installed bundled interpreter. The package must pass lintian without a tag, carry the licence
# and be named by the version of the build (RELEASE and, from git, its commit: VERSION_FILE).
#   package_test.sh install BUILD_DIR BINDIR LIBEXECDIR MANDIR DOCDIR RELEASE VERSION_FILE LICENSE
#   package_test.sh deb     BUILD_DIR BINDIR LIBEXECDIR MANDIR DOCDIR RELEASE VERSION_FILE LICENSE
# The first runs cmake --install, the second cpack -G DEB and dpkg -x.
# CMAKE and CPACK name the tools (default: from PATH); LINTIAN names lintian, and without it the
# deb test ends as skipped (exit status 77) once everything else has passed.
set -eu
mode=$1 build=$2 bindir=$3 libexecdir=$4 mandir=$5 docdir=$6 release=$7 license=$9
version=$(cat "$8")
cmake=${CMAKE:-cmake} cpack=${CPACK:-cpack} lintian=${LINTIAN:-}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# Prints the value of one control field of a .deb.
field() { dpkg-deb -f "$deb" "$1"; }

checkMetadata() {
  [ "$(field Package)" = decolor ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
  [ "$(field Section)" = utils ] || fail "Section: $(field Section)"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
  case $(field Maintainer) in *?\ \<?*@?*\>) ;; *) fail "Maintainer: $(field Maintainer)" ;; esac
  [ -z "$(field Homepage)" ] || fail "Homepage is set: $(field Homepage)"
  summary="remove Wildcat colour codes from BBS display files"
  description=$(field Description)
  [ "$(printf '%s\n' "$description" | head -n 1)" = "$summary" ] \
    || fail "Description summary: $description"
  [ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "no long description: $description"
  [ "$(printf '%s\n' "$description" | sed -n '2s/^ *//p')" != "$summary" ] \
    || fail "the long description repeats the summary: $description"
  # The C and C++ run-time libraries, which the README names, and nothing else.
  dependencies=$(field Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/:any//; s/ //g' | sort -u | xargs)
  [ "$dependencies" = "libc6 libgcc-s1 libstdc++6" ] \
    || fail "Depends: $(field Depends), expected libc6, libgcc-s1 and libstdc++6"
  for key in Pre-Depends Recommends Suggests; do
    [ -z "$(field $key)" ] || fail "$key is set: $(field $key)"
  done
}

# lintian's tags about the package: errors and warnings, and the information tags too, which
# are those of missing hardening flags and unneeded sections left by stripping.
checkLintian() {
  [ -n "$lintian" ] || return 0
  "$lintian" --fail-on error,warning,info --display-info "$deb" >"$scratch/lintian.log" 2>&1 \
    || fail "lintian: $(grep -v 'running with root privileges' "$scratch/lintian.log")"
}

case $mode in
  install)
    root=$scratch/root/usr/local
    "$cmake" --install "$build" --prefix "$root" >"$scratch/install.log" 2>&1 \
      || { cat "$scratch/install.log" >&2; fail "cmake --install"; exit 1; }
    ;;
  deb)
    (cd "$build" && "$cpack" -G DEB -B "$scratch/pkg") >"$scratch/cpack.log" 2>&1 \
      || { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; exit 1; }
    deb=$scratch/pkg/decolor_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || { ls "$scratch/pkg" >&2; fail "no $deb"; exit 1; }
    checkMetadata
    checkLintian
    dpkg -x "$deb" "$scratch/root"
    root=$scratch/root/usr
    ;;
  *) echo "usage: $0 install|deb BUILD_DIR BINDIR LIBEXECDIR MANDIR DOCDIR RELEASE VERSION_FILE LICENSE" >&2; exit 2 ;;
esac

# The installed tree: the program, its interpreter where the program looks for it (and not on
# the PATH), the manual page, the changelog and the copyright file; nothing else.
expected=$(printf '%s\n' "$bindir/decolor" "$libexecdir/decolor/decolor-cmd" "$mandir/man1/decolor.1.gz" \
  "$docdir/changelog.gz" "$docdir/copyright" | sort)
actual=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files:
$actual
expected:
$expected"
[ -x "$root/$bindir/decolor" ] || fail "$bindir/decolor is not executable"
[ -x "$root/$libexecdir/decolor/decolor-cmd" ] || fail "$libexecdir/decolor/decolor-cmd is not executable"
[ "$status" -eq 0 ] || exit 1
# The manual page and the changelog are those of the release the build comes from.
gzip -dc "$root/$mandir/man1/decolor.1.gz" | grep -q "^\.TH DECOLOR 1 .*\"decolor $release\"" \
  || fail "the compressed manual page is not the page of decolor $release"
gzip -dc "$root/$docdir/changelog.gz" | head -n 1 | grep -qF "decolor ($release) " \
  || fail "the changelog's newest entry is not $release: $(gzip -dc "$root/$docdir/changelog.gz" | head -n 1)"

# The copyright file in the machine-readable form, whose licence is the LICENSE file's text: its
# notice, then each paragraph indented by one blank, "." for an empty line.
copyright=$root/$docdir/copyright
head -n 1 "$copyright" | grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  || fail "the copyright file is not in the machine-readable form: $(head -n 1 "$copyright")"
grep -qxF "Copyright: 2026 the DECOLOR authors" "$copyright" || fail "no copyright holder in $copyright"
grep -qxF "Copyright (c) 2026 the DECOLOR authors" "$license" || fail "no copyright line in $license"
sed -n '/^Permission/,$p' "$license" >"$scratch/notice"
awk '/^License: Expat$/ { body = ""; next } { body = body $0 "\n" } END { printf "%s", body }' \
  "$copyright" | sed 's/^ //; s/^\.$//' >"$scratch/licensed"
[ "$(grep -c '^License: Expat$' "$copyright")" -eq 2 ] || fail "the files are not under the Expat (MIT) licence"
cmp "$scratch/notice" "$scratch/licensed" >&2 || fail "the copyright file's licence is not the text of $license"

# The installed program names the version of the build.
[ "$("$root/$bindir/decolor" --version </dev/null)" = "decolor $version (Linux)" ] \
  || fail "decolor --version: $("$root/$bindir/decolor" --version </dev/null)"

# Runs the installed decolor in directory $1 with the arguments after it, with no controlling
# terminal; sets $rc and leaves its output in $scratch/out and $scratch/err.
runDecolor() {
  directory=$1
  shift
  rc=0
  (cd "$directory" && exec env -u COMSPEC setsid -w "$root/$bindir/decolor" "$@") \
    </dev/null >"$scratch/out" 2>"$scratch/err" || rc=$?
}

# Checks that the last run ended normally and showed nothing on standard output or error.
expectCleanRun() {
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc, stderr: $(cat "$scratch/err")"
  [ ! -s "$scratch/out" ] || fail "$1: wrote to standard output: $(cat "$scratch/out")"
  [ ! -s "$scratch/err" ] || fail "$1: wrote to standard error: $(cat "$scratch/err")"
}

# Checks the names in directory $1 (sorted, dot-files included) against the rest of the words.
expectFiles() {
  directory=$1
  shift
  actual=$(cd "$directory" && LC_ALL=C ls -A | tr '\n' ' ')
  wanted="$* "
  [ "$actual" = "$wanted" ] || fail "files in $(basename "$directory"): $actual, expected $wanted"
}

# A display file in lower case: codes at both ends, back to back, "@@", a lone "@"; a CR LF, a
# CR alone and no line end before the Ctrl-Z that ends the data.
printf '@0F@Welcome to @0E@STARSHIP BBS@07@!\r\n@0B@[F]@07@iles   @0B@[M]@07@essages\rA@@B lone @ drops the rest\032junk\r\n' \
  >"$scratch/menu.bbs"
printf 'Welcome to STARSHIP BBS!\r\n[F]iles   [M]essages\r\nAB lone \r\n' >"$scratch/expected"

single=$scratch/single
mkdir "$single"
cp "$scratch/menu.bbs" "$single/menu.bbs"
runDecolor "$single" menu.bbs
expectCleanRun "decolor menu.bbs"
expectFiles "$single" @MENU.BBS menu.bbs
cmp "$single/@MENU.BBS" "$scratch/expected" >&2 || fail "decolor menu.bbs: wrong @MENU.BBS"
cmp "$single/menu.bbs" "$scratch/menu.bbs" >&2 || fail "decolor menu.bbs: the source changed"

runDecolor "$single" missing.bbs
[ "$rc" -eq 53 ] || fail "decolor missing.bbs: exit status $rc, expected 53"
grep -qF "Error 53  at pgm-ctr: 200 " "$scratch/err" || fail "decolor missing.bbs: stderr: $(cat "$scratch/err")"

directory=$scratch/directory
mkdir "$directory"
cp "$scratch/menu.bbs" "$directory/menu.bbs"
printf 'MZ not a display file\r\n' >"$directory/tool.exe"
runDecolor "$directory" /D
expectCleanRun "decolor /D"
expectFiles "$directory" @MENU.BBS menu.bbs tool.exe
[ ! -f "$directory/@MENU.BBS" ] || cmp "$directory/@MENU.BBS" "$scratch/expected" >&2 \
  || fail "decolor /D: wrong @MENU.BBS"

if [ "$status" -eq 0 ] && [ "$mode" = deb ] && [ -z "$lintian" ]; then
  echo "SKIPPED: no lintian to check the package (scripts/install-deps installs it)" >&2
  exit 77
fi
exit $status
