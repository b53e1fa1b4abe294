#!/usr/bin/env bash
# Builds Quotarium and runs all tests (offscreen: no display needed), then runs the benchmark once
# at a small size to keep it working.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
if [ -x "$root/build/bench/quotarium_bench" ]; then
  QT_QPA_PLATFORM=offscreen "$root/build/bench/quotarium_bench" --cards 2000 --runs 3 >/dev/null
fi
