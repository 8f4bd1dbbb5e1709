#!/usr/bin/env bash
# The PTT routes against the real kernel drivers: boots Debian 12's own kernel under QEMU
# (software emulation, no KVM needed) with a busybox initramfs holding the built talmona-ptt,
# libportio.so and the libraries they load, runs every case of guest/init in that one boot, and
# judges each from QEMU's trace of the ports' register writes (outside the guest, with the host's
# timestamps) and from what the guest saw inside. One line per case; widths are printed, never
# asserted, since emulation stretches them.
#
# Usage: run.sh <folder of talmona-ptt and libportio.so> <guest_probe> <cache folder>
#
# The kernel package is fetched with apt-get download and unpacked, never installed; the
# kernel, the modules the cases need and the base initramfs are kept in the cache folder, so a
# second run only boots.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
probe=$2
cache=$3
source "$here/guest_image.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/talmona-kernel-XXXXXX")
# TALMONA_KERNEL_KEEP=1 keeps the console, the trace and the initramfs for a look afterwards.
if [ -n "${TALMONA_KERNEL_KEEP:-}" ]; then echo "kernel test: its files are kept in $work"; else trap 'rm -rf "$work"' EXIT; fi

need_tools
kernel_dir=$(fetch_kernel "$cache")
build_base_initramfs "$kernel_dir"
build_app_initramfs "$bin" "$probe" "$here" "$work/app.cpio"
cat "$kernel_dir/base.cpio" "$work/app.cpio" > "$work/initrd.cpio"
boot_guest "$kernel_dir/vmlinux" "$work/initrd.cpio" "$work"
source "$here/verdicts.sh"
judge_all "$work/console.log" "$work/trace.log" "$here/after-death.table"
