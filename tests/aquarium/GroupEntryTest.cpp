// Where new fish groups enter: species numbers from model names, the points just out of sight on
// each side of the view, the side the camera moves towards, heights kept in the water, and the
// placement of each fish.

#include "aquarium/GroupEntry.h"

#include "aquarium/SceneCamera.h"
#include "aquarium/SpeciesNumber.h"
#include "tests/aquarium/SceneTime.h"

#include <crtrand.h>

#include <gtest/gtest.h>

#include <cmath>

namespace tmtest {
namespace {

TEST(SpeciesNumberTest, TheDigitsAfterTheTwoLetterPrefixOfTheFileName)
{
    const struct {
        const char* name;
        int number;
    } names[] = {{"fish\\KQ1203.kmf", 1203}, {".\\fish\\kq2300.KMF", 2300}, {"KQ9900", 9900},
        {"./fish/KQ1100.kmf", 1100}, {"fish\\KQ01203.kmf", 1203}, {"fish\\KQ.kmf", 0}, {"fish\\KQ12a.kmf", 0},
        {"fish\\kqfoo.kmf", 0}, {"fish\\KQ99999999999.kmf", 0}, {"", 0}, {"a.b\\KQ7", 7}};
    for (const auto& c : names)
        EXPECT_EQ(SpeciesNumberFromName(c.name), c.number) << c.name;
    EXPECT_EQ(SpeciesModelPath(1203), "fish\\KQ1203.kmf");
}

class GroupEntryTest : public ::testing::Test {
protected:
    GroupEntryTest()
    {
        m_camera.SetAspect(1.5f);
        m_camera.SetFarPlane(2000.0f);
        Matrix4 placement;
        // Looking along +x and a little down; the entry view keeps the heading without the roll.
        placement.SetOrientation(Vector3(1, -0.2f, 0), Vector3(0, 1, 0), true);
        placement.SetRow(3, Vector3(100, -400, 50));
        m_camera.SetPlacement(placement);
        MakeEntryView(m_camera, m_view, m_projection);
    }
    // The point in the view's own axes.
    Vector3 Local(const Vector3& point) const
    {
        const Vector3 d = point - m_view.Row(3);
        return Vector3(d.Dot(m_view.Row(0)), d.Dot(m_view.Row(1)), d.Dot(m_view.Row(2)));
    }

    SceneCamera m_camera;
    Matrix4 m_view, m_projection;
};

TEST_F(GroupEntryTest, EachSidesPointLiesJustOutOfSight)
{
    ExpectNear(m_view.Row(2), m_camera.GetForward());
    EXPECT_NEAR(m_view.Row(0).y, 0.0f, 1e-6f) << "no roll";
    const float depth = 300.0f, margin = 20.0f;
    const float halfHeight = depth / m_projection._22, halfWidth = depth / m_projection._11;
    const struct {
        int side;
        Vector3 local;
    } sides[] = {
        {kEntryLeft, {-halfWidth - margin, 0.5f * halfHeight, depth}},
        {kEntryRight, {halfWidth + margin, 0.5f * halfHeight, depth}},
        {kEntryAbove, {0.5f * halfWidth, halfHeight + margin, depth}},
        {kEntryBelow, {0.5f * halfWidth, -halfHeight - margin, depth}},
        {kEntryFarAhead, {0.5f, 0.5f, margin + 0.9f * 2000.0f}},
        {9, {0, 0, depth}},
    };
    // (The far plane comes back out of the projection to within a float's precision.)
    for (const auto& c : sides)
        ExpectNear(Local(EntryPointOnSide(m_view, m_projection, c.side, depth, 0.5f, margin)), c.local,
            0.05f + 2e-4f * c.local.z);
}

TEST_F(GroupEntryTest, GroupsComeFromWhereTheCameraIsGoing)
{
    const Vector3 right = m_view.Row(0), forward = m_view.Row(2);
    const struct {
        Vector3 velocity;
        float length;
        int side; // -1 left, 1 right, 2 far ahead
    } cases[] = {
        {right * 30.0f, 20, 1}, {right * -30.0f, 20, -1}, {forward * 30.0f, 20, 2}, // straight on
        {{0, 0, 0}, 20, 2}, // standing still counts as straight on
        {(forward + right) * 30.0f, 150, 2}, // a long fish comes from far ahead
    };
    for (const auto& c : cases) {
        const Vector3 local = Local(EntryPointAlong(m_view, m_projection, c.velocity, c.length, 10.0f));
        if (c.side == 2) {
            EXPECT_GT(local.z, 1500.0f);
        } else {
            EXPECT_GT(local.x * static_cast<float>(c.side), local.z / m_projection._11) << "out of sight";
        }
    }
}

TEST(ClampHeightTest, EntriesStayBetweenTheFloorAndTheSurface)
{
    const struct {
        float y, m, expected;
    } cases[] = {{-500, 20, -500}, {50, 20, -100}, {-1190, 20, -1100}, {-100, 300, -300}, {-1000, 300, -900},
        {-50, 700, -600}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampHeight(Vector3(7, c.y, 8), c.m), Vector3(7, c.expected, 8)) << c.y << " " << c.m;
}

TEST(MakeEntryMatrixTest, AFishIsLevelNearThePointAndFacesTheLook)
{
    srand(5);
    for (int i = 0; i < 20; ++i) {
        const Vector3 P(100, -500, 100), F(600, -200, 100);
        const Matrix4 m = MakeEntryMatrix(P, F, 30.0f);
        const Vector3 d = m.Row(3) - P;
        EXPECT_LE(std::fabs(d.x), 30.0f);
        EXPECT_LE(std::fabs(d.y), 15.0f);
        EXPECT_LE(std::fabs(d.z), 30.0f);
        EXPECT_NEAR(m.Row(2).y, 0.0f, 1e-6f);
        Vector3 facing = F - m.Row(3);
        facing.y = 0;
        facing.Normalize();
        ExpectNear(m.Row(2), facing);
        ExpectNear(m.Row(1), Vector3(0, 1, 0));
    }
}

} // namespace
} // namespace tmtest
