#!/usr/bin/env bash
# Sets everything up and starts Quotarium: installs the packages, builds the program and the layout
# tool (nothing else: the tests are built by scripts/test.sh), lays out the portable folder (default
# ~/Quotarium, or the folder given as the first argument) with its launcher entry and starts the
# program from it. Cards, settings, the footer and backups already in the folder are never replaced.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$HOME/Quotarium}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" quotarium quotarium_layout
"$root/build/tools/quotarium_layout" "$folder" "$root/build/quotarium"
echo "Quotarium folder: $folder"
cd "$folder"
exec ./quotarium
