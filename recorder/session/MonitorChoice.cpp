/*
 * Chooses the output for listening, preferring the named monitor over the system default, and
 * raises ListenRefused when neither names one or when the choice is the radio's output.
 */
#include "recorder/session/MonitorChoice.h"

std::string ChooseMonitorOutput(const std::string& monitor, const std::string& systemDefault,
                                const std::string& radioOutput) {
  const std::string& output = monitor.empty() ? systemDefault : monitor;
  if (output.empty()) {
    throw ListenRefused(
        "there is no output to listen on: without a sound server the default "
        "device is the one the keyer plays on");
  }
  // An empty radioOutput never matches here, since output is not empty by this point.
  if (output == radioOutput) {
    throw ListenRefused("the output \"" + output +
                        "\" feeds the radio; name another monitor output to listen on");
  }
  return output;
}
