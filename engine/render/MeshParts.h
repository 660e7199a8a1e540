#pragma once
// What the render passes read of a drawable mesh node: its mesh, its skin binding and the material
// record of each of its subsets.

#include "engine/math/StrongHandle.h"

#include <cstddef>

class MeshWrapper;
class SkinBinding;
struct MaterialRecord;

class MeshParts {
public:
    virtual ~MeshParts() = default;
    virtual const StrongHandle<MeshWrapper>& Mesh() const = 0;
    virtual const StrongHandle<SkinBinding>& Skin() const = 0;
    // The record of a subset's attribute id, or null when the id names no record.
    virtual const MaterialRecord* RecordOfSubset(size_t subset) const = 0;
};
