/*
 * A COM-counted pool that gives each shared parameter name one ParameterValue. Entries hold only
 * weak references, so Share returns the live value under a name or, when none lives, seeds a fresh
 * one from the parameter's defaults; Release deletes the pool at zero.
 */
#include "platform/d3dx9/effect/EffectPool.h"

namespace platform::d3dx9 {

HRESULT EffectPool::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXEffectPool) {
        AddRef();
        *object = static_cast<ID3DXEffectPool*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG EffectPool::AddRef()
{
    return ++m_refs;
}

ULONG EffectPool::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

EffectPool* EffectPool::From(ID3DXEffectPool* pool)
{
    return dynamic_cast<EffectPool*>(pool);
}

std::shared_ptr<ParameterValue> EffectPool::Share(const ParameterSource& parameter, std::string* error)
{
    auto found = m_entries.find(parameter.name);
    if (found != m_entries.end()) {
        // An expired entry falls through and is replaced, so a name whose last holder went may
        // come back with another type without error.
        if (std::shared_ptr<ParameterValue> value = found->second.value.lock()) {
            if (found->second.type != parameter.type) {
                *error = "shared parameter \"" + parameter.name + "\" is " + TypeName(parameter.type)
                    + " here but " + TypeName(found->second.type) + " in another effect of the pool";
                return nullptr;
            }
            return value;
        }
    }
    auto value = std::make_shared<ParameterValue>();
    value->words = parameter.defaults;
    m_entries[parameter.name] = Entry {parameter.type, value};
    return value;
}

} // namespace platform::d3dx9
