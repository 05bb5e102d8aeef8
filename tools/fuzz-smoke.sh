#!/usr/bin/env bash
# fuzz-smoke.sh FUZZER WORKDIR RUNS SEEDS: a short deterministic fuzz run from the seeds.
set -euo pipefail
fuzzer=$1 work=$2 runs=$3 seeds=$4
rm -rf "$work"; mkdir -p "$work/corpus"
cd "$work"
exec "$fuzzer" -seed=1 -runs="$runs" -max_len=8192 -print_final_stats=1 corpus "$seeds"
