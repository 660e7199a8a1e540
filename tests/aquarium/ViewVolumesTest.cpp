// The boxes ahead of the camera: their vertical spans against the surface and the floor, their
// sizes and distances, and their heading (level, along the camera's view across the floor).

#include "aquarium/ViewVolumes.h"
#include "aquarium/SceneCamera.h"
#include "tests/aquarium/SceneTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tmtest {
namespace {

struct VolumeCase {
    const char* name;
    std::function<Matrix4(const SceneCamera&)> build;
    float cameraY;
    Vector3 size; // x, y (the span), z
    float ahead;
    float centreY;
};

// Camera at (100, y, -50) looking along +x, pitched 0.4 rad down: the boxes lie ahead along +x,
// upright, whatever the pitch.
TEST(ViewVolumes, SpansSizesAndDistancesAheadOfTheCamera)
{
    const VolumeCase cases[] = {
        // Near the surface the span is pushed down to -500 .. -200.
        {"school at 0", BuildSchoolVolume, 0, {500, 300, 500}, 600, -350},
        {"school at -300", BuildSchoolVolume, -300, {500, 300, 500}, 600, -350},
        // In the middle the span is 400 around the camera.
        {"school at -600", BuildSchoolVolume, -600, {500, 400, 500}, 600, -600},
        // Near the floor it stops at -1000 and reaches up to at least -700.
        {"school at -1200", BuildSchoolVolume, -1200, {500, 300, 500}, 600, -850},
        {"school at -850", BuildSchoolVolume, -850, {500, 350, 500}, 600, -825},
        {"food at 0", BuildFoodVolume, 0, {1200, 300, 800}, 1100, -350},
        {"food at -1200", BuildFoodVolume, -1200, {1200, 300, 800}, 1100, -850},
        // 1500 below down from min(y + 100 + 200, -200), 1.5 (2 x 100 + 2000) wide.
        {"entry at -300", [](const SceneCamera& c) { return BuildEntryVolume(c, 100); }, -300,
            {3300, 1300, 3300}, 1000, -850},
        {"entry at -900", [](const SceneCamera& c) { return BuildEntryVolume(c, 100); }, -900,
            {3300, 900, 3300}, 1000, -1050},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneCamera camera;
        Matrix4 placement;
        placement.SetOrientation(Vector3(1, -std::tan(0.4f), 0), Vector3(0, 1, 0), true);
        placement.SetRow(3, Vector3(100, c.cameraY, -50));
        camera.SetPlacement(placement);
        const Matrix4 box = c.build(camera);
        ExpectNear(box.Row(0), Vector3(0, 0, -c.size.x), 1e-2f);
        ExpectNear(box.Row(1), Vector3(0, c.size.y, 0), 1e-2f);
        ExpectNear(box.Row(2), Vector3(c.size.z, 0, 0), 1e-2f);
        ExpectNear(box.Row(3), Vector3(100 + c.ahead, c.centreY, -50), 1e-2f);
    }
}

TEST(ViewVolumes, ACameraLookingStraightDownKeepsTheWorldsAxes)
{
    SceneCamera camera;
    camera.LookAt(Vector3(10, -400, 20), Vector3(10, -900, 20), Vector3(0, 0, 1));
    const Matrix4 box = BuildSchoolVolume(camera);
    ExpectNear(box.Row(0), Vector3(500, 0, 0));
    ExpectNear(box.Row(1), Vector3(0, 400, 0));
    ExpectNear(box.Row(2), Vector3(0, 0, 500));
    ExpectNear(box.Row(3), Vector3(10, -400, 20));
}

} // namespace
} // namespace tmtest
