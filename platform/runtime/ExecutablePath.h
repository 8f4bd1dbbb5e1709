#pragma once

#include <string>

// The folder of the running executable, ending in the path separator. It does not depend on
// the working directory. Raises IOError when the system cannot tell.
std::string ExecutableFolder();
