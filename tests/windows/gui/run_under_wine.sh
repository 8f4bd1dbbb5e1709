#!/usr/bin/env bash
# Runs a 64-bit Windows test program of the form toolkit under Wine, on a private X server and in
# a Wine prefix made for the run; both go when it ends. Arguments after the program go to it.
set -euo pipefail
program=$1
shift
source "$(dirname "$0")/../private_wine.sh" wingui

"$wine64" "$program" "$@"
