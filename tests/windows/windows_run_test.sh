#!/bin/sh
# decolor.exe and its bundled decolor-cmd.exe run under wine as a user runs them, each case in a
# scratch directory of its own. Without a console the screen is not drawn and an error report
# goes to standard error with a line naming the file, so the cases read the files, the exit status
# and that report.
# Usage: windows_run_test.sh EMULATOR_SCRIPT WINE_PREFIX BIN_DIRECTORY
set -u
emulator=$1
prefix=$2
bin=$3
failures=0
scratch_root=$(mktemp -d "${TMPDIR:-/tmp}/decolor-windows-XXXXXX")
drive_link=
trap '[ -z "$drive_link" ] || rm -f "$drive_link"; chmod -R u+w "$scratch_root"; rm -rf "$scratch_root"' EXIT
trap 'exit 1' HUP INT TERM

wine_run() { sh "$emulator" "$prefix" "$@"; }

# cmd and the programs it starts refuse a working directory past Windows' 260 characters, which a
# long scratch path reaches; so the cases run on a drive of their own whose root is the scratch
# folder, and see X:\CASE\... whatever the caller's TMPDIR. Wine names a Unix path by the drive
# with the deepest root above it. Runs in parallel share the prefix, so a letter is taken under
# a lock; a link left by a run that was killed (its folder gone, or its process) is taken back.
wine_run >/dev/null || exit 1
echo $$ >"$scratch_root/.owner"
exec 9>"$prefix/.drives"
flock 9
for letter in d e f g h i j k l m n o p q r s t u v w x y; do
  link="$prefix/dosdevices/$letter:"
  case $(readlink "$link") in
    */decolor-windows-??????)
      owner=$(cat "$link/.owner" 2>/dev/null) && kill -0 "$owner" 2>/dev/null || rm -f "$link" ;;
  esac
  if ln -sn "$scratch_root" "$link" 2>/dev/null; then
    drive_link=$link
    break
  fi
done
flock -u 9
exec 9>&-
[ -n "$drive_link" ] || { echo "FAIL: no free drive letter in $prefix/dosdevices"; exit 1; }
drive=$(printf %s "$letter" | tr a-z A-Z)
mkdir "$scratch_root/check"
[ "$(cd "$scratch_root/check" && wine_run cmd /c cd </dev/null | tr -d '\r')" = "$drive:\\check" ] \
  || { printf "%s\n" "FAIL: wine does not name $scratch_root/check as $drive:\\check"; exit 1; }

fail() {
  echo "FAIL: $case_name: $*"
  failures=$((failures + 1))
}

# start_case NAME: a new empty working directory.
start_case() {
  case_name=$1
  mkdir "$scratch_root/$case_name"
  cd "$scratch_root/$case_name" || exit 1
}

# run_decolor ARGUMENT...: runs the program; its status in $status, its report (a text line,
# so with CR LF) in $report, its standard output without the CRs in $output and the number of
# its lines that end in CR LF in $crlf_lines.
run_decolor() {
  wine_run "$bin/decolor.exe" "$@" >stdout.log 2>stderr.log </dev/null
  status=$?
  report=$(tr -d '\r' <stderr.log)
  output=$(tr -d '\r' <stdout.log)
  crlf_lines=$(grep -c "$(printf '\r')\$" stdout.log)
  rm -f stdout.log stderr.log
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "exit status $status, expected $1 (report: $report; output: $output)"
}

expect_report() {
  [ "$report" = "$1" ] || fail "report \"$report\", expected \"$1\""
}

# expect_file NAME BYTES: the file holds exactly these bytes (printf form).
expect_file() {
  printf "$2" >expected.bin
  cmp -s "$1" expected.bin || fail "$1 holds $(od -c "$1" 2>&1 | head -3), expected $(od -c expected.bin | head -3)"
  rm -f expected.bin
}

expect_missing() {
  [ ! -e "$1" ] || fail "$1 exists"
}

start_case single_file
printf 'A@0F@B@1@\r\nno code\r\nlast' >menu.bbs
run_decolor menu.bbs
expect_status 0
expect_report ""
expect_file @MENU.BBS 'AB\r\nno code\r\nlast\r\n'
expect_file menu.bbs 'A@0F@B@1@\r\nno code\r\nlast'

start_case list
printf 'one@4E@\r\n' >ONE.BBS
printf 'two\n' >two.txt
printf 'one.bbs\r\n  TWO.TXT\r\n' >files.lst
run_decolor @files.lst
expect_status 0
expect_file @ONE.BBS 'one\r\n'
expect_file @TWO.TXT 'two\n\r\n'

start_case directory
printf 'x@01@y\r\n' >MENU.BBS
printf '12345' >README
printf 'MZ' >TOOL.EXE
: >EMPTY.TXT
mkdir SUB
run_decolor /d
expect_status 0
expect_file @MENU.BBS 'xy\r\n'
expect_file @README '12345\r\n'
expect_missing @TOOL.EXE
expect_missing @EMPTY.TXT
expect_missing ZZZZ.ZZZ
expect_missing ZZZZ.DAT

# COMSPEC naming another program is that program: here one that does not exist.
start_case other_interpreter
printf 'x\r\n' >MENU.BBS
wine_run cmd /c "set COMSPEC=C:\\no-such-interpreter.exe&& $(wine_run winepath -w "$bin/decolor.exe") /d" \
  >/dev/null 2>stderr.log </dev/null
