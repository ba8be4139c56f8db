#!/bin/sh
# The version a build takes from git (cmake/build-version.cmake), in scratch repositories: the
# release alone outside git and on its tag, else the commits since the tag, or since the root
# commit while there is no tag, and the commit.
# Usage: build_version_test.sh CMAKE BUILD_VERSION_SCRIPT GIT
set -eu
cmake=$1 script=$2 git=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/build_version_test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# Runs the script for the sources in $1 as release 2.3.4; the version it wrote is in $version.
takeVersion() {
  "$cmake" -DRELEASE=2.3.4 -DSOURCE_DIR="$1" -DGIT="$git" -DTEXT="$scratch/version.txt" \
    -DSOURCE="$scratch/build_version.cc" -P "$script" || fail "the script failed for $1"
  version=$(cat "$scratch/version.txt")
}

expectVersion() {
  takeVersion "$1"
  [ "$version" = "$2" ] || fail "$3: $version, expected $2"
  grep -qF "const char* const kBuildVersion = \"$2\";" "$scratch/build_version.cc" \
    || fail "$3: the program's version is not $2: $(cat "$scratch/build_version.cc")"
}

repository=$scratch/repository
mkdir "$repository"
g() { "$git" -C "$repository" -c user.name=test -c user.email=test@example.org "$@" >/dev/null; }
commit() { echo "$1" >"$repository/file"; g add file; g commit -q -m "$1"; }
headCommit() { "$git" -C "$repository" rev-parse --short=7 HEAD; }

expectVersion "$repository" 2.3.4 "a source tree outside git"

g init -q
commit one
commit two
expectVersion "$repository" "2.3.4+git2.g$(headCommit)" "no tag yet: the commits from the root"

g tag v2.3.4
expectVersion "$repository" 2.3.4 "the tagged commit"

g tag v2.3.3 HEAD~1
commit three
expectVersion "$repository" "2.3.4+git1.g$(headCommit)" "one commit after the tag"
commit four
after=$version
expectVersion "$repository" "2.3.4+git2.g$(headCommit)" "two commits after the tag"
dpkg --compare-versions "$version" gt "$after" || fail "$version does not upgrade $after"
dpkg --compare-versions "$after" gt 2.3.4 || fail "$after does not upgrade 2.3.4"
dpkg --compare-versions 2.3.5 gt "$version" || fail "the next release does not upgrade $version"

mkdir "$repository/unpacked"
expectVersion "$repository/unpacked" 2.3.4 "sources unpacked inside another repository"

# A build that changes nothing leaves the files alone, so nothing is compiled again.
takeVersion "$repository"
before=$(ls -l --time-style=full-iso "$scratch/version.txt" "$scratch/build_version.cc")
# Until the clock that stamps files has moved past both, so that a file written again shows.
touch "$scratch/probe"
while [ ! "$scratch/probe" -nt "$scratch/version.txt" ] ||
  [ ! "$scratch/probe" -nt "$scratch/build_version.cc" ]; do
  touch "$scratch/probe"
done
takeVersion "$repository"
[ "$(ls -l --time-style=full-iso "$scratch/version.txt" "$scratch/build_version.cc")" = "$before" ] \
  || fail "an unchanged version was written again"
exit $status
