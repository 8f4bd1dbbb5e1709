#pragma once

#include <string>

// Why a device node could not be opened, in words that say what to do: permission names what
// grants it ("the dialout group").
std::string DeviceOpenFailure(const std::string& path, int error, const std::string& permission);
