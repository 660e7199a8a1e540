#pragma once
// Shapes for looking inside the simulation: bounding boxes of bodies, steering lines, axes of
// bones and path keys. Five unit primitives are made on first use and kept until the program
// ends; everything is drawn with the fixed-function pipeline from system memory.

#include "engine/render/BoxMesh.h"
#include "engine/render/CylinderMesh.h"
#include "engine/render/GridMesh.h"
#include "engine/render/SphereMesh.h"

#include <d3d9.h>

struct BoundingBox;
struct Matrix4;
struct Vector3;

namespace DebugShapes {

// The shape kinds DrawShape knows.
enum Kind { kSphere = 0, kBox = 1, kCylinder = 2, kGrid = 3, kInwardBox = 4 };

// Sphere of 8 segments and radius 1; cube of edge 1, facing out and facing in; closed cylinder of
// 16 segments, 1 stack, radius 1 and height 1; grid of one cell, 1 x 1, at the origin.
const SphereMesh& Sphere();
const BoxMesh& Box();
const BoxMesh& InwardBox();
const CylinderMesh& Cylinder();
const GridMesh& Grid();

// The mesh's triangles with the current world transform. S_OK.
HRESULT DrawMesh(IDirect3DDevice9* device, const PrimitiveMesh& mesh);
// One of the five shapes by kind; E_FAIL (nothing drawn) for any other kind.
HRESULT DrawShape(IDirect3DDevice9* device, int kind);
// The box as the unit cube scaled to its size and moved to its centre, placed by world; with
// cull, clockwise faces are culled for the draw and the old cull mode comes back afterwards.
HRESULT DrawBox(IDirect3DDevice9* device, const BoundingBox& box, const Matrix4& world, bool cull);
// A line in world space with the fixed-function pipeline.
HRESULT DrawLine(IDirect3DDevice9* device, const Vector3& from, const Vector3& to);
// Three boxes of length L and thickness L x ratio along the x (red), y (green) and z (blue) axes
// of the matrix, each starting at its origin.
HRESULT DrawAxes(IDirect3DDevice9* device, const Matrix4& matrix, float length, float ratio);

} // namespace DebugShapes
