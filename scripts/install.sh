#!/usr/bin/env bash
# Builds Talmona and installs it into the user's own folders, without root (the packages that
# building needs are installed first, as by the start command):
#   <prefix>/lib/talmona/      the program, its PTT tool, its message recorder and its port I/O
#                              library with its watchdog; settings.ini and the recorded messages
#                              are kept here
#   <prefix>/bin/              a link to each program
#   <prefix>/share/            the menu entries, the icons and the AppStream metainfo
# Usage: install.sh [prefix]   (default ~/.local, where the desktop looks by itself)
# scripts/uninstall.sh with the same prefix removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-$HOME/.local}
bash scripts/install-deps.sh --program
bash scripts/build.sh --program
cmake --install "${TALMONA_BUILD_DIR:-build}" --prefix "$prefix"
echo "Talmona is installed in $prefix; bash scripts/uninstall.sh '$prefix' removes it."
