#pragma once

#include <functional>

// How a message ended, once the line is down (or was never raised).
enum class KeyingOutcome {
  Played,       // keyed as wanted and played to its end
  NotKeyed,     // the line could not be raised: nothing played
  NotPlayed,    // the sound did not play; the line has dropped
  NotReleased,  // the line could not be dropped: the port failed on the release
  Stopped,      // stopped by the operator, in its delay or its sound
  LineLost,     // the line was found down, or in doubt, during the message, which was stopped
};

// Told the outcome as soon as it is known, before a box about it waits for the operator.
using KeyingOutcomeHandler = std::function<void(KeyingOutcome)>;
