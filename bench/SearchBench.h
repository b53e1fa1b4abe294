#pragma once

struct BenchContext;

// The search index: its first build in the background through the window, its size on disk, and the
// searches through the window beside the LIKE scan that the index replaces.
void RunSearchBenchmarks(const BenchContext& ctx);
