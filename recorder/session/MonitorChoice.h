#pragma once

#include <stdexcept>
#include <string>

// Listening was refused: the output it would go to is the radio's, or there is none.
class ListenRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The output a take is heard on: the monitor the operator named, else the sound system's
// default output; never the output that feeds the radio, which a radio set to transmit on sound
// (VOX) would put on the air. Raises ListenRefused saying why.
std::string ChooseMonitorOutput(const std::string& monitor, const std::string& systemDefault,
                                const std::string& radioOutput);
