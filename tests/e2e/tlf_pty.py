#!/usr/bin/env python3
"""Drives Debian's TLF in a pseudo-terminal as an operator does: F1 plays its voice message 1
to the end, F2 starts message 2 and an Escape stops it. TLF plays them through the contest
folder's ./play_vk, which hands them to the running keyer; the keyer's PTT line is watched in
the simulated port's trace. TLF's own PTT requests go to a cwdaemon port that this script
holds, where they key nothing: it writes the contest folder's logcfg.dat from logcfg.in with
that port for @NETKEYERPORT@. Every wait is bounded; a failure says what did not happen.

Usage: tlf_pty.py CONTEST_FOLDER TRACE SCREEN_LOG
"""
import os
import pty
import re
import select
import socket
import struct
import sys
import termios
import fcntl
import time

contest, trace, screen_log = sys.argv[1:4]


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    sys.exit(1)


def control_writes():
    try:
        with open(trace) as lines:
            return [line.split() for line in lines
                    if len(line.split()) >= 4 and line.split()[1:3] == ["W", "0x037A"]]
    except FileNotFoundError:
        return []


# TLF's keyer port, as cwdaemon's would be: what TLF asks of it is recorded, nothing keys.
keyer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
keyer.bind(("127.0.0.1", 0))
keyer.setblocking(False)
with open(os.path.join(contest, "logcfg.in")) as template:
    config = template.read().replace("@NETKEYERPORT@", str(keyer.getsockname()[1]))
with open(os.path.join(contest, "logcfg.dat"), "w") as out:
    out.write(config)
keyer_requests = []

pid, fd = pty.fork()
if pid == 0:
    os.chdir(contest)
    os.environ["TERM"] = "xterm"
    os.execvp("tlf", ["tlf", "-n", "-r"])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 0, 0))
screen = bytearray()
log = open(screen_log, "wb")


def pump(seconds, until=None):
    """Reads TLF's screen for up to seconds, or until until() holds; whether it did."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if until is not None and until():
            return True
        ready, _, _ = select.select([fd, keyer], [], [], 0.01)
        if fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                return until is not None and until()
            screen.extend(data)
            log.write(data)
        if keyer in ready:
            keyer_requests.append(keyer.recv(64))
    return until is not None and until()


def on_screen(text):
    return lambda: text.encode() in screen


def writes_at_least(count):
    return lambda: len(control_writes()) >= count


def play_vk_running():
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/comm") as comm:
                    if comm.read().strip() == "play_vk" and os.getsid(int(entry)) == pid:
                        return True
            except (OSError, ProcessLookupError):
                pass
    return False


try:
    # A new log is announced with a key to press; the key is harmless on the main screen too.
    pump(30, on_screen("Press any key"))
    os.write(fd, b" ")
    if not pump(30, on_screen("SSB")):
        fail("TLF's main screen in SSB mode did not appear")
    pump(1)

    # F1: message 1 to its end; TLF waits for play_vk, which returns once the line is down.
    os.write(fd, b"\x1bOP")
    if not pump(20, writes_at_least(1)):
        fail("F1 in TLF did not key the line")
    if not pump(20, writes_at_least(2)):
        fail("the line did not drop after message 1")
    if not pump(10, lambda: not play_vk_running()):
        fail("play_vk did not end after message 1")
    keyed = control_writes()[0:2]
    print(f"F1: keyed {keyed[0][3]}, released {keyed[1][3]} "
          f"{(int(keyed[1][0]) - int(keyed[0][0])) // 1000} ms later; play_vk ended")

    # F2: message 2, stopped by an Escape half a second in.
    os.write(fd, b"\x1bOQ")
    if not pump(20, writes_at_least(3)):
        fail("F2 in TLF did not key the line")
    pump(0.3)
    # Keys typed while TLF waits for play_vk are TLF's: they reach its call field afterwards.
    os.write(fd, b"qz")
    pump(0.2)
    typed_from = len(screen)
    escaped = time.monotonic()
    os.write(fd, b"\x1b")
    if not pump(10, writes_at_least(4)):
        fail("the Escape in TLF did not drop the line")
    dropped = time.monotonic()
    if control_writes()[3][3] != "0xCB":
        fail("the Escape wrote " + control_writes()[3][3] + ", not a release")
    if not pump(10, lambda: not play_vk_running()):
        fail("play_vk did not end after the Escape")
    print(f"Escape in TLF: line dropped within {int((dropped - escaped) * 1000)} ms "
          "(as this script saw the trace); play_vk ended")
    if not pump(5, lambda: re.search(b"Q[^Z]*Z", bytes(screen[typed_from:]), re.DOTALL)):
        fail("the keys typed during the message did not reach TLF's call field")
    print("keys typed during the message reached TLF afterwards")

    # TLF takes keys again: its exit command.
    os.write(fd, b":exit\n")
    if not pump(15, on_screen("Thanks for using TLF")):
        fail("TLF did not take its exit command after the message")
    ptt_on = sum(1 for request in keyer_requests if request.startswith(b"\x1ba1"))
    print(f"TLF asked its own keyer port for PTT {ptt_on} times; nothing keyed from there")
    if len(control_writes()) != 4:
        fail(f"the line was written {len(control_writes())} times, not 4")
finally:
    try:
        os.kill(pid, 9)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
