#pragma once
// The OpenGL backend: draws a device's state with GL 3.3 core.
//
// Direct3D's conventions are kept like this:
//   - every target is a framebuffer object whose first row is the top of the picture, so texture
//     coordinates keep their top-left origin, reads return rows top first, and the clip-space y
//     is flipped in the vertex stage (which turns the winding of culling around);
//   - the vertex stage turns Direct3D clip space (z from 0 to w) into GL's and moves geometry by
//     half a pixel, so pixel centres fall where Direct3D has them;
//   - matrices are Direct3D's row-vector matrices, uploaded as they are.
// The fixed-function pipeline is a GLSL program per FixedFunctionKey, made on first use and kept.

#include "platform/d3d9/DeviceState.h"
#include "platform/d3d9/backend/RenderBackend.h"
#include "platform/d3d9/gl/DriverRoom.h"
#include "platform/d3d9/gl/FixedFunction.h"
#include "platform/d3d9/gl/GlContext.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform::d3d9 {

class Texture9;
class VertexBuffer9;
class IndexBuffer9;
class VertexDeclaration9;

class GlBackend final : public RenderBackend {
public:
    GlBackend(Device9* device, GlContext* context);
    ~GlBackend() override;

    void Clear(const DeviceState& state, const ClearRequest& request) override;
    void Draw(const DeviceState& state, ProgramBinding* program, const DrawRequest& request) override;
    HRESULT StretchRect(Surface9* source, const RECT& sourceRect, Surface9* dest, const RECT& destRect,
        D3DTEXTUREFILTERTYPE filter) override;
    bool ReadSurface(Surface9* surface, std::vector<uint8_t>* pixels) override;
    void Present(Surface9* backBuffer, const PresentTarget& target) override;
    HRESULT PrepareTarget(Surface9* surface) override;
    void FreeDeferred() override;
    bool ShortOfRoom(bool fresh) override { return m_room.Short(fresh); }
    bool MakeCurrent() override;
    void Detach(Device9* device) override;

    // The GL texture holding a surface's pixels (made and uploaded as needed), and its level.
    GLuint SurfaceTexture(Surface9* surface, GLint* level);

private:
    struct FixedProgram;
    Attachment AttachmentOf(Surface9* surface);
    GLuint TextureOf(Texture9* texture);
    GLuint RenderbufferOf(Surface9* surface);
    GLuint BufferOf(VertexBuffer9* buffer);
    GLuint BufferOf(IndexBuffer9* buffer);
    bool BindTargets(const DeviceState& state);
    void ApplyRenderStates(const DeviceState& state);
    // The depth, stencil and colour write masks of the states last applied (a clear or a copy
    // changed them behind those states).
    void ApplyWriteMasks();
    void ApplySampler(unsigned unit, const DWORD* states);
    // Texture units: binds only what differs from what GL was last told.
    void SelectUnit(unsigned unit);
    void BindUnitTexture(unsigned unit, GLuint texture);
    // An upload bound a texture on the selected unit.
    void NoteUploadBinding(GLuint texture);
    // Forgets what GL was told, after someone else used the context.
    void ForgetGlState();
    void ApplyLayerUniforms(ProgramBinding& program, GLuint glProgram, const DeviceState& state);
    void BindVertexInput(const DeviceState& state, const DrawRequest& request, bool fixedFunction);
    FixedProgram* FixedFunctionProgram(const FixedFunctionKey& key);
    void UploadFixedUniforms(FixedProgram& program, const DeviceState& state, const DWORD* lightIndices);
    void Throttle();

    Device9* m_device;
    GlContext* m_context;
    DriverRoom m_room;
    GLuint m_vao = 0;
    GLuint m_userVertices = 0; // stream 0 of the UP draws
    GLuint m_userIndices = 0;
    GLuint m_palette = 0; // uniform buffer of the blending palette
    std::array<GLuint, 16> m_samplers = {};
    std::array<std::array<DWORD, 14>, 16> m_samplerStates = {};
    std::array<bool, 16> m_samplerSet = {};
    std::array<bool, 16> m_samplerBound = {};
    std::unordered_map<std::string, std::unique_ptr<FixedProgram>> m_fixedPrograms;
    std::deque<GLsync> m_frames; // fences of presented frames still drawing

    // What the attribute setup depends on: the declaration, the pipeline and each stream read.
    struct VertexInputKey {
        const void* declaration = nullptr;
        unsigned long long serial = 0;
        bool fixedFunction = false;
        unsigned streams = 0;
        std::array<std::array<UINT, 4>, kStreams> entries = {}; // stream, buffer, offset, stride
        bool operator==(const VertexInputKey& other) const;
    };

    // What GL was last told, to skip repeating it.
    std::array<DWORD, 36> m_appliedStates = {};
    bool m_statesValid = false;
    bool m_masksChanged = false; // the write masks differ from m_appliedStates'
    GLuint m_boundFramebuffer = 0;
    GLuint m_boundProgram = 0;
    VertexInputKey m_vertexInputKey;
    bool m_vertexInputValid = false;
    unsigned m_enabledAttributes = 0;
    static constexpr unsigned kUnknownUnit = ~0u;
    static constexpr GLuint kUnknownTexture = ~0u;
    unsigned m_selectedUnit = kUnknownUnit;
    std::array<GLuint, 16> m_unitTextures = {}; // kUnknownTexture when not known
};

} // namespace platform::d3d9
