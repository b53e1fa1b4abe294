// Compiled only by scripts/check-floors.sh: includes the one header named in floor_probe_choice.h
// with the include root of a floor's library, to show whether that floor can reach it.
#include "floor_probe_choice.h"
#include QUOTARIUM_PROBE_HEADER
