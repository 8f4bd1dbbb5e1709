#include "portio/PortIONames.h"

const std::string_view kPortIOLibraryFileName = "libportio.so";
const std::string_view kPortIOPathSeparator = "/";

// Linux has no driver service, so the driver folder is never used; it keeps the shape of the
// constructor's value: the reported system directory and its DRIVERS subfolder.
const std::string_view kMainWindowDriverPath = "/usr/lib/DRIVERS";
// Empty: the bare file name, which the dynamic linker looks up through the program's RUNPATH
// ($ORIGIN, the executable's folder), and never in the working directory.
const std::string_view kMainWindowDLLPath = "";
