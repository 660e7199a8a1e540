#pragma once
// ID3DXEffect over a parsed effect file: parameters (shared ones in the pool), handles, techniques
// and passes that set device states and draw with the effect's GL programs, and Begin/End, which
// save and restore the states the technique changes.

#include "platform/d3dx9/effect/EffectPool.h"
#include "platform/d3dx9/effect/EffectSource.h"
#include "platform/d3dx9/effect/PassProgram.h"

#include <d3dx9effect.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::d3dx9 {

class Effect final : public ID3DXEffect {
public:
    // Builds the effect and links its programs when the device has GL at hand; on failure returns
    // nullptr with the messages in *errors.
    static Effect* Create(IDirect3DDevice9* device, EffectSource&& source, const std::string& sourceName,
        const D3DXMACRO* defines, EffectPool* pool, std::string* errors);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ID3DXBaseEffect
    D3DXHANDLE STDMETHODCALLTYPE GetParameter(D3DXHANDLE parent, UINT index) override;
    D3DXHANDLE STDMETHODCALLTYPE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override;
    HRESULT STDMETHODCALLTYPE GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override;
    D3DXHANDLE STDMETHODCALLTYPE GetAnnotationByName(D3DXHANDLE object, LPCSTR name) override;
    D3DXHANDLE STDMETHODCALLTYPE GetTechniqueByName(LPCSTR name) override;
    D3DXHANDLE STDMETHODCALLTYPE GetPass(D3DXHANDLE technique, UINT index) override;
    HRESULT STDMETHODCALLTYPE SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) override;
    HRESULT STDMETHODCALLTYPE SetBool(D3DXHANDLE parameter, BOOL value) override;
    HRESULT STDMETHODCALLTYPE SetInt(D3DXHANDLE parameter, INT value) override;
    HRESULT STDMETHODCALLTYPE SetFloat(D3DXHANDLE parameter, FLOAT value) override;
    HRESULT STDMETHODCALLTYPE GetFloat(D3DXHANDLE parameter, FLOAT* value) override;
    HRESULT STDMETHODCALLTYPE SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override;
    HRESULT STDMETHODCALLTYPE SetVectorArray(
        D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) override;
    HRESULT STDMETHODCALLTYPE GetVectorArray(D3DXHANDLE parameter, D3DXVECTOR4* vectors, UINT count) override;
    HRESULT STDMETHODCALLTYPE SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE SetMatrixArray(
        D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override;
    HRESULT STDMETHODCALLTYPE GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE GetString(D3DXHANDLE parameter, LPCSTR* text) override;
    HRESULT STDMETHODCALLTYPE SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override;

    // ID3DXEffect
    HRESULT STDMETHODCALLTYPE SetTechnique(D3DXHANDLE technique) override;
    HRESULT STDMETHODCALLTYPE ValidateTechnique(D3DXHANDLE technique) override;
    HRESULT STDMETHODCALLTYPE Begin(UINT* passes, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE BeginPass(UINT pass) override;
    HRESULT STDMETHODCALLTYPE CommitChanges() override;
    HRESULT STDMETHODCALLTYPE EndPass() override;
    HRESULT STDMETHODCALLTYPE End() override;
    HRESULT STDMETHODCALLTYPE OnLostDevice() override;
    HRESULT STDMETHODCALLTYPE OnResetDevice() override;

private:
    enum class HandleKind { Parameter, Annotation, Technique, Pass };
    struct Parameter {
        const ParameterSource* source = nullptr;
        std::shared_ptr<ParameterValue> value; // null for samplers
        int texture = -1; // samplers: the texture parameter they read
        int unit = -1; // samplers: the texture unit they use
        int firstAnnotation = 0;
    };
    struct Pass {
        const PassSource* source = nullptr;
        PassProgram* program = nullptr; // null: fixed function
        int firstAnnotation = 0;
    };
    struct Technique {
        const TechniqueSource* source = nullptr;
        int firstPass = 0;
        int firstAnnotation = 0;
        // What Begin saves: every render state a pass sets, and the units and sampler states of
        // the samplers when some pass draws with a program.
        std::vector<D3DRENDERSTATETYPE> renderStates;
        bool usesSamplers = false;
        // The device can draw it (see ValidateTechnique).
        bool valid = true;
    };
    // A value read through a parameter or annotation handle.
    struct ValueView {
        const ValueType* type = nullptr;
        const uint32_t* words = nullptr;
        const std::string* text = nullptr;
    };
    struct SavedSampler {
        DWORD unit;
        D3DSAMPLERSTATETYPE state;
        DWORD value;
    };

    Effect(IDirect3DDevice9* device, EffectSource&& source, EffectPool* pool);
    ~Effect();
    bool Build(const std::string& sourceName, const D3DXMACRO* defines, std::string* errors);
    // The text of one stage of a pass's program; with framebufferFetch, for a technique that
    // reads its targets (see RequiresFramebufferFetch).
    std::string StageSource(
        GlslStage stage, const std::string& function, const D3DXMACRO* defines, bool framebufferFetch) const;
    // Whether the technique's annotations say it reads its targets: <string Requires =
    // "FramebufferFetch";>.
    static bool RequiresFramebufferFetch(const TechniqueSource& technique);
    // Handles are laid out parameters first, then annotations, techniques and passes.
    D3DXHANDLE HandleOf(HandleKind kind, size_t index) const;
    // Whether the handle is one of this effect's (and which); false for names and NULL.
    bool Decode(D3DXHANDLE handle, HandleKind* kind, size_t* index) const;
    // -1 for handles of other kinds, unknown names and NULL.
    int FindParameter(D3DXHANDLE handle) const;
    int FindTechnique(D3DXHANDLE handle) const;
    // The value of a parameter (handle or name) or annotation (handle); empty when unknown.
    ValueView View(D3DXHANDLE handle) const;
    // The value of a numeric parameter, or null.
    ParameterValue* Numeric(D3DXHANDLE handle, const ValueType** type);
    HRESULT SetScalar(D3DXHANDLE handle, BaseType from, uint32_t word);
    void ApplyPassTextures();
    void ReleaseSaved();

    ULONG m_refs = 1;
    IDirect3DDevice9* m_device;
    EffectPool* m_pool;
    EffectSource m_source;
    std::vector<Parameter> m_parameters;
    std::vector<const Annotation*> m_annotations;
    std::vector<Technique> m_techniques;
    std::vector<Pass> m_passes;
    std::unordered_map<std::string_view, int> m_parameterByName;
    std::unordered_map<std::string_view, int> m_techniqueByName;
    std::vector<UniformSource> m_uniformSources;
    std::vector<std::unique_ptr<PassProgram>> m_programs; // after m_uniformSources: they refer to it
    // One byte per handle: a handle is the address of its byte, so it can never be mistaken for a
    // name of this effect and reads as an empty name anywhere else.
    std::unique_ptr<char[]> m_handleBytes;
    size_t m_handleCount = 0;

    int m_technique = -1;
    bool m_begun = false;
    int m_pass = -1; // the pass begun, -1 outside
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> m_savedRenderStates;
    std::vector<SavedSampler> m_savedSamplers;
    std::vector<std::pair<DWORD, IDirect3DBaseTexture9*>> m_savedTextures; // each holds a reference
};

} // namespace platform::d3dx9
