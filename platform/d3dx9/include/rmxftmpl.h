#pragma once
// The 35 standard X file templates as one X file that holds templates only, for
// ID3DXFile::RegisterTemplates: Header, Vector, Coords2d, Matrix4x4, ColorRGBA, ColorRGB,
// IndexedColor, Boolean, Boolean2d, MaterialWrap, TextureFilename, Material, MeshFace,
// MeshFaceWraps, MeshTextureCoords, MeshMaterialList, MeshNormals, MeshVertexColors, Mesh,
// FrameTransformMatrix, Frame, FloatKeys, TimedFloatKeys, AnimationKey, AnimationOptions, Animation,
// AnimationSet, InlineData, Url, ProgressiveMesh, Guid, StringProperty, PropertyBag, ExternalVisual
// and RightHanded, in that order. The block is text ("xof 0303txt 0032"); the skinning templates are
// not part of it.

#include <windef.h>

// The text, without a terminating NUL counted in D3DRM_XTEMPLATE_BYTES.
extern const char D3DRM_XTEMPLATES[];
extern const SIZE_T D3DRM_XTEMPLATE_BYTES;
