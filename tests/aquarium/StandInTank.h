#pragma once
// A world without device for the behaviour's rules: fish without model, each a box of a given
// length with its own attribute values, placed exactly; the ocean box is their scene object. The
// agents are driven by hand (a fish without model has no body, so the world does not step it).

#include "aquarium/Fish.h"
#include "aquarium/FishAgent.h"
#include "aquarium/OceanWorld.h"
#include "engine/render/SceneFrame.h"
#include "fishmodel/FishAttributes.h"
#include "fishmodel/RigidFishBody.h"
#include "tests/aquarium/SceneTime.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace tmtest {

class StandInTank : public ::testing::Test {
protected:
    // A fish length long (and a fifth of that wide and high) at position, heading along +z turned
    // by heading radians about y; its attribute block is its own, for the test to set.
    Fish& Add(const Vector3& position, float length = 20, float heading = 0)
    {
        StrongHandle<Fish> fish(new Fish);
        m_world.AddFish(fish);
        m_attributes.emplace_back(std::make_unique<FishAttributes>());
        m_attributes.back()->ApplyCorrections();
        const Vector3 half(length / 10, length / 10, length / 2);
        fish->Agent().SetAttributes(m_attributes.back().get(), BoundingBox(-half, half));
        Place(*fish, position, heading);
        return *fish;
    }
    static void Place(Fish& fish, const Vector3& position, float heading = 0)
    {
        Matrix4 m;
        m.RotateY(heading, false);
        m.SetRow(3, position);
        fish.SetMatrix(m);
    }
    static AttributeBlock& Block(Fish& fish) { return fish.Agent().Attributes()->block; }

    SceneTime m_time;
    std::list<std::unique_ptr<FishAttributes>> m_attributes;
    OceanWorld m_world;
    // A body of one unit for the operations that push or steer one; it belongs to no fish.
    RigidFishBody m_body {StrongHandle<SceneFrame>()};
};

} // namespace tmtest
