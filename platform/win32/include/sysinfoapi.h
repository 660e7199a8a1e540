#pragma once

#include "windef.h"

// Milliseconds since the layer's clock started; wraps after 49.7 days like Windows'.
DWORD GetTickCount();
