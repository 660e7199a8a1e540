#pragma once
// The names of the Direct3D 9 surface formats, as the statistics line and the settings lists show
// them.

#include <d3d9.h>

// The enumerator name of a format ("D3DFMT_X8R8G8B8"); without withPrefix the leading "D3DFMT_" is
// left off ("X8R8G8B8"). Any value that is no Direct3D 9 format gives "Unknown format".
const char* FormatName(D3DFORMAT format, bool withPrefix);
