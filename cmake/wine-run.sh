#!/bin/sh
# wine-run.sh PREFIX [PROGRAM [ARGUMENT...]]: runs a Windows program under wine in its own
# prefix, which the first run makes (one maker at a time, so parallel tests wait for it), without
# wine's debug messages and without the offers to install Mono or Gecko. Without a program it
# only makes the prefix.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  flock "$prefix/.making" sh -c \
    '[ -f "$WINEPREFIX/system.reg" ] || { wineboot --init >/dev/null 2>&1; wineserver --wait; }'
fi
[ $# -gt 0 ] || exit 0
# One server for a whole test run, ending itself 10 seconds after the last program, rather than
# one started and stopped for each test (a server already running makes this call fail). It
# keeps none of the caller's streams open, which a caller may be waiting on.
wineserver -p10 </dev/null >/dev/null 2>&1 || true
exec wine "$@"
