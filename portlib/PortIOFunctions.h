/* The port I/O library: byte, word and double-word access to x86 I/O addresses, as twelve C
 * functions found by name (libportio.so on Linux, PortIO.dll on Windows), two more that say how
 * a port is reached and which ports there are, for the operator's PTT tool, and one that says
 * whether a port's PTT line is really keyed.
 *
 * Where an address leads
 * ----------------------
 * An address A belongs to the parallel port with base B when B <= A <= B + 2. The bases looked
 * for are those the kernel publishes (/proc/sys/dev/parport/parportN/base-addr) and the three
 * classic ones, 0x3BC, 0x378 and 0x278. Each base has one route, chosen at its first use and
 * kept until the library is unloaded. For a real port the library tries in this order:
 *   1. Linux ppdev: the /dev/parportN whose published base is B, opened and claimed (PPCLAIM)
 *      for as long as the library stays loaded. Needs membership of the group owning the node
 *      (lp on Debian), not root. Base + 0 is the data register (PPRDATA, PPWDATA), base + 1 the
 *      status register (PPRSTATUS; writes are dropped, the register is read-only), base + 2 the
 *      control register (PPRCONTROL, PPWCONTROL).
 *      A port that another driver has claimed (the kernel names it in
 *      /proc/sys/dev/parport/parportN/devices/active: "lp" is the printer driver, "ppdevN"
 *      another program through ppdev) is busy, and is not claimed. The kernel lets a claim
 *      sleep until the port is free; a claim that has not gone through after half a second is
 *      left waiting on a thread of its own, the port counts as busy meanwhile, and a later
 *      access takes the claim over once the kernel grants it.
 *   2. Raw port I/O (ioperm, inb, outb), x86 only, and only when the process already holds the
 *      right to it; the library never asks for more rights than it has. The right belongs to
 *      each thread: it is asked for once in every thread that accesses the port, so that the
 *      termination watcher can drop the line as well as the GUI thread can key it. It is never
 *      used on a port that is busy.
 *   3. Nothing: the port is absent and behaves as a PC bus with nothing on it. Reads give 0xFF,
 *      writes vanish. An absent or busy port is tried again at the first access at least one
 *      second after the last attempt, so loading ppdev or joining the group needs no restart.
 * An address that belongs to no base is its own base of one register and goes the same way
 * (without ppdev, which knows only parallel ports). No call waits for a port for more than
 * about half a second.
 *
 * Routes that portio.ini names
 * ----------------------------
 * portio.ini in the library's own folder (beside libportio.so or PortIO.dll), read once at the
 * first call, may send a port's PTT bit elsewhere: one line "PORT=ROUTE" per port, PORT being
 * LPT1, LPT2, LPT3 or a base in hexadecimal (0x378), blanks around either side allowed; blank
 * lines and lines starting with '#' are ignored, CR LF line ends and a UTF-8 byte order mark
 * are taken as Windows editors write them. ROUTE is one of the kinds in RouteKinds.cpp:
 *   parallel                    the real parallel port, as above (what an unnamed port gets)
 *   serial:DEVICE:LINE          RTS or DTR of a serial device; RTS+DTR, DTR+RTS hold the
 *                               other line high
 *   cm108:DEVICE[:PIN]          GPIO pin 1 to 8 (3 by default) of a CM108-family interface
 *   rigctld:HOST[:PORT]         a rig-control daemon (port 4532 by default; IPv6 in [])
 *   hamlib:MODEL:DEVICE[:BAUD]  the radio's CAT PTT through hamlib (libhamlib.so.4, loaded
 *                               at the route's first use; Linux only); ":rts=on", ":dtr=on"
 *                               after it raise the CAT port's lines, held low otherwise
 *   simulated:TRACEFILE         the simulated port below, traced to the file
 * Each kind's own header says how its device is driven. A routed port's three registers read
 * as an idle parallel port's (the control register reads the last byte written), and only a
 * change of the PTT bit reaches the device (or a write of the bit to a line whose state is
 * unknown); a keying that failed reads back unkeyed, and a drop that failed reads as written,
 * so that the next keying is always sent, while the library goes on dropping the line. A port
 * named on a line that cannot be understood, or on two lines, is absent, and so is every port
 * when the file is there but cannot be read: no port is ever keyed by a guess. Each problem is
 * said once, with the file's name and the line's number.
 * A line "PORT.TransmitLimit = SECONDS" (0 to 86400, up to three decimals; 0, or no such line,
 * is no limit) limits how long the port's line stays keyed, whatever its route: once a keying
 * has lasted that long the library drops the line itself and says so; a later keying starts
 * the time again. A line "PORT.Tail = MS" (0 to 10000; 0, or no such line, is none) holds the
 * line that long after the program drops it: the control register reads as written, and a
 * keying within the tail keeps the line up.
 *
 * When the process dies
 * ---------------------
 * From the first keying on, a handler of SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT (on
 * Windows an unhandled-exception filter) drops every line that may be keyed before the signal
 * ends the process; on POSIX it runs on an alternate signal stack that the library gives each
 * thread that keys, so that a stack overflow there reaches it too. A watchdog process
 * (talmona-ptt-watchdog beside libportio.so, talmona-ptt-watchdog.exe beside PortIO.dll),
 * started at the first keying, drops those still keyed once the process has gone by any
 * cause: SIGKILL and the OOM killer, or on Windows TerminateProcess (Task Manager, taskkill
 * /F, and a Wine process killed on its host). It is started with posix_spawn or CreateProcess,
 * never by forking the program, and learns of the program's end from the channel the library
 * tells it on (and on Windows from the program's process handle too).
 *
 * Pin 16 (PTT)
 * ------------
 * The kernel's parallel-port driver sets the control byte to 0x0C when it finds the port at
 * boot, and again when a new device claims it: pin 16 high, which by the program's convention
 * keys the transmitter. When the library first reaches a real port it reads the control
 * register and, if the PTT bit is set, clears it at once and says so. A write to the control
 * register that clears the PTT bit and fails is tried twice more, 10 ms apart; if it still
 * fails the library says the line may be left keyed. Such a line, like one whose keying failed
 * after it may have reached the device and one read back keyed after it was dropped, is owed a
 * drop: the library tries it again, without a word, at each access to the port but a keying
 * (at most one attempt every 200 ms) and once a second on a thread of its own, until a read
 * shows the line down (for a device that cannot be asked, until a drop goes through), and then
 * says once that it is down again. It stops trying when the library is unloaded. Before a port
 * is released (unloading) its PTT bit is cleared too.
 *
 * What the library says
 * ---------------------
 * One line per event, to stderr and to the system log (syslog under the program's name on
 * POSIX, the debugger output on Windows), each starting "portio: ": the route each port takes
 * when it is first used (ppdev, direct I/O, absent or busy and why, simulated), pin 16 dropped
 * at the first claim, every failed access of a reached port, a line that may be left keyed.
 * A cause that persists is said once per port, and again only when it changes.
 *
 * What the bytes mean
 * -------------------
 * Every byte is the register as a PC-style port holds it, not the level on the pins: the bits
 * marked inverted below read 1 while their pin is low. Through ppdev the kernel keeps that same
 * PC-style meaning for every kind of port. The control byte read through ppdev carries only the
 * four line bits (bits 4 to 7 read as 0), and of a control byte written only those four bits
 * reach the port: interrupt enable and data direction belong to the kernel's driver.
 *
 *   DB-25 pin  signal      register     bit  value  inverted by the port
 *   ---------  ----------  -----------  ---  -----  --------------------
 *    2 .. 9    D0 .. D7    data  B + 0  0-7  1-128  no
 *   15         /ERROR      status B + 1  3      8    no
 *   13         SELECT      status B + 1  4     16    no
 *   12         PAPER OUT   status B + 1  5     32    no
 *   10         /ACK        status B + 1  6     64    no
 *   11         BUSY        status B + 1  7    128    yes
 *    1         /STROBE     control B + 2 0      1    yes
 *   14         /AUTOFD     control B + 2 1      2    yes
 *   16         /INIT       control B + 2 2      4    no    <- the transmitter's PTT line
 *   17         /SELECT IN  control B + 2 3      8    yes
 *   18 .. 25   ground
 * So PTT is keyed by setting value 4 of the control register (pin 16 goes high) and released by
 * clearing it.
 *
 * The simulated port
 * ------------------
 * When the environment variable TALMONA_PORTIO_TRACE is set and not empty, every address is
 * simulated. The variable is read once, at the first call of any of the twelve functions;
 * later changes count only after the library has been unloaded and loaded again.
 * The simulated bank starts idle: every address reads 0xFF until written, except the registers
 * of 0x3BC, 0x378 and 0x278, which start as data 0x00, status 0x7F and control 0xCB (all four
 * control pins low, PTT off). A read gives back the last byte written to that address.
 * Every byte read and written is appended to the file TALMONA_PORTIO_TRACE names as one line,
 * with one write() each, so that another process can follow it (tail -f):
 *
 *     <microseconds> <R|W> 0x<address> 0x<value>\n        e.g.  123456789 W 0x037A 0xCF
 *
 * microseconds: the system's monotonic clock (on Linux CLOCK_MONOTONIC, time since boot), in
 * decimal; R for a read, W for a write; address as four and value as two upper-case hex digits.
 * Each port says, at its first use, that it is simulated and keys no transmitter. When the file
 * cannot be opened the library still simulates and says that too.
 *
 * Wider and repeated access
 * -------------------------
 * Parallel ports are byte-wide, so a word or double word is moved byte by byte, little-endian:
 * the low byte at the address, the next at the address + 1 and so on, the address wrapping
 * from 0xFFFF to 0x0000. The buffer functions move count items all from the same address, as
 * the x86 string instructions do; a null buffer or a count of 0 moves nothing.
 *
 * How a port is reached
 * ---------------------
 * PioDescribePort opens the route of the port that the address belongs to, as an access would,
 * writes one line of text about it to text (at most size bytes with the terminating zero, cut
 * short when longer; nothing when text is null or size 0), and returns 1 when the port answers
 * (a real port, or a simulated one) and 0 when its reads give 0xFF and its writes vanish. The
 * line names the route and why it was taken: "ppdev /dev/parport0", "direct port I/O, since
 * ...", "absent: ...", "busy: ...", "simulated: ...". 2 is added to the result when the port
 * carries only the PTT bit, to a device portio.ini routes it to.
 *
 * PioListPorts writes the bases of LPT1, LPT2 and LPT3, then of every other port portio.ini
 * names, in the file's order, to bases (at most size of them; nothing when bases is null) and
 * returns how many there are.
 *
 * The PTT line's state
 * --------------------
 * PioPttLineState says what the PTT line of the port that the address belongs to does now:
 * 0 when it is down, 1 when it is keyed, 2 when the library cannot tell and it may be keyed (a
 * command to the device failed; the library goes on trying to drop it until a read confirms it
 * is down). It opens the port as an access would, and makes an owed drop's next attempt first.
 * Where the device can say, it is asked, within the time of an access: a real port's control
 * register (ppdev, direct I/O), a serial device's modem lines (TIOCMGET; on Windows
 * IOCTL_SERIAL_GET_DTRRTS, where the driver answers it), the radio's PTT through rigctld ("t")
 * or hamlib (rig_get_ptt), the simulated port's bank. A CM108 GPIO pin cannot be read back, nor
 * can a serial device that the route has closed after a failure (opening it again would raise
 * its lines for a moment): their state is the one the route holds. A question that fails leaves
 * a line known to be down as down, and any other as may be keyed. An absent or busy port's line
 * is down, since nothing was keyed, and its text always says why ("absent: ...", "busy: ...").
 * A line held up for its tail is down: the program's drop was taken, and the tail ends by
 * itself. Otherwise, when the state is not the one the program's last write to the control
 * register asked for (its PTT bit), one line of text says why: the device's own words for a
 * keying that failed, "dropped at its transmit limit of 120 s", "dropped by another program"
 * (or the device's words) for a line found down while keyed, "PTT may be left keyed: dropping
 * it through ... failed ..." for a drop that did not go through, "... reads keyed ... though it
 * was dropped" for a line found keyed after its drop; otherwise text is empty. The text is
 * written as PioDescribePort writes its line.
 *
 * All functions may be called from any thread; they are serialised inside the library. Ports
 * claimed are released and every file closed when the library is unloaded.
 */
