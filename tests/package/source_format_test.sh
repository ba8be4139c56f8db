#!/bin/sh
# Every C and C++ source git tracks is as clang-format writes it by the tree's .clang-format, so
# that a reformat never hides a change in review. The files are listed when the test runs, so a
# source added since the build was configured is checked too.
# Usage: source_format_test.sh CLANG_FORMAT GIT SOURCE_DIRECTORY
set -euf
clang_format=$1 git=$2 sources=$3
cd "$sources"
# The checkout may belong to another user than the one running the tests.
listed=$("$git" -c safe.directory="$sources" ls-files -- '*.c' '*.cc' '*.h')
# A file deleted but not yet committed is no longer a source.
present=""
for file in $listed; do
  [ -f "$file" ] && present="$present $file"
done
[ -n "$present" ] || { echo "FAIL: git lists no C or C++ source in $sources" >&2; exit 1; }
# clang-format names each place that differs, as FILE:LINE:COLUMN.
"$clang_format" --dry-run --Werror $present \
  || { echo "FAIL: sources not as clang-format writes them (clang-format -i FILE)" >&2; exit 1; }
