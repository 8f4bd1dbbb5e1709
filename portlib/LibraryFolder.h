#pragma once

#include <string>

// The folder of the file that holds this code (the port library, or a program that links it
// statically), ending in its separator; empty when the system does not say.
std::string LibraryFolder();
