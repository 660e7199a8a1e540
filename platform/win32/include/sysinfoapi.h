#pragma once

#include "windef.h"

// Milliseconds since the layer's clock started; wraps after 49.7 days like Windows'.
DWORD GetTickCount();

// The layer's per-user "Windows folder" ($XDG_DATA_HOME/tidemere/windows, made on demand), with "\"
// separators and no trailing separator. Returns the length, or the size needed (with the
// terminator) when size is too small, or 0 on failure.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
