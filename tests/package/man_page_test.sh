#!/bin/sh
# The manual page renders without a warning in 80 columns, and the tables of error numbers and
# pgm-ctr steps in it and in the README hold exactly the numbers the program has (the README's
# error table also the words the program writes for each), so a new location or error cannot go
# undocumented.
# Usage: man_page_test.sh PAGE README ERROR_NUMBER_H ERROR_NUMBER_CC LOCATION_H VERSION [MANDOC]
set -eu
page=$1 readme=$2 errors_h=$3 errors_cc=$4 locations_h=$5 version=$6 mandoc=${7:-}
status=0
scratch=$(mktemp -d "${TMPDIR:-/tmp}/man_page_test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; status=1; }

# With its tables (tbl), and at the line length man(1) sets for MANWIDTH=80, so that every table
# fits an 80-column terminal.
warnings=$(groff -t -ww -man -Tutf8 -rLL=78n -z "$page" 2>&1) || fail "groff exited with an error"
[ -z "$warnings" ] || fail "groff warns: $warnings"

if [ -n "$mandoc" ]; then
  warnings=$("$mandoc" -Tlint "$page" 2>&1) || fail "mandoc -Tlint exited with an error"
  [ -z "$warnings" ] || fail "mandoc -Tlint: $warnings"
fi

grep -q "^\.TH DECOLOR 1 [0-9-]* \"decolor $version\"" "$page" \
  || fail ".TH does not name version $version"

# "Name value" of each enumerator: the values after "= ".
enumerators() { sed -n 's/^ *\([A-Za-z][A-Za-z0-9]*\) = \([0-9][0-9]*\).*/\1 \2/p' "$1"; }

# Numbers, one a line, sorted, from a list of "N", "N-M" (a range) and "N, M" items.
expandNumbers() {
  tr ',' '\n' | awk '
    { gsub(/[ \\]/, "") }
    /^[0-9]+-[0-9]+$/ { split($0, r, "-"); for (n = r[1]; n <= r[2]; n++) print n; next }
    /^[0-9]+$/ { print }
  ' | sort -n
}

# Tags of one .SS subsection of the page: the ".B N" or ".B N\-M" line after each ".TP".
pageTags() {
  awk -v section="$1" '
    /^\.S[SH] / { inside = ($0 == ".SS " section); next }
    inside && tagNext && /^\.B [0-9]+(\\-[0-9]+)?$/ { print $2 }
    { tagNext = inside && ($0 == ".TP") }
  ' "$page" | expandNumbers
}

# Rows of the README table under a "### " heading: the cells, "|" between them.
readmeRows() {
  awk -v heading="### $1" '
    /^#/ { inside = ($0 == heading); next }
    inside && /^\| *[0-9]/ { sub(/^\| */, ""); sub(/ *\|$/, ""); gsub(/ *\| */, "|"); print }
  ' "$readme"
}

# Passes when two lists, one item a line, are equal; otherwise shows the difference.
compareLists() {
  printf '%s\n' "$2" > "$scratch/expected"
  printf '%s\n' "$3" > "$scratch/actual"
  if [ -z "$2" ]; then
    fail "$1: nothing found in the code"
  elif ! cmp -s "$scratch/expected" "$scratch/actual"; then
    fail "$1 does not list exactly what the code has"
    diff "$scratch/expected" "$scratch/actual" >&2 || true
  fi
}

errorNumbers=$(enumerators "$errors_h" | awk '{ print $2 }' | sort -n)
locations=$(enumerators "$locations_h" | awk '{ print $2 }' | sort -n)

compareLists "The manual page's \"Error numbers\"" "$errorNumbers" "$(pageTags "Error numbers")"
compareLists "The manual page's \"Program counter\"" "$locations" "$(pageTags "Program counter")"
compareLists "The README's pgm-ctr table" "$locations" \
  "$(readmeRows "Where a run failed: the pgm-ctr numbers" | cut -d'|' -f1 | expandNumbers)"

# The words the program writes for each number, "N|words", from its switch of meanings.
meanings=$(
  sed -n 's/^ *case ErrorNumber::\([A-Za-z0-9]*\): return "\(.*\)";$/\1|\2/p' "$errors_cc" \
    > "$scratch/meanings"
  enumerators "$errors_h" | while read -r name value; do
    printf '%s|%s\n' "$value" "$(grep "^$name|" "$scratch/meanings" | cut -d'|' -f2)"
  done | sort -n
)
compareLists "The README's error table" "$meanings" "$(readmeRows "Error numbers" | sort -n)"
exit $status
