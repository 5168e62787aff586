#!/bin/sh
# `make bench`: runs the benchmark; BENCH_ROUNDS, BENCH_SOAK (seconds) change its length.
set -eu
cd "$(dirname "$0")/../build"
exec ./bench --rounds "${BENCH_ROUNDS:-5}" --soak "${BENCH_SOAK:-60}"
