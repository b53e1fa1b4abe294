#!/usr/bin/env bash
# Checks that every floor of the program sees only its own folders and the floors below it: a probe
# that includes a header of a higher floor, compiled with a lower floor's include root, must fail to
# find it, and a header of the floor itself must compile (so the probe itself works). Needs a
# configured build folder (default: build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
choice="$build/floor-probe/floor_probe_choice.h"
mkdir -p "$(dirname "$choice")"

# Floors from the bottom up: a library and one header of its own.
floors=(
  "quotarium_app app/ProgramPaths.h"
  "quotarium_store store/CardStore.h"
  "quotarium_backup backup/TaggedCardFile.h"
  "quotarium_import import/TextImportFile.h"
  "quotarium_export export/ExportPages.h"
  "quotarium_commands commands/Screen.h"
  "quotarium_widgets ui/widgets/Icons.h"
  "quotarium_ui ui/main/TfrmQuotariumMain.h"
)
# The floor number of each entry above: backup, import and export share floor 3 and do not see each
# other either.
levels=(1 2 3 3 3 4 5 6)

log="$(mktemp)"
trap 'rm -f "$log" "$choice"' EXIT
failures=0
probe() { # library header -> 0 when the probe compiles
  printf '#define QUOTARIUM_PROBE_HEADER "%s"\n' "$2" >"$choice"
  cmake --build "$build" --target "$1_probe" >"$log" 2>&1
}

for i in "${!floors[@]}"; do
  read -r lib own <<<"${floors[$i]}"
  if ! probe "$lib" "$own"; then
    echo "FAIL: $lib cannot compile its own header $own"
    cat "$log"
    failures=$((failures + 1))
  fi
  for j in "${!floors[@]}"; do
    [ "$j" -eq "$i" ] && continue
    [ "${levels[$j]}" -lt "${levels[$i]}" ] && continue
    read -r _ higher <<<"${floors[$j]}"
    if probe "$lib" "$higher"; then
      echo "FAIL: $lib reaches $higher of a floor not below it"
      failures=$((failures + 1))
    elif ! grep -q "$higher: No such file or directory" "$log"; then
      echo "FAIL: the probe of $lib with $higher failed for another reason:"
      cat "$log"
      failures=$((failures + 1))
    fi
  done
done

if [ "$failures" -ne 0 ]; then
  echo "floors: $failures failed"
  exit 1
fi
echo "floors: every library sees only its own folders and the floors below it"
