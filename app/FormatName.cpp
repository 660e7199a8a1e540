/*
 * Turns a Direct3D 9 format value into its enumerator name by a linear search of a table built
 * from the enumerator names themselves, so each entry's text always matches its value. Callers get
 * pointers to string literals that live for the whole run.
 */
#include "app/FormatName.h"

namespace {

struct NamedFormat {
    D3DFORMAT format;
    const char* name;
};

// Pastes and stringizes one token: TM_FORMAT(DXT1) becomes {D3DFMT_DXT1, "D3DFMT_DXT1"}, so every
// name begins with the same seven-character prefix.
#define TM_FORMAT(name)                                                                                      \
    {                                                                                                        \
        D3DFMT_##name, "D3DFMT_" #name                                                                       \
    }

const NamedFormat kFormats[] = {
    TM_FORMAT(UNKNOWN),
    TM_FORMAT(R8G8B8),
    TM_FORMAT(A8R8G8B8),
    TM_FORMAT(X8R8G8B8),
    TM_FORMAT(R5G6B5),
    TM_FORMAT(X1R5G5B5),
    TM_FORMAT(A1R5G5B5),
    TM_FORMAT(A4R4G4B4),
    TM_FORMAT(R3G3B2),
    TM_FORMAT(A8),
    TM_FORMAT(A8R3G3B2),
    TM_FORMAT(X4R4G4B4),
    TM_FORMAT(A2B10G10R10),
    TM_FORMAT(A8B8G8R8),
    TM_FORMAT(X8B8G8R8),
    TM_FORMAT(G16R16),
    TM_FORMAT(A2R10G10B10),
    TM_FORMAT(A16B16G16R16),
    TM_FORMAT(A8P8),
    TM_FORMAT(P8),
    TM_FORMAT(L8),
    TM_FORMAT(A8L8),
    TM_FORMAT(A4L4),
    TM_FORMAT(V8U8),
    TM_FORMAT(L6V5U5),
    TM_FORMAT(X8L8V8U8),
    TM_FORMAT(Q8W8V8U8),
    TM_FORMAT(V16U16),
    TM_FORMAT(A2W10V10U10),
    TM_FORMAT(UYVY),
    TM_FORMAT(R8G8_B8G8),
    TM_FORMAT(YUY2),
    TM_FORMAT(G8R8_G8B8),
    TM_FORMAT(DXT1),
    TM_FORMAT(DXT2),
    TM_FORMAT(DXT3),
    TM_FORMAT(DXT4),
    TM_FORMAT(DXT5),
    TM_FORMAT(D16_LOCKABLE),
    TM_FORMAT(D32),
    TM_FORMAT(D15S1),
    TM_FORMAT(D24S8),
    TM_FORMAT(D24X8),
    TM_FORMAT(D24X4S4),
    TM_FORMAT(D16),
    TM_FORMAT(D32F_LOCKABLE),
    TM_FORMAT(D24FS8),
    TM_FORMAT(L16),
    TM_FORMAT(VERTEXDATA),
    TM_FORMAT(INDEX16),
    TM_FORMAT(INDEX32),
    TM_FORMAT(Q16W16V16U16),
    TM_FORMAT(MULTI2_ARGB8),
    TM_FORMAT(R16F),
    TM_FORMAT(G16R16F),
    TM_FORMAT(A16B16G16R16F),
    TM_FORMAT(R32F),
    TM_FORMAT(G32R32F),
    TM_FORMAT(A32B32G32R32F),
    TM_FORMAT(CxV8U8),
};

#undef TM_FORMAT

// Must equal the length of the prefix the macro writes; skipping it turns "D3DFMT_X8R8G8B8" into
// "X8R8G8B8" without copying.
constexpr int kPrefixLength = 7; // "D3DFMT_"

} // namespace

const char* FormatName(D3DFORMAT format, bool withPrefix)
{
    for (const NamedFormat& entry : kFormats) {
        if (entry.format == format)
            return withPrefix ? entry.name : entry.name + kPrefixLength;
    }
    // Returned whatever withPrefix says, since there is no name to cut.
    return "Unknown format";
}
