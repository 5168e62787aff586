#!/bin/sh
# make fuzz: the label font's fuzz target for FUZZ_SECONDS (60), from the seed corpus the
# build made, with the TrueType dictionary. A finding (a crash, a sanitizer's report, the
# ink rule broken, an input taking over 10 s or 2 GB) fails it and is left in build-fuzz/.
set -eu
cd "$(dirname "$0")/.."
dir=build-fuzz
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$dir/corpus"
echo "fuzz: $seconds s of $dir/tests/fuzz/font_fuzzer; what it finds is left in $dir/"
"$dir/tests/fuzz/font_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=1048576 -dict=tests/fuzz/truetype.dict -artifact_prefix="$dir/" -print_final_stats=1 \
  "$dir/corpus" "$dir/seeds"
