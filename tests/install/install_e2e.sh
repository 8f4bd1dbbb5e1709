#!/usr/bin/env bash
# Installs the built program into a prefix of the test's own as a user would (cmake --install),
# checks what the desktop finds there (the menu entry and the metainfo through Debian's
# validators, the icon in its sizes), starts the installed program through its link in bin/
# under an X server of its own and keys a message with it, then uninstalls and checks that
# exactly the installed files went and the program's settings.ini stayed.
# Usage: install_e2e.sh <build folder> <source folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/support/e2e_common.sh"
make_work_folder talmona-install
need_app_title

prefix="$work/home/.local"
id=org.talmona.Talmona
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"

# What the desktop looks for, where it looks.
program="$prefix/lib/talmona/talmona"
[ -x "$program" ] || fail "the program is not in $prefix/lib/talmona"
[ -f "$prefix/lib/talmona/libportio.so" ] || fail "the port I/O library is not beside the program"
[ "$(readlink "$prefix/bin/talmona")" = "../lib/talmona/talmona" ] || fail "bin/talmona is not a link to the program"
[ -x "$prefix/lib/talmona/talmona-ptt" ] || fail "the PTT tool is not beside the program"
[ "$(readlink "$prefix/bin/talmona-ptt")" = "../lib/talmona/talmona-ptt" ] || fail "bin/talmona-ptt is not a link to the PTT tool"
recorder="$prefix/lib/talmona/talmona-recorder"
[ -x "$recorder" ] || fail "the message recorder is not beside the program"
[ "$(readlink "$prefix/bin/talmona-recorder")" = "../lib/talmona/talmona-recorder" ] || fail "bin/talmona-recorder is not a link to the recorder"
send="$prefix/lib/talmona/talmona-send"
[ -x "$send" ] || fail "talmona-send is not beside the program"
[ "$(readlink "$prefix/bin/talmona-send")" = "../lib/talmona/talmona-send" ] || fail "bin/talmona-send is not a link to the client"
for script in play_vk voice_keyer.sh; do
  [ -x "$prefix/lib/talmona/$script" ] || fail "the loggers' $script is not beside talmona-send"
done
# The tool started through its link finds the library beside its real file.
TALMONA_PORTIO_TRACE="$work/tool.trace" "$prefix/bin/talmona-ptt" > "$work/tool.log" 2>&1 ||
  fail "the installed talmona-ptt did not reach the simulated port: $(cat "$work/tool.log")"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" > "$work/appstream.log" 2>&1 ||
  fail "appstreamcli rejects the metainfo: $(cat "$work/appstream.log")"
grep -q "<release version=\"$TALMONA_VERSION\"" "$metainfo" ||
  fail "the metainfo names another release than $TALMONA_VERSION: $(grep '<release ' "$metainfo")"
png_size() { od -An -tu4 --endian=big -j16 -N8 "$1" | awk '{ print $1 "x" $2 }'; }
# Each menu entry, the keyer's and the recorder's, with its program and its icon.
check_menu_entry() {  # desktop-id program
  local entry="$prefix/share/applications/$1.desktop"
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
  grep -qx "Exec=\"$2\"" "$entry" || fail "the menu entry $1 does not start $2: $(grep ^Exec "$entry")"
  grep -qx "Icon=$1" "$entry" || fail "the menu entry $1 names another icon"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$1.svg" ] || fail "no scalable icon $1"
  for size in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$1.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon $1"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "the ${size}x${size} icon $1 is $(png_size "$png")"
    # The committed renderings are those of the drawing as it is now.
    if command -v rsvg-convert >/dev/null; then
      rsvg-convert -w "$size" -h "$size" -o "$work/rendered.png" "$source_dir/desktop/icons/$1.svg"
      cmp -s "$work/rendered.png" "$png" ||
        fail "the ${size}x${size} icon $1 is not the drawing's: cmake --build build --target regenerate_icons"
    fi
  done
}
check_menu_entry "$id" "$program"
check_menu_entry "$id.Recorder" "$recorder"
# The keyer's actions, in the menu and the launchers: the client by its full path.
entry="$prefix/share/applications/$id.desktop"
grep -qx "Exec=\"$send\" stop" "$entry" || fail "the action Stop does not run talmona-send stop"
for n in 1 2 3 4 5 6 7; do
  grep -qx "Name=Play message $n" "$entry" || fail "no action \"Play message $n\""
  grep -qx "Exec=\"$send\" play $n" "$entry" || fail "the action Play message $n does not run talmona-send play $n"