status=$?
report=$(tr -d '\r' <stderr.log)
expect_status 53
expect_report "Error 53  at pgm-ctr: 300 
decolor: C:\\no-such-interpreter.exe: file not found (error 53)"
expect_missing @MENU.BBS

# Without COMSPEC, a decolor.exe whose bundled interpreter is missing names where it looked.
start_case missing_bundled_interpreter
printf 'x\r\n' >MENU.BBS
mkdir alone
cp "$bin/decolor.exe" alone/
wine_run cmd /c "set COMSPEC=&& $(wine_run winepath -w "$PWD/alone/decolor.exe") /d" \
  >/dev/null 2>stderr.log </dev/null
status=$?
report=$(tr -d '\r' <stderr.log)
expect_status 53
expect_report "Error 53  at pgm-ctr: 300 
decolor: decolor-cmd.exe: file not found; looked for as $(wine_run winepath -w "$PWD/alone/decolor-cmd.exe" | tr -d '\r') (error 53)"
expect_missing @MENU.BBS

# The bundled interpreter on its own: the listing in DOS columns, and its failures as decolor's
# error numbers in its exit status.
start_case interpreter
printf '12345' >readme.txt
printf 'long' >longername.txt
mkdir SUB
wine_run "$bin/decolor-cmd.exe" /C 'DIR > ZZZZ.ZZZ' >/dev/null 2>stderr.log </dev/null
status=$?
report=$(tr -d '\r' <stderr.log)
expect_status 0
# A file no entry can name is left out and named.
expect_report "decolor-cmd: longername.txt: left out, not a DOS 8.3 name"
grep -q '^README   TXT        5 ' ZZZZ.ZZZ || fail "no README entry in $(cat ZZZZ.ZZZ)"
grep -q '^SUB             <DIR> ' ZZZZ.ZZZ || fail "no SUB entry in $(cat ZZZZ.ZZZ)"
for command_and_status in 'DIR > SUB:75' 'DIR > NODIR\ZZZZ.ZZZ:76' 'DIR > ..\ZZZZ.ZZZ:76' 'COPY A B:1'; do
  wine_run "$bin/decolor-cmd.exe" /C "${command_and_status%:*}" >/dev/null 2>&1 </dev/null
  status=$?
  case_name="interpreter ${command_and_status%:*}"
  expect_status "${command_and_status##*:}"
done
case_name=interpreter

# A typed name reaches Windows as typed: ├⌐ is not read back as é, whose UTF-8 its CP437 bytes are.
start_case typed_names
printf 'e@0F@\r\n' >é.txt
printf 'box@0F@\r\n' >├⌐.TXT
run_decolor '├⌐.TXT'
expect_status 0
expect_file @├⌐.TXT 'box\r\n'
run_decolor 'é.txt'
expect_status 0
expect_file @É.TXT 'e\r\n'

start_case missing_file
run_decolor nothing.bbs
expect_status 53
expect_report "Error 53  at pgm-ctr: 200 
decolor: NOTHING.BBS: file not found (error 53)"
expect_missing @NOTHING.BBS

start_case read_only_copy
printf 'new@0F@\r\n' >MENU.BBS
printf 'kept' >@MENU.BBS
chmod a-w @MENU.BBS
run_decolor menu.bbs
expect_status 75
expect_report "Error 75  at pgm-ctr: 201 
decolor: @MENU.BBS: access refused: a read-only file (error 75)"
expect_file @MENU.BBS 'kept'

start_case directory_part
mkdir sub
printf 'in sub\r\n' >sub/intro.bbs
run_decolor 'sub\intro.bbs'
expect_status 76
expect_report "Error 76  at pgm-ctr: 201 
decolor: @SUB\\INT.BBS: path not found (error 76)"
mkdir @SUB
run_decolor 'sub\intro.bbs'
expect_status 0
expect_file @SUB/INT.BBS 'in sub\r\n'

# The copy of X\..\B.TXT is @X\..\B.TXT: the way up is refused before anything is opened.
start_case way_up
mkdir X @X
printf 'source\r\n' >B.TXT
run_decolor 'X\..\B.TXT'
expect_status 76
expect_report "Error 76  at pgm-ctr: 201 
decolor: @X\\..\\B.TXT: path not found (error 76)"
expect_file B.TXT 'source\r\n'

# Without a console a help switch writes the help screen's rows as text lines; a file named
# like the switch converts instead.
start_case help_and_version
for switch in '/?' '-?' -h --HELP; do
  run_decolor "$switch"
  expect_status 0
  [ "$(printf '%s\n' "$output" | head -n 1)" = "                         WELCOME TO DECOLOR!!" ] \
    || fail "$switch: the help begins with $(printf '%s\n' "$output" | head -n 1)"
  [ "$crlf_lines" -eq 24 ] || fail "$switch: $crlf_lines lines ending in CR LF, expected 24"
done
run_decolor --version
expect_status 0
case $output in
  "decolor "[0-9]*" (Windows)") ;;
  *) fail "--version wrote \"$output\"" ;;
esac
printf '@0F@switch\r\n' >-h
run_decolor -h
expect_status 0
[ -z "$output" ] || fail "a conversion of -h wrote \"$output\""
expect_file @-H 'switch\r\n'

[ "$failures" -eq 0 ] || exit 1
echo "all Windows runs as expected"
