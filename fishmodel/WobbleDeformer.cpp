/*
 * Turns each eye's vertices about that eye's own centre towards one shared look direction. Setup
 * averages the vertices on each side of x = 0 into the two centres. Apply gives at most one chance
 * of a new random direction per clock time, then builds one rotation per eye and applies it
 * through Write.
 */
#include "fishmodel/WobbleDeformer.h"

#include "engine/io/SceneClock.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"

#include <crtrand.h>

#include <algorithm>
#include <cmath>

namespace {

float SignedRandom()
{
    // Gives -1..1 when rand() tops out at 32767.
    return static_cast<float>(rand()) / 32767.0f * 2.0f - 1.0f;
}

} // namespace

bool WobbleDeformer::Setup(const std::vector<Vector3>& positions, MeshNode& mesh, const FaceSorter& sorter,
    const StrongHandle<PartController>&, const std::string& name)
{
    m_name = name;
    if (!Match(positions, mesh, sorter, 0.0001f))
        return false;
    Vector3 left(0, 0, 0), right(0, 0, 0);
    int lefts = 0, rights = 0;
    for (const PartVertex& v : *m_vertices) {
        if (v.x <= 0.0f) {
            left += Vector3(v.x, v.y, v.z);
            ++lefts;
        } else {
            right += Vector3(v.x, v.y, v.z);
            ++rights;
        }
    }
    // A side with no vertices keeps a zero centre instead of dividing by zero.
    m_left = lefts ? left / static_cast<float>(lefts) : left;
    m_right = rights ? right / static_cast<float>(rights) : right;
    m_direction = Vector3(0, 0, 1);
    return !m_vertices->empty();
}

void WobbleDeformer::ChooseDirection()
{
    for (;;) {
        Vector3 d(SignedRandom() * 100.0f, SignedRandom() * 100.0f, SignedRandom() * 100.0f);
        if (d.Length() < 0.00001f)
            continue;
        d.Normalize();
        // Keeping |x| below 0.9 holds the direction more than about 26 degrees off the x axis,
        // where both reference directions lie.
        if (std::fabs(d.x) < 0.9f) {
            m_direction = d;
            return;
        }
    }
}

bool WobbleDeformer::Apply(MeshNode& mesh)
{
    // The chance comes once per step of the scene's clock: a fish drawn more than once between two
    // steps (gathered ahead of its turn) looks the same way each time, and takes no more random
    // numbers than one drawn once.
    const SceneClock& clock = SceneClock::Instance();
    if (clock.GetTime() != m_chanceAt) {
        m_chanceAt = clock.GetTime();
        // The chance per step is the smoothed dt, so new directions come about once per scene
        // second; dt 0.02 gives 2%.
        if (static_cast<float>(rand()) / 32767.0f < static_cast<float>(clock.GetSmoothedDt()))
            ChooseDirection();
    }
    const Vector3 references[2] = {Vector3(-1, 0, 0), Vector3(1, 0, 0)};
    Matrix4 turns[2];
    for (int eye = 0; eye < 2; ++eye) {
        const Vector3 axis = references[eye].Cross(m_direction);
        // The turn goes from the eye's outward reference towards m_direction by the angle between
        // them, capped at pi/16.
        const float angle
            = std::min(std::acos(std::clamp(m_direction.Dot(references[eye]), -1.0f, 1.0f)), 0.19634955f);
        Quaternion turn;
        turn.SetRotationAxis(angle, axis);
        turn.ToMatrix(turns[eye]);
    }
    return Write(mesh, [&](Vector3& p) {
        // Uses the same split as Setup: x <= 0 is the left eye.
        const int eye = p.x > 0.0f ? 1 : 0;
        const Vector3& centre = eye ? m_right : m_left;
        Vector3 turned;
        TransformDirection(turned, p - centre, turns[eye]);
        p = turned + centre;
    });
}
