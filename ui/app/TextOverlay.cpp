#include "ui/app/TextOverlay.h"

// PLACEHOLDER until the caption overlay exists.

TextOverlay g_TextOverlay;