done
grep -qx "Name=Talmona message recorder" "$prefix/share/applications/$id.Recorder.desktop" ||
  fail "the recorder's menu entry is not named \"Talmona message recorder\""

# The list names exactly what was installed.
find "$prefix" \( -type f -o -type l \) | sort > "$work/found"
sort "$prefix/lib/talmona/installed-files.txt" > "$work/listed"
diff "$work/listed" "$work/found" > "$work/diff" || fail "installed-files.txt is not what was installed: $(cat "$work/diff")"
echo "install: $(wc -l < "$work/listed") files, entries and metainfo valid, icons in their sizes"

# The installed program started through its link, as the menu or a shell on PATH would: it finds
# its port library and its settings.ini in its own folder, not in the link's.
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.3 sine 440
printf 'filepath0=%s\r\nbtnText0=Tone\r\nPTTPort=LPT1\r\nPTTDelay=100\r\n' "$work/tone.wav" \
  > "$prefix/lib/talmona/settings.ini"
write_alsa_file_device
start_private_x_server
ALSA_CONFIG_PATH="$work/asound.conf" TALMONA_PORTIO_TRACE="$work/ptt.trace" QT_QPA_PLATFORM=xcb \
  HOME="$work/home" PATH="$prefix/bin:$PATH" talmona 2> "$work/talmona.log" &
app_pid=$!
find_window() { window=$(xdotool search --onlyvisible --name "$(exactly "$app_title")" 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 150 find_window || fail "the installed program's window did not appear: $(cat "$work/talmona.log")"
xdotool windowfocus --sync "$window"
xdotool key F1
wait_for 100 writes_count 2 || fail "F1 in the installed program did not key and release the line"
check_keyed_around_message 1 100 > /dev/null
check_played "$work/tone.wav"
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
echo "installed program: started through bin/talmona, keyed and played the message of its settings.ini"

# The installed recorder started through its link records into its own folder: the take into
# messages/ there, its path into the settings.ini beside it.
start_private_pulse
pactl load-module module-sine-source source_name=sine > /dev/null
HOME="$work/home" PATH="$prefix/bin:$PATH" talmona-recorder --slot 2 --seconds 0.5 --input sine \
  > "$work/recorder.log" 2>&1 || fail "the installed recorder did not record: $(cat "$work/recorder.log")"
take="$prefix/lib/talmona/messages/slot2.wav"
[ -f "$take" ] || fail "the installed recorder did not write $take: $(cat "$work/recorder.log")"
grep -q "^filepath1=$take"$'\r$' "$prefix/lib/talmona/settings.ini" ||
  fail "the installed recorder did not name its take in the program's settings.ini"
stop_private_pulse
echo "installed recorder: started through bin/talmona-recorder, recorded into its own folder"

# Uninstalling removes the installation's files and leaves the operator's settings and takes.
bash "$source_dir/scripts/uninstall.sh" "$prefix" > "$work/uninstall.log" || fail "uninstall failed: $(cat "$work/uninstall.log")"
remaining=$(find "$prefix" \( -type f -o -type l \) | sort | tr '\n' ' ')
[ "$remaining" = "$take $prefix/lib/talmona/settings.ini " ] || fail "after uninstalling, these remain: $remaining"
grep -q "^filepath0=$work/tone.wav" "$prefix/lib/talmona/settings.ini" || fail "settings.ini changed"
echo "uninstall: every installed file removed, settings.ini and the recorded take kept"
echo "1 passed, 0 failed"
