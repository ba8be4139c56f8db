#!/bin/sh
# Runs one libFuzzer target for a bounded time from a copy of its seed corpus, so the inputs it
# finds, its scratch files and any crash input stay in WORK, not in the source tree. Fails when
# the target crashes, a sanitizer reports, an oracle disagrees or one input takes too long.
#   run_fuzz_target.sh FUZZER SEEDS WORK SECONDS [LIBFUZZER OPTIONS...]
set -eu
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
rm -rf "$work"
mkdir -p "$work/corpus"
cp "$seeds"/* "$work/corpus/"
cd "$work"
TMPDIR=$work exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/" "$@" "$work/corpus"
