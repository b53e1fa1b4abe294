#pragma once

struct BenchContext;

// One process of a minimal Qt window, a 40-row table, up to its first paint; prints when painted.
int MeasureMinimalWindow();
// Process start → card rows painted, beside the same for the minimal window, each a process of its own.
void RunStartBenchmark(const BenchContext& ctx);
