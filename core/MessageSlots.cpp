/*
 * Makes a slot's default caption; slot 0 gives "Msg 1".
 */
#include "core/MessageSlots.h"

std::string DefaultCaption(int slot) { return "Msg " + std::to_string(slot + 1); }
