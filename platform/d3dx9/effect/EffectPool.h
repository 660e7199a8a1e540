#pragma once
// ID3DXEffectPool: the values of `shared` parameters, one per name for every effect of the pool.
// The pool only watches them: a value lives while some effect declares it, so a shared texture is
// let go when the last effect that declares it goes.

#include "platform/d3dx9/effect/EffectSource.h"
#include "platform/d3dx9/effect/ParameterValue.h"

#include <d3dx9effect.h>

#include <map>
#include <memory>
#include <string>

namespace platform::d3dx9 {

class EffectPool final : public ID3DXEffectPool {
public:
    EffectPool() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // The value shared under the parameter's name: the existing one, or a new one holding the
    // parameter's defaults. Null with a message when another effect declared the name with
    // another type.
    std::shared_ptr<ParameterValue> Share(const ParameterSource& parameter, std::string* error);

    // Ours, or nullptr for a pool of any other kind.
    static EffectPool* From(ID3DXEffectPool* pool);

private:
    ~EffectPool() override = default;

    struct Entry {
        ValueType type;
        std::weak_ptr<ParameterValue> value;
    };

    ULONG m_refs = 1;
    std::map<std::string, Entry> m_entries;
};

} // namespace platform::d3dx9
