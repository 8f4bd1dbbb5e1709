#pragma once

#include <string_view>

// The names by which the component finds the port I/O library and registers its driver on this
// operating system. The component's rules are the same everywhere; only these values differ,
// and the build picks the file that defines them.

// The library's file name, loaded bare or after DLLPath and the separator.
extern const std::string_view kPortIOLibraryFileName;
// Put between a folder and a name; nothing is done about a folder that already ends in one.
extern const std::string_view kPortIOPathSeparator;

// What the main window's form stores for its port component, assigned over the constructor's
// values when the window is created.
extern const std::string_view kMainWindowDriverPath;
extern const std::string_view kMainWindowDLLPath;
