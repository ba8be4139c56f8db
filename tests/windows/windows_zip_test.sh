#!/bin/sh
# The Windows zip as CPack makes it, named by the version of the build: decolor.exe,
# decolor-cmd.exe beside it, the README, the Windows users' README.txt and the licence (both with
# CR LF line ends), the programs importing only DLLs that every Windows has (no C++, GCC or thread
# run-time DLL).
# Usage: windows_zip_test.sh CPACK OBJDUMP BUILD_DIRECTORY VERSION_FILE LICENSE WINDOWS_README
set -eu
cpack=$1
objdump=$2
build=$3
version=$(cat "$4")
license=$5
windows_readme=$6
out=$(mktemp -d "${TMPDIR:-/tmp}/decolor-zip-XXXXXX")
trap 'rm -rf "$out"' EXIT

cd "$build"
"$cpack" -G ZIP -B "$out" >/dev/null
zip="$out/decolor-$version-windows-x86_64.zip"
[ -f "$zip" ] || { echo "FAIL: no $zip"; exit 1; }

cd "$out"
cmake -E tar xf "$zip"
top="decolor-$version-windows-x86_64"
for file in decolor.exe decolor-cmd.exe README.md README.txt LICENSE.txt; do
  [ -f "$top/$file" ] || { echo "FAIL: $file is not at the top of the zip"; exit 1; }
done
listed=$(cmake -E tar tf "$zip" | grep -v '/$' | sed "s|^$top/||" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "LICENSE.txt README.md README.txt decolor-cmd.exe decolor.exe " ] || { echo "FAIL: the zip holds $listed"; exit 1; }
sed 's/$/\r/' "$license" | cmp -s - "$top/LICENSE.txt" \
  || { echo "FAIL: LICENSE.txt is not the licence with CR LF line ends"; exit 1; }

# README.txt: its text as written, every byte ("@0F@" too), with CR LF line ends; it names the
# three ways to run it, the bundled interpreter and the error numbers.
readme="$top/README.txt"
sed 's/$/\r/' "$windows_readme" | cmp -s - "$readme" \
  || { echo "FAIL: README.txt is not $windows_readme with CR LF line ends"; exit 1; }
for text in "DECOLOR for Windows" "decolor filename.ext" "decolor @myfiles.lst" "decolor /D" \
  "decolor-cmd.exe" "53  file not found" "76  path not found"; do
  grep -qF -- "$text" "$readme" || { echo "FAIL: README.txt does not say \"$text\""; exit 1; }
done

for program in decolor.exe decolor-cmd.exe; do
  imports=$("$objdump" -p "$top/$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
  for dll in $imports; do
    case $dll in
      kernel32.dll | msvcrt.dll | api-ms-win-*) ;;
      *) echo "FAIL: $program needs $dll beside it (imports: $imports)"; exit 1 ;;
    esac
  done
done
echo "zip as expected"
