#!/bin/sh
# The manual page renders without a warning, and its tables of error numbers and pgm-ctr steps
# hold exactly the numbers the program has, so a new location or error cannot go undocumented.
# Usage: man_page_test.sh PAGE ERROR_NUMBER_H LOCATION_H VERSION [MANDOC]
set -eu
page=$1 errors_h=$2 locations_h=$3 version=$4 mandoc=${5:-}
status=0

fail() { echo "FAIL: $*" >&2; status=1; }

warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1) || fail "groff exited with an error"
[ -z "$warnings" ] || fail "groff warns: $warnings"

if [ -n "$mandoc" ]; then
  warnings=$("$mandoc" -Tlint "$page" 2>&1) || fail "mandoc -Tlint exited with an error"
  [ -z "$warnings" ] || fail "mandoc -Tlint: $warnings"
fi

grep -q "^\.TH DECOLOR 1 [0-9-]* \"decolor $version\"" "$page" \
  || fail ".TH does not name version $version"

# Numbers of an enum: the values after "= ".
enumValues() { sed -n 's/^ *[A-Za-z][A-Za-z0-9]* = \([0-9][0-9]*\).*/\1/p' "$1" | sort -n; }

# Tags of one .SS subsection: the ".B number" line after each ".TP".
pageTags() {
  awk -v section="$1" '
    /^\.S[SH] / { inside = ($0 == ".SS " section); next }
    inside && tagNext && /^\.B [0-9]+$/ { print $2 }
    { tagNext = inside && ($0 == ".TP") }
  ' "$page" | sort -n
}

compareNumbers() {
  expected=$(enumValues "$1")
  actual=$(pageTags "$2")
  [ -n "$expected" ] || fail "no numbers found in $1"
  if [ "$expected" != "$actual" ]; then
    fail "\"$2\" in the manual page does not list exactly the numbers of $(basename "$1")"
    printf '%s\n' "$expected" > "${TMPDIR:-/tmp}/man_page_test.$$.expected"
    printf '%s\n' "$actual" | diff "${TMPDIR:-/tmp}/man_page_test.$$.expected" - >&2 || true
    rm -f "${TMPDIR:-/tmp}/man_page_test.$$.expected"
  fi
}

compareNumbers "$errors_h" "Error numbers"
compareNumbers "$locations_h" "Program counter"
exit $status
