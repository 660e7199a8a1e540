#pragma once
// Copies of meshes' vertices, for draws made later than the fish that asked for them. Fish of a
// species share one mesh, and the parts of each (fins, mouth) move its vertices as the fish draws:
// a draw put off keeps the vertices of its own fish, and each copy is put back into the mesh just
// before that draw runs.

#include <d3dx9.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class VertexSnapshots {
public:
    static constexpr size_t kNone = SIZE_MAX;

    // The mesh's vertices as they are now: the copy it holds already when they are the same, else
    // a new one; kNone when the mesh cannot be read.
    size_t Take(ID3DXMesh* mesh);
    // Puts copy `index` into the mesh unless the mesh holds it already.
    void Hold(ID3DXMesh* mesh, size_t index);
    // Every mesh seen since Forget, with a copy of its vertices as they are now (a fish about to
    // draw may have moved them already): to be held again once the put-off draws are done.
    std::vector<std::pair<ID3DXMesh*, size_t>> TakeAll();
    // Drops every copy (their space is kept for the next batch).
    void Forget();

private:
    // Only the first m_count are in use.
    std::vector<std::vector<unsigned char>> m_copies;
    size_t m_count = 0;
    // Per mesh: the copy it holds now.
    std::map<ID3DXMesh*, size_t> m_held;
};
