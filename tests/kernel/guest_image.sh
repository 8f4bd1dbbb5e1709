# The kernel test's virtual machine: Debian's kernel, its initramfs and the boot. Sourced by
# run.sh.

# The kernel modules each group of cases loads, by name; their dependencies are found in the
# modules themselves and loaded first.
declare -A module_groups=(
  [parallel]="parport_pc ppdev"
  [usb]="dummy_hcd usb_f_hid usbhid hid_generic"
)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need_tools() {
  local tool
  for tool in qemu-system-x86_64 busybox cpio apt-get apt-cache dpkg-deb xz; do
    command -v "$tool" > /dev/null ||
      fail "$tool is missing: scripts/install-deps.sh installs the kernel test's packages"
  done
  file_is_static /bin/busybox || fail "/bin/busybox is not the static one (busybox-static)"
}
file_is_static() { ! ldd "$1" > /dev/null 2>&1; }

# The current Debian 12 kernel: linux-image-amd64 names it (its name changes with each security
# update). Prints the cache folder that holds its vmlinux and the modules the cases load.
fetch_kernel() {  # cache
  local cache=$1 dir
  dir=$(kernel_folder "$cache")
  if [ -z "$dir" ]; then
    # No package lists (an offline machine): a kernel fetched before will do.
    dir=$(ls -d "$cache"/linux-image-*/ 2> /dev/null | sort -V | tail -n 1)
    [ -n "$dir" ] && [ -f "$dir/vmlinux" ] ||
      fail "apt-cache knows no linux-image-amd64 (run apt-get update) and nothing is cached"
    echo "${dir%/}"
    return
  fi
  if [ ! -f "$dir/vmlinux" ] && ! unpack_kernel "$dir" >&2; then
    # Package lists older than the mirror name a kernel it no longer has.
    [ "$(id -u)" -eq 0 ] && apt-get update -qq > /dev/null 2>&1 ||
      fail "apt-get download ${dir##*/} failed, and only root may renew the package lists"
    dir=$(kernel_folder "$cache")
    unpack_kernel "$dir" >&2 || fail "apt-get download ${dir##*/} failed"
  fi
  echo "$dir"
}
# The cache folder of the kernel package the lists name: CACHE/PACKAGE_VERSION.
kernel_folder() {  # cache
  local package version
  package=$(apt-cache depends linux-image-amd64 2> /dev/null |
    sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*\)$/\1/p' | head -n 1)
  [ -n "$package" ] || return 0
  version=$(apt-cache show --no-all-versions "$package" | sed -n 's/^Version: //p' | head -n 1)
  echo "$1/${package}_$version"
}

