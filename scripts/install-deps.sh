#!/usr/bin/env bash
# Installs the Debian packages that Talmona needs. With --program only those that building and
# running the program needs (the start command's); without, also those of the tests, the
# benchmarks and the Windows build (the test command's).
# Idempotent: packages already present are not fetched again. Uses sudo only when not root.
set -euo pipefail

program_packages=(
  build-essential cmake ninja-build pkg-config
  # the windows: Qt Widgets, fontconfig (whose set-up the windows start early), and a font for
  # machines without a desktop
  qt6-base-dev libfontconfig-dev fonts-dejavu-core fonts-liberation
  # the spoken demo messages
  espeak-ng
  linux-libc-dev  # linux/ppdev.h and linux/parport.h for the port I/O library
  # libjpeg-turbo: decodes the About box's picture and builds its generator
  libjpeg-dev
  # sound: WAV decoding, ALSA output and the desktop's sound server (PulseAudio or PipeWire)
  libasound2-dev libsndfile1-dev libpulse-dev
  # the port library's CAT route to radios
  libhamlib-dev
)

test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-format  # the check of the sources' layout against .clang-format
  binutils  # readelf: the test of the binaries' library search paths
  # the sanitizer build and the fuzz targets: clang, its sanitizer and libFuzzer runtimes, and
  # llvm-symbolizer for readable reports
  clang libclang-rt-14-dev llvm
  # end-to-end tests: an X server, a client that presses keys, window inspection, and Xlib for
  # the tests' own client that closes a window as a window manager does
  xvfb xauth xdotool x11-utils libx11-dev
  # sound tests and benchmark: test files, the reference players, a paced sound server
  sox alsa-utils libasound2-plugins pulseaudio pulseaudio-utils
  # the rigctld route's tests and benchmark: Debian's rigctld with its dummy radio
  libhamlib-utils
  # the loggers' system test: Debian's TLF, driven in a pseudo-terminal by a Python script
  tlf python3
  # the kernel tests: a PC emulated without KVM, booting Debian's kernel (fetched by the test
  # itself with apt-get download, never installed) with an initramfs of busybox
  qemu-system-x86 busybox-static cpio xz-utils
  # the installation's test: the validators of the desktop entry and the metainfo, and the
  # renderer of the icon's drawing
  desktop-file-utils appstream librsvg2-bin
  # the Windows build: mingw-w64 (posix threads for std::thread), GoogleTest's sources above
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  # the Windows tests: 64-bit Wine, headless (the form tests on the X server above)
  wine wine64
  fonts-wine  # the faces Wine draws window frames and controls with (Marlett, Tahoma)
)

packages=("${program_packages[@]}")
[ "${1:-}" = --program ] || packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
