#!/bin/sh
# Runs a Windows test program under wine on an 80x25 pseudo-terminal, where wine gives it a
# console of that size. Its standard streams must be the terminal for that, so it writes its
# report to the file named by its argument, shown afterwards.
# Usage: console_cells_test.sh EMULATOR_SCRIPT WINE_PREFIX PROGRAM
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/decolor-console-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
script -qfec "stty rows 25 cols 80 && sh '$1' '$2' '$3' report.txt" /dev/null </dev/null >/dev/null
status=$?
cat report.txt 2>/dev/null || echo "FAIL: no report from $3"
exit "$status"
