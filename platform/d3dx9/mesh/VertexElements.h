#pragma once
// Vertex elements read and written as four floats whatever their declaration type, and the
// translation between FVF codes and declarations.

#include <d3d9.h>

#include <vector>

namespace platform::d3dx9 {

// The element at bytes as (x, y, z, w); components the type lacks are 0 (w 1). D3DCOLOR gives
// (red, green, blue, alpha) in 0..1, UBYTE4 its bytes unscaled.
void ReadElement(const BYTE* bytes, BYTE type, float out[4]);
// The reverse, clamping where the type cannot hold the value.
void WriteElement(BYTE* bytes, BYTE type, const float in[4]);

// The declaration of an FVF code with its terminator; false for a code that describes no vertex.
bool DeclarationFromFvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>* declaration);
// The FVF code that gives exactly this declaration, or 0 when none does.
DWORD FvfFromDeclaration(const D3DVERTEXELEMENT9* declaration);
// The elements up to and including the terminator (at most MAX_FVF_DECL_SIZE); empty when there
// is no terminator within that.
std::vector<D3DVERTEXELEMENT9> CopyDeclaration(const D3DVERTEXELEMENT9* declaration);
// The element of usage and usage index, or null.
const D3DVERTEXELEMENT9* FindElement(
    const std::vector<D3DVERTEXELEMENT9>& declaration, BYTE usage, BYTE index);

} // namespace platform::d3dx9
