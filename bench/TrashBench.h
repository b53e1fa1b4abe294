#pragma once

struct BenchContext;

// Deleting one card and emptying every card into the trash, through the window (Yes → list painted),
// and the undo of the emptying (Ctrl+Z → all rows painted again), on a copy of the benchmark folder.
// Beside them: the plain DELETE, and the emptying as it was before the trash (DELETE, the key counter
// set back, VACUUM) plus one copy of the cards inside the file.
void RunTrashBenchmarks(const BenchContext& ctx);
