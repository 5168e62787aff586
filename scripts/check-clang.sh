#!/bin/sh
# `make check-clang`: the whole tree built with clang, where any warning fails the build,
# then its unit tests.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh clang
echo "check-clang: $(clang++ --version | head -n 1)"
CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-clang -j "${JOBS:-2}"
build-clang/tests/unit_tests --gtest_brief=1
