#pragma once

#include "windef.h"

// The calling thread's last error code (ERROR_* of winerror.h).
DWORD GetLastError();
void SetLastError(DWORD error);
