#!/bin/sh
# `make test-sanitize`: every test of the tree built with AddressSanitizer and
# UndefinedBehaviorSanitizer, the window tests against the program built so.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# Stop at the first error. Heap failure returns null, as the C library's does, for the
# tests that exhaust it. The tests' probe is preloaded ahead of the sanitizer's runtime.
export ASAN_OPTIONS=allocator_may_return_null=1:verify_asan_link_order=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tools/suppressions/third_party_leaks.supp:print_suppressions=0
# Mesa unloads its software driver when the window closes, before the leak check, which
# could then not tell whose the driver's leaks are: preloaded, it stays to be named.
driver=$(find /usr/lib /usr/lib64 -name swrast_dri.so 2>/dev/null | head -n 1)
export XDRIVE_PRELOAD="$driver"
exec ctest --test-dir "$root/${1:-build-sanitize}" --output-on-failure --no-tests=error -j "${JOBS:-2}"
