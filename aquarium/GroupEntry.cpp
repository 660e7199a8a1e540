/*
 * Builds a roll-free view from the camera and finds points just outside it where a new fish group
 * appears, then poses each fish of the group around such a point. MakeEntryView gives the
 * placement and projection that EntryPointOnSide and EntryPointAlong read. EntryPointAlong picks a
 * side from the camera's velocity and passes the point through ClampHeight. MakeEntryMatrix also
 * uses ClampHeight for each fish it scatters around the group's point.
 */
#include "aquarium/GroupEntry.h"

#include "aquarium/OceanWorld.h"
#include "aquarium/SceneCamera.h"

#include <crtrand.h>

#include <algorithm>

namespace {

// Uniform in [-1, 1].
float SignedRandom()
{
    return static_cast<float>(rand()) / 32767.0f * 2.0f - 1.0f;
}

} // namespace

void MakeEntryView(const SceneCamera& camera, Matrix4& placement, Matrix4& projection)
{
    projection = camera.GetProjection();
    placement = Matrix4();
    // Forward paired with the world's up makes the view level whatever the camera's roll; row 3
    // then holds the camera's position.
    placement.SetOrientation(camera.GetForward(), Vector3(0.0f, 1.0f, 0.0f), true);
    placement.SetRow(3, camera.GetPosition());
}

Vector3 EntryPointOnSide(
    const Matrix4& placement, const Matrix4& projection, int side, float depth, float spread, float margin)
{
    // _22 is the projection's y scale, so at depth d the view's half height is d / _22, while w is
    // the full width. With depth 400 and _22 of 2, h is 200, and a left or right point with spread
    // 0.5 lies 100 up.
    const float xScale = projection._11, yScale = projection._22;
    const float h = depth / yScale;
    const float w = 2.0f * depth / xScale;
    Vector3 local;
    switch (side) {
    case kEntryLeft:
        local = Vector3(-w / 2.0f - margin, spread * h, depth);
        break;
    case kEntryRight:
        local = Vector3(w / 2.0f + margin, spread * h, depth);
        break;
    case kEntryAbove:
        local = Vector3(w * spread / 2.0f, margin + h, depth);
        break;
    case kEntryBelow:
        local = Vector3(w * spread / 2.0f, -h - margin, depth);
        break;
    case kEntryFarAhead: {
        // For a Direct3D perspective projection, _43 / (1 - _33) gives back the far plane's
        // distance.
        const float farDistance = projection._43 / (1.0f - projection._33);
        local = Vector3(0.5f, 0.5f, margin + 0.9f * farDistance);
        break;
    }
    default:
        local = Vector3(0.0f, 0.0f, depth);
        break;
    }
    Vector3 point;
    TransformPoint(point, local, placement);
    return point;
}

Vector3 EntryPointAlong(
    const Matrix4& placement, const Matrix4& projection, const Vector3& velocity, float length, float margin)
{
    const Vector3 forward = placement.Row(2), right = placement.Row(0);
    Vector3 u = forward;
    if (velocity.Length() > 0.00001f) {
        u = velocity;
        u.Normalize();
    }
    // c runs from 0 (moving straight back) to 2 (moving straight ahead), so depth runs from 400 to
    // 1200; moving straight ahead gives c 2 and depth 1200.
    const float c = u.Dot(forward) + 1.0f;
    const float depth = std::max(0.01f, (c + 1.0f) * 400.0f);
    int side;
    if (length > 100.0f && c > 0.5f) {
        side = kEntryFarAhead;
    } else {
        // s is the sideways share of the motion. When |s| is at most 0.1, the point goes far ahead
        // if c is above 0.85, else to a random side.
        const float s = u.Dot(right);
        if (s > 0.1f)
            side = kEntryRight;
        else if (s < -0.1f)
            side = kEntryLeft;
        else if (c > 0.85f)
            side = kEntryFarAhead;
        else
            side = rand() % 2 == 1 ? kEntryLeft : kEntryRight;
    }
    return ClampHeight(EntryPointOnSide(placement, projection, side, depth, 0.5f, margin), length);
}

Vector3 ClampHeight(const Vector3& point, float m)
{
    // Sizes below 100 still keep 100 from the floor and from the surface; when no band is left
    // between them, the point goes to y -600.
    m = std::max(m, 100.0f);
    float low = OceanWorld::FloorHeight() + m;
    float high = OceanWorld::SurfaceHeight() - m;
    if (low > high)
        low = high = -600.0f;
    return Vector3(point.x, std::clamp(point.y, low, high), point.z);
}

Matrix4 MakeEntryMatrix(const Vector3& P, const Vector3& F, float L)
{
    const float r1 = SignedRandom();
    const float r2 = SignedRandom();
    const float r3 = SignedRandom();
    // The offsets are uniform: up to L sideways and along, and up to L / 2 up or down. The result
    // is then kept off the floor and surface with the minimum margin.
    const Vector3 position = ClampHeight(P + Vector3(L * r1, 0.5f * L * r2, L * r3), 100.0f);
    Vector3 facing = F - position;
    // Only the horizontal direction to F is kept, so the fish lies level.
    facing.y = 0.0f;
    Matrix4 m;
    m.SetOrientation(facing, Vector3(0.0f, 1.0f, 0.0f), true);
    m.SetRow(3, position);
    return m;
}
