#pragma once
// A small tank on the null renderer for behaviour tests: the world with the install folder's
// species, a box to swim in, flat sand under it, the manual clock stepped 30 times a second and a
// fixed seed. What the fish do depends also on the order they were made in among all the fish of
// the program, so the tests ask for what every such run does, not for one run's numbers.

#include "aquarium/Fish.h"
#include "aquarium/OceanWorld.h"
#include "aquarium/SandGround.h"
#include "aquarium/SceneObject.h"
#include "aquarium/SceneResources.h"
#include "engine/math/NoiseRing.h"
#include "platform/win32/ClockControl.h"
#include "tests/aquarium/SceneTime.h"
#include "tests/aquarium/SceneryDevice.h"

#include <crtrand.h>

#include <functional>
#include <memory>

namespace tmtest {

class BehaviourScene : public SceneryDeviceTest {
protected:
    // The box: 600 wide and deep, 400 high, centred 500 below the surface; the sand lies flat at
    // -680, inside the box's lower part.
    static constexpr float kSand = -680.0f;

    void SetUp() override
    {
        SceneryDeviceTest::SetUp();
        CreateDevice();
        m_world = std::make_unique<OceanWorld>();
        m_world->OnCreateDevice(m_device, m_pool);
        m_box.ScaleAxes(600, 400, 600);
        m_box.SetRow(3, Vector3(0, -500, 0));
        m_world->SetBoxMatrix(m_box);
        m_oldGround = g_SandGround;
        g_SandGround = &m_sand;
        // The drift of every fish reads the noise rings: made afresh from the seed, they are the
        // same whichever tests ran before.
        srand(16);
        BuildSceneNoiseRings();
    }
    void TearDown() override
    {
        g_SandGround = m_oldGround;
        m_world->OnDestroyDevice();
        m_world.reset();
        SceneryDeviceTest::TearDown();
    }

    // A fish of the species (its number) at position, heading along +z turned by heading radians.
    StrongHandle<Fish> Add(int species, const Vector3& position, float heading = 0)
    {
        const std::string path = "fish\\KQ" + std::to_string(species) + ".kmf";
        StrongHandle<Fish> fish = m_world->CreateFish(path.c_str(), m_device);
        EXPECT_TRUE(fish) << path;
        if (fish)
            Place(*fish, position, heading);
        return fish;
    }
    // A food pellet at position.
    StrongHandle<Fish> AddPellet(const Vector3& position)
    {
        StrongHandle<Fish> pellet = m_world->CreateFish("media\\food.kmf", m_device);
        EXPECT_TRUE(pellet);
        if (pellet)
            Place(*pellet, position, 0);
        return pellet;
    }
    static void Place(Fish& fish, const Vector3& position, float heading = 0)
    {
        Matrix4 m;
        m.RotateY(heading, false);
        m.SetRow(3, position);
        fish.SetMatrix(m);
    }

    // One frame of the world, 1/30 s after the last.
    void Frame()
    {
        platform::AdvanceClock(33333333);
        m_world->Update();
    }
    // Frames for seconds of scene time, calling each (when given) after every frame; each returns
    // false to stop early. The seconds run.
    double Run(double seconds, const std::function<bool()>& each = nullptr)
    {
        const double start = SceneTime::Now();
        while (SceneTime::Now() - start < seconds) {
            Frame();
            if (each && !each())
                break;
        }
        return SceneTime::Now() - start;
    }

    // The position in the box's own frame (the box spans -0.5 .. 0.5 on each axis).
    Vector3 InBox(const Vector3& position) const
    {
        Matrix4 inverse;
        m_box.GetInverse(inverse);
        Vector3 local;
        TransformPoint(local, position, inverse);
        return local;
    }

    SceneTime m_time;
    SandGround m_sand {20, 20, 2000, 2000, kSand};
    std::unique_ptr<OceanWorld> m_world;
    Matrix4 m_box;

private:
    SandGround* m_oldGround = nullptr;
};

} // namespace tmtest
