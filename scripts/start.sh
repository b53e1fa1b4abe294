#!/usr/bin/env bash
# Sets everything up and starts Quotarium: installs the packages, builds, lays out the portable
# folder (default ~/Quotarium, or the folder given as the first argument) and starts the program
# from it. Cards, settings, the footer and backups already in the folder are never replaced.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$HOME/Quotarium}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
"$root/build/tools/quotarium_layout" "$folder" "$root/build/quotarium"
echo "Quotarium folder: $folder"
cd "$folder"
exec ./quotarium