# Fetched into DIR.new and moved into place only when whole, so an interrupted fetch is made
# again; the kernels fetched before it are removed. Fails only when the download does.
unpack_kernel() {  # dir
  local dir=$1 new=$1.new package group module old
  package=${dir##*/}
  package=${package%_*}
  echo "kernel test: fetching $package, once: it is kept in $dir"
  rm -rf "$new"
  mkdir -p "$new/deb" "$new/modules"
  (cd "$new/deb" && apt-get download -q "$package" > /dev/null 2>&1) || return 1
  dpkg-deb -x "$new"/deb/*.deb "$new/deb/root" || fail "cannot unpack $new/deb/*.deb"
  extract_vmlinux "$new"/deb/root/boot/vmlinuz-* "$new/vmlinux"
  for group in "${!module_groups[@]}"; do
    module_order "$new"/deb/root/lib/modules/* ${module_groups[$group]} > "$new/$group.order"
    while read -r module; do
      cp "$(module_file "$new"/deb/root/lib/modules/* "$module")" "$new/modules/$module.ko" ||
        fail "cannot copy the module $module"
    done < "$new/$group.order"
  done
  rm -rf "$new/deb"
  for old in "$(dirname "$dir")"/linux-image-*; do [ "$old" = "$new" ] || rm -rf "$old"; done
  mv "$new" "$dir" || fail "cannot keep the kernel in $dir"
}

# The kernel inside Debian's bzImage, decompressed once here rather than at every boot under
# emulation; QEMU boots the ELF through its PVH entry.
extract_vmlinux() {  # vmlinuz vmlinux
  local offset
  offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$1" | head -n 1 | cut -d: -f1)
  [ -n "$offset" ] || fail "$1 holds no xz-compressed kernel"
  # The stream is followed by the rest of the image, which xz calls garbage.
  tail -c +"$((offset + 1))" "$1" | xz -dc > "$2" 2> /dev/null || true
  LC_ALL=C head -c 4 "$2" | grep -q ELF || fail "no kernel could be decompressed from $1"
}

module_file() {  # modules-folder name
  find "$1" -name "$2.ko" -o -name "${2//_/-}.ko" -o -name "${2//-/_}.ko" | head -n 1
}

# The modules named and everything they depend on, each once, dependencies first.
module_order() {  # modules-folder name...
  local folder=$1 name file
  shift
  declare -A seen=()
  visit() {
    local name=$1 file dependency
    [ -n "${seen[$name]:-}" ] && return
    seen[$name]=1
    file=$(module_file "$folder" "$name")
    [ -n "$file" ] || fail "the kernel package has no module $name"
    for dependency in $(LC_ALL=C grep -ao 'depends=[a-z0-9_,-]*' "$file" | head -n 1 |
      cut -d= -f2 | tr , ' '); do
      visit "$dependency"
    done
    echo "$name"
  }
  for name in "$@"; do visit "$name"; done
}

# Busybox and the modules: the part of the initramfs that changes only with the kernel.
build_base_initramfs() {  # kernel-dir
  local dir=$1 root
  [ -f "$dir/base.cpio" ] && [ "$dir/base.cpio" -nt /bin/busybox ] && return
  root=$(mktemp -d "${TMPDIR:-/tmp}/talmona-kernel-base-XXXXXX")
  chmod 755 "$root"
  mkdir -p "$root"/{bin,dev,proc,sys,tmp,etc,lib/modules,opt/talmona}
  cp /bin/busybox "$root/bin/"
  local applet
  for applet in $(/bin/busybox --list); do
    [ "$applet" = busybox ] || ln -s busybox "$root/bin/$applet"
  done
  cp "$dir"/modules/*.ko "$dir"/*.order "$root/lib/modules/"
  (cd "$root" && find . | LC_ALL=C sort | cpio -o -H newc --quiet) > "$dir/base.cpio.new"
  rm -rf "$root"
  mv "$dir/base.cpio.new" "$dir/base.cpio"
}

# What is built: talmona-ptt, libportio.so and the watchdog beside it with every library ldd
# names, at the same paths as on this machine, the probe, the guest's script and the table of its death cases. Made at
# every run, since the build changes.
build_app_initramfs() {  # bin probe cases-folder cpio
  local bin=$1 probe=$2 cases=$3 out=$4 root library
  root=$(mktemp -d "${TMPDIR:-/tmp}/talmona-kernel-app-XXXXXX")
  chmod 755 "$root"
  mkdir -p "$root/opt/talmona" "$root/bin" "$root/cases"
  cp "$bin/talmona-ptt" "$bin/libportio.so" "$bin/talmona-ptt-watchdog" "$root/opt/talmona/"
  file_is_static "$probe" || fail "$probe is not linked statically"
  cp "$probe" "$root/bin/guest_probe"
  cp "$cases/guest/init" "$root/init"
  chmod +x "$root/init"
  cp "$cases/after-death.table" "$root/cases/"
  for library in $({ ldd "$bin/talmona-ptt" && ldd "$bin/libportio.so" &&
    ldd "$bin/talmona-ptt-watchdog"; } |
    awk '$2 == "=>" && $3 ~ /^\// {print $3} $2 ~ /^\(0x/ && $1 ~ /^\// {print $1}' | sort -u); do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
  done
  (cd "$root" && find . | LC_ALL=C sort | cpio -o -H newc --quiet) > "$out"
  rm -rf "$root"
}

# One boot, emulated (tcg) even where KVM exists, as on CI. Its console is QEMU's debug console
# port, not a UART: the only UART is the one under test, and every serial_write in the trace is
# that UART's.
# Both ports are QEMU's own models with no host device behind them (chardev null): they keep
# their registers as the driver writes them, and no electrical line exists to measure.
boot_guest() {  # vmlinux initrd work
  local status=0
  timeout 600 qemu-system-x86_64 -nodefaults -nographic -no-reboot -accel tcg -smp 1 -m 256 \
    -kernel "$1" -initrd "$2" -append "quiet panic=-1" -serial null -parallel null \
    -chardev "file,id=console,path=$3/console.log" -device isa-debugcon,iobase=0xe9,chardev=console \
    -msg timestamp=on -trace "enable=parallel_ioport_write,file=$3/trace.log" \
    -trace "enable=serial_write,file=$3/trace.log" > "$3/qemu.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || ! grep -q '^@done' "$3/console.log" 2> /dev/null; then
    sed 's/^/  qemu: /' "$3/qemu.log" >&2
    tail -n 40 "$3/console.log" 2> /dev/null | sed 's/^/  guest: /' >&2
    fail "the guest did not run every case (QEMU's status $status)"
  fi
}
