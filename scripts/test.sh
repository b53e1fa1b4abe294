#!/usr/bin/env bash
# Builds everything (the program, the tools, the tests and the benchmark, with warnings as errors so
# the build stays warning-free) and runs all tests (offscreen: no display needed), then runs the
# benchmark once at a small size to keep it working. It also checks that no floor of the program
# reaches a floor above it, and the code's form (file lengths, .clang-format).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/setup.sh"
bash "$root/scripts/check-style.sh"
QUOTARIUM_CMAKE_ARGS="-DQUOTARIUM_WARNINGS_AS_ERRORS=ON" bash "$root/scripts/build.sh"
bash "$root/scripts/check-floors.sh" "$root/build"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
if [ -x "$root/build/bench/quotarium_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$root/build/bench/quotarium_bench" --cards 2000 --runs 3 >/dev/null
fi
