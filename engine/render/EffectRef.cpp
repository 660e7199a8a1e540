/*
 * Binds a name to the registry's shared handle and reads that handle's current effect.
 */
#include "engine/render/EffectRef.h"

#include "engine/render/EffectRegistry.h"

EffectRef::EffectRef(const char* name)
    : RefPtr<EffectHandle>(EffectRegistry::Instance().GetOrCreate(name)) { }

ID3DXEffect* EffectRef::Effect() const
{
    EffectHandle* handle = GetImpl(*this);
    return handle ? handle->Effect() : nullptr;
}
