#pragma once
// Names for reports of live objects.

#include <d3d9types.h>

#include <string>

namespace platform::d3d9 {

std::string PoolName(D3DPOOL pool);
std::string FormatName(D3DFORMAT format);

} // namespace platform::d3d9
