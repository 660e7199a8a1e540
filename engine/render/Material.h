#pragma once
// How a mesh node draws its subsets: effect parameters and device states set in Begin, each pass
// bracketed, and possibly off-screen targets composited at End. Every kind shares this interface,
// so the node draws them all alike:
//
//   (when NeedsObjectBounds) SetObjectBounds(box, world);
//   Begin(&passes, 0); for each pass p: BeginPass(p), draw, EndPass(); End();
//
// A material is a device resource: it hears creation, destruction, loss and reset.

#include "engine/render/DeviceResource.h"

#include <d3dx9.h>

class MaterialVisitor;
class TextureLoader;
struct BoundingBox;
struct Matrix4;
struct MaterialRecord;

class Material : public DeviceResource {
public:
    ~Material() override = default;

    // A new material of the same kind and settings, or null when the kind cannot be copied.
    virtual Material* Clone() = 0;
    // Takes its textures from the record's texture name through loader.
    virtual HRESULT InitFromMaterial(
        IDirect3DDevice9* device, const MaterialRecord& record, TextureLoader& loader)
        = 0;
    // Lets the material change the mesh it will draw (it may replace it through the reference).
    virtual HRESULT PrepareMesh(ID3DXMesh*& mesh) = 0;
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    virtual HRESULT EndPass() = 0;
    virtual bool NeedsObjectBounds() = 0;
    virtual bool SetObjectBounds(const BoundingBox& box, const Matrix4& world) = 0;
    virtual void Accept(MaterialVisitor& visitor) = 0;
    // A multi-texture pass asks the material it draws four times to fill the four layers in one
    // draw instead, from its next Begin, each fragment taking its place in the layers as it
    // comes: true when it can and will; asked with false, it draws one layer a draw again.
    virtual bool FillLayersAtOnce(bool atOnce)
    {
        static_cast<void>(atOnce);
        return false;
    }
};
