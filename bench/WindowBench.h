#pragma once

class QString;
struct BenchContext;

// Open: from constructing the main window to the first paint of the card list showing the rows with
// the last card selected. Each run is a process of its own, as a start is: nothing is warm but the
// system's file cache.
void RunOpenBenchmark(const BenchContext& ctx);
// Insert, modify and delete through the window's commands, then search, all cards shown again and the
// source filter, each until the card list is painted again.
void RunCommandBenchmarks(const BenchContext& ctx);
// The peak resident memory of the program alone (a process of its own) with its window shown, after a
// search and after all cards are shown again.
void RunMemoryBenchmark(const BenchContext& ctx);
// The bodies of the processes of their own; they return the exit code.
int MeasureWindowMemory(const QString& folder);
int MeasureOpen(const QString& folder);
// Searches that list most cards, each followed by all cards shown again, over a folder whose search
// index is complete (for profiling); prints each time.
int MeasureSearches(const QString& folder);
