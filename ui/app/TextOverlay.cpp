/*
 * Defines the single global caption overlay that the header declares.
 */
#include "ui/app/TextOverlay.h"

TextOverlay g_TextOverlay;
