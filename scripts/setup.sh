#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quotarium need.
# Does nothing when all of them are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n qt6-gtk-platformtheme libqt6svg6
  libsqlite3-dev libjpeg62-turbo-dev
  fonts-nanum adwaita-icon-theme
  xdg-utils desktop-file-utils
  # The tests render the Markdown export with a CommonMark renderer.
  cmark
  # The tests check the code's layout against .clang-format.
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
# Another program (an automatic update, a software centre) may hold the package manager's lock:
# wait up to ten minutes for it instead of failing at once.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${wait_for_lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
