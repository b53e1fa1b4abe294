#!/usr/bin/env bash
# Configures and builds Quotarium in build/. With target names (quotarium quotarium_layout) only
# those are built; without, everything: the program, its tools, the tests and the benchmark.
# Extra CMake settings can be passed in QUOTARIUM_CMAKE_ARGS.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck disable=SC2086
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QUOTARIUM_CMAKE_ARGS:-} >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$root/build" -j"$(nproc)" "${targets[@]}"
