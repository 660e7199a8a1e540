#pragma once

#include "windef.h"
#include "winerror.h"

// The common controls need no set-up here; kept so that programs written for them run unchanged.
void InitCommonControls();
