#pragma once

#include <string>

// The system's own words for an error code (GetLastError's, Winsock's), without the line end
// and full stop Windows puts after them; "<fallback><code>" for a code it has no words for.
std::string SystemErrorText(unsigned long code, const char* fallback = "error ");
