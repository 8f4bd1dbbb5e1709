#include "portio/PortIONames.h"

const std::string_view kPortIOLibraryFileName = "PortIO.dll";
const std::string_view kPortIOPathSeparator = "\\";

// Fixed folders rather than the running machine's system directory: the library is installed
// in System32 and the driver file in its DRIVERS subfolder whatever the Windows folder is.
const std::string_view kMainWindowDriverPath = "C:\\WINDOWS\\System32\\DRIVERS";
const std::string_view kMainWindowDLLPath = "C:\\WINDOWS\\System32";
