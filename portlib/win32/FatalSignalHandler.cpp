#include "portlib/FatalSignalHandler.h"

// Windows has no signals to hook here; a fault ends the process, and the serial port's driver
// and the daemon's connection go with it. The table is kept so that the library's logic is
// the same on both systems.
void FatalSignalHandler::Install() {}
void FatalSignalHandler::Arm(uint16_t, const FatalDrop&) {}
void FatalSignalHandler::Disarm(uint16_t) {}
void FatalSignalHandler::DisarmAll() {}
void FatalSignalHandler::TellWatchdogOn(intptr_t) {}
int FatalSignalHandler::DropArmedLines() { return 0; }
