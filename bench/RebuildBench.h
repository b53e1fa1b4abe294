#pragma once

struct BenchContext;

// The source list rebuilt through the window, over cards with 1,000 and with 10,000 distinct sources and
// over cards that each have a source of their own,
// beside a raw SELECT DISTINCT of the sources.
void RunRebuildBenchmarks(const BenchContext& ctx);
