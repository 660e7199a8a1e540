#pragma once
// The GL program of a pass (one per pair of vertex and fragment functions of an effect) and the
// upload of the effect's parameters into it.
//
// Values reach the program in two steps, as D3DX effects behave: BeginPass and CommitChanges
// stage the parameters that changed since the program last saw them (Stage), and the device's
// next draw uploads what was staged (ApplyUniforms). A value set inside a pass without
// CommitChanges therefore does not reach the draws.

#include "platform/d3d9/EffectBinding.h"
#include "platform/d3dx9/effect/EffectSource.h"
#include "platform/d3dx9/effect/ParameterValue.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::d3dx9 {

// A parameter the GLSL code may read: numeric parameters by value, samplers by texture unit.
struct UniformSource {
    std::string name;
    ValueType type;
    std::shared_ptr<ParameterValue> value; // numeric parameters
    int unit = -1; // samplers
};

class PassProgram final : public platform::d3d9::ProgramBinding {
public:
    // sources outlives the program.
    PassProgram(IDirect3DDevice9* device, std::string vertexSource, std::string fragmentSource,
        const std::vector<UniformSource>* sources);
    ~PassProgram() override;
    PassProgram(const PassProgram&) = delete;
    PassProgram& operator=(const PassProgram&) = delete;

    // Compiles and links in the device's GL context; false with the compiler's messages when the
    // GLSL is wrong. A program that cannot be made now (no GL for the device at the moment) is made
    // at its first draw instead.
    bool Link(std::string* log);
    bool Linked() const { return m_program != 0; }

    // Takes the parameter values that changed for the next draws.
    void Stage();

    unsigned GlProgram() override;
    void ApplyUniforms() override;

private:
    struct Uniform {
        int location = -1;
        int count = 0; // elements the program has
        const UniformSource* source = nullptr;
        unsigned long long stagedVersion = 0;
        std::vector<uint32_t> staged;
        bool dirty = false;
    };
    struct Sampler {
        int location;
        int unit;
    };

    void FindUniforms();
    void Upload(const Uniform& uniform);

    IDirect3DDevice9* m_device;
    std::string m_vertexSource;
    std::string m_fragmentSource;
    const std::vector<UniformSource>* m_sources;
    unsigned m_program = 0;
    bool m_failed = false;
    bool m_samplersSet = false;
    std::vector<Uniform> m_uniforms;
    std::vector<Sampler> m_samplers;
};

} // namespace platform::d3dx9
