/*
 * Turns pools and formats into names for reports. Values not known here come out as "pool N" or
 * "format N" with their number.
 */
#include "platform/d3d9/PoolName.h"

#include "platform/d3d9/FormatInfo.h"

namespace platform::d3d9 {

std::string PoolName(D3DPOOL pool)
{
    switch (pool) {
    case D3DPOOL_DEFAULT:
        return "DEFAULT";
    case D3DPOOL_MANAGED:
        return "MANAGED";
    case D3DPOOL_SYSTEMMEM:
        return "SYSTEMMEM";
    case D3DPOOL_SCRATCH:
        return "SCRATCH";
    }
    return "pool " + std::to_string(static_cast<unsigned>(pool));
}

std::string FormatName(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    return info ? info->name : "format " + std::to_string(static_cast<unsigned>(format));
}

} // namespace platform::d3d9
