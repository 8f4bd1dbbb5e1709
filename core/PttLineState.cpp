/*
 * Builds the log sentence from the line's state and adds the reason after a colon only when one is
 * given.
 */
#include "core/PttLineState.h"

std::string PttLineState::Said() const {
  const char* state = line == Line::Down    ? "it is down"
                      : line == Line::Keyed ? "it is keyed"
                                            : "it may be keyed";
  return std::string("the port library says ") + state + (why.empty() ? "" : ": " + why);
}
