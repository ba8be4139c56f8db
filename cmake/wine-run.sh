#!/bin/sh
# wine-run.sh PREFIX [PROGRAM [ARGUMENT...]]: runs a Windows program under wine in its own
# prefix, which the first run makes (one maker at a time, so parallel tests wait for it), without
# wine's debug messages and without the offers to install Mono or Gecko, in a UTF-8 locale.
# Without a program it only makes the prefix.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wine spells Unix names in the locale's encoding: the tests name their files in UTF-8, whatever
# locale the caller has (none at all under env -i).
export LC_ALL=C.UTF-8
# Debian's wine has no preloader to keep the addresses Windows programs need free, so now and then
# a library or the heap lands on them at random and a program fails to start ("failed to map the
# shared user data", no output); without address randomization the layout is the same each time.
# A sandbox may forbid turning it off: then wine runs as it is.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed_layout="setarch $(uname -m) -R"
else
  fixed_layout=
fi
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  flock -o "$prefix/.making" sh -c \
    "[ -f \"\$WINEPREFIX/system.reg\" ] || { $fixed_layout wineboot --init >/dev/null 2>&1; wineserver --wait; }"
fi
[ $# -gt 0 ] || exit 0
# One server for a whole test run, ending itself 10 seconds after the last program, rather than
# one for each test. When this call starts it (a running one makes it fail), a program that does
# nothing brings up wine's own background processes, with none of the caller's streams: they
# live as long as the server, and a caller waiting for the end of a program's output would wait
# for them too.
# Parallel tests take turns here, so that only the first starts them.
flock -o "$prefix/.making" sh -c \
  "if wineserver -p10; then $fixed_layout wine cmd.exe /c exit || true; fi" </dev/null >/dev/null 2>&1
exec $fixed_layout wine "$@"
