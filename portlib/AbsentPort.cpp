/*
 * Every read gives the floating-bus value and every write is dropped.
 */
#include "portlib/AbsentPort.h"

#include "portlib/ParallelRegisters.h"

uint8_t AbsentPort::ReadByte(uint16_t) { return ParallelRegisters::kFloatingBus; }

void AbsentPort::WriteByte(uint16_t, uint8_t) {}