#ifndef TALMONA_PORTLIB_PORTIOFUNCTIONS_H
#define TALMONA_PORTLIB_PORTIOFUNCTIONS_H

#include <stdint.h>

#include "portlib/PortIOCall.h"

#if defined(_WIN32)
#if defined(PORTIO_BUILDING_LIBRARY)
#define PORTIO_API __declspec(dllexport)
#else
#define PORTIO_API __declspec(dllimport)
#endif
#else
#define PORTIO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

PORTIO_API uint8_t PORTIO_CALL PioReadPortUchar(uint16_t port);
PORTIO_API uint16_t PORTIO_CALL PioReadPortUshort(uint16_t port);
PORTIO_API uint32_t PORTIO_CALL PioReadPortUlong(uint16_t port);

PORTIO_API void PORTIO_CALL PioWritePortUchar(uint16_t port, uint8_t value);
PORTIO_API void PORTIO_CALL PioWritePortUshort(uint16_t port, uint16_t value);
PORTIO_API void PORTIO_CALL PioWritePortUlong(uint16_t port, uint32_t value);

PORTIO_API void PORTIO_CALL PioReadPortBufferUchar(uint16_t port, uint8_t* buffer, uint32_t count);
PORTIO_API void PORTIO_CALL PioReadPortBufferUshort(uint16_t port, uint16_t* buffer,
                                                    uint32_t count);
PORTIO_API void PORTIO_CALL PioReadPortBufferUlong(uint16_t port, uint32_t* buffer, uint32_t count);

PORTIO_API void PORTIO_CALL PioWritePortBufferUchar(uint16_t port, const uint8_t* buffer,
                                                    uint32_t count);
PORTIO_API void PORTIO_CALL PioWritePortBufferUshort(uint16_t port, const uint16_t* buffer,
                                                     uint32_t count);
PORTIO_API void PORTIO_CALL PioWritePortBufferUlong(uint16_t port, const uint32_t* buffer,
                                                    uint32_t count);

PORTIO_API int32_t PORTIO_CALL PioDescribePort(uint16_t port, char* text, uint32_t size);
PORTIO_API uint32_t PORTIO_CALL PioListPorts(uint16_t* bases, uint32_t size);
PORTIO_API int32_t PORTIO_CALL PioPttLineState(uint16_t port, char* text, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif
