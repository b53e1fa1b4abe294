#!/usr/bin/env bash
# Builds Quotarium and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# and runs the whole test suite under them. Any report (memory misuse, undefined behaviour, a leak)
# fails the test that caused it, so a clean run ends with "100% tests passed".
# Slow: run it before handing in a change, not on every build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUOTARIUM_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Leaks of the system libraries the tests load (font and theme caches kept until exit) are not ours.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
cd "$build"
# Sanitized code runs many times slower than the release build: the duplicate marking's bounds test takes
# minutes here, past the 300 s that a test is given by default.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 1200 "$@"
