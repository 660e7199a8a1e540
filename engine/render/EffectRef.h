#pragma once
// A shared reference to the EffectHandle of an effect file: how users hold effects. Made from a
// file name, it takes the registry's handle for that name (made on the first request). It may
// outlive the device, and then holds a handle without effect.

#include "engine/math/RefPtr.h"
#include "engine/render/EffectHandle.h"

class EffectRef : public RefPtr<EffectHandle> {
public:
    EffectRef() = default;
    explicit EffectRef(const char* name);

    // The handle's effect (no reference added), or null.
    ID3DXEffect* Effect() const;
};
