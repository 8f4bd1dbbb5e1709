#!/usr/bin/env bash
# Runs a test program of real Qt windows on an X server of its own (Xvfb), so that what they draw
# can be taken from the screen as the operator would see it; the server goes when it ends.
# Arguments after the program go to it.
set -euo pipefail
program=$1
shift
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-x
start_private_x_server
QT_QPA_PLATFORM=xcb "$program" "$@"
