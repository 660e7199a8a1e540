#pragma once

#include "windef.h"
#include "winerror.h"

// The whole command line, program path first (quoted when it holds blanks), as the program's
// entry handed it to the platform layer.
LPSTR GetCommandLineA();
